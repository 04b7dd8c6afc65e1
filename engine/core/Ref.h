#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "engine/core/Assert.h"
#include "engine/core/Object.h"

namespace engine {

// A handle to a scene object or component (or an interface a component implements) that reads
// as empty once its target has been destroyed. A destroy takes effect at the end of the frame,
// so until then the handle still reads the object.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    Ref(const Ref& o) : m_ptr(o.m_ptr), m_block(o.m_block) {
        if (m_block) {
            RefBlock::Retain(m_block);
        }
    }
    Ref(Ref&& o) noexcept
        : m_ptr(std::exchange(o.m_ptr, nullptr)), m_block(std::exchange(o.m_block, nullptr)) {}
    template <typename U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& o) {
        Reset(o.Get());
    }
    ~Ref() {
        if (m_block) {
            RefBlock::Release(m_block);
        }
    }
    Ref& operator=(const Ref& o) {
        if (this != &o) {
            Ref copy(o);
            Swap(copy);
        }
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        Ref moved(std::move(o));
        Swap(moved);
        return *this;
    }
    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* Get() const { return m_block && m_block->target ? m_ptr : nullptr; }
    // Reaching through an empty handle is a programmer's mistake; checked builds say so.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Set once and not cleared: a Ref that pointed at something now destroyed.
    bool WasDestroyed() const { return m_block && !m_block->target; }

    void Reset(T* target) {
        RefBlock* block = nullptr;
        if (target) {
            Object* obj = nullptr;
            if constexpr (std::is_base_of_v<Object, T>) {
                obj = const_cast<Object*>(static_cast<const Object*>(target));
            } else {
                obj = const_cast<Object*>(dynamic_cast<const Object*>(target));
            }
            if (obj) {
                block = obj->AcquireRefBlock();
                RefBlock::Retain(block);
            }
        }
        if (m_block) {
            RefBlock::Release(m_block);
        }
        m_ptr = block ? target : nullptr;
        m_block = block;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* Checked() const {
#if ENGINE_CHECKED
        ENGINE_ASSERT(Get() != nullptr,
                      WasDestroyed() ? "an object was reached through a Ref whose object was "
                                       "destroyed; test the Ref first (if (ref) ...)"
                                     : "an object was reached through an empty Ref; test the "
                                       "Ref first (if (ref) ...)");
#endif
        return Get();
    }
    void Swap(Ref& o) noexcept {
        std::swap(m_ptr, o.m_ptr);
        std::swap(m_block, o.m_block);
    }

    T* m_ptr = nullptr;
    RefBlock* m_block = nullptr;
};

}  // namespace engine
