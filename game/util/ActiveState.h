#pragma once

#include <cstring>
#include <typeinfo>

namespace Korvex::Utility {

// A callable without arguments or result, bound to one member function of one object (or a
// plain function). Unlike std::function it compares: two states are equal when they call the
// same function on the same object, or are both empty.
class ActiveState {
public:
    ActiveState() = default;
    ActiveState(void (*function)()) : m_call(function ? &CallFunction : nullptr) {
        std::memcpy(m_function, &function, sizeof(function));
    }
    template <typename T>
    ActiveState(T* target, void (T::*method)()) {
        static_assert(sizeof(method) <= sizeof(m_function), "member function pointer too large");
        if (target && method) {
            m_target = target;
            m_type = &typeid(T);
            m_call = &CallMethod<T>;
            std::memcpy(m_function, &method, sizeof(method));
        }
    }

    void operator()() const {
        if (m_call) {
            m_call(*this);
        }
    }
    explicit operator bool() const { return m_call != nullptr; }

    friend bool operator==(const ActiveState& a, const ActiveState& b) {
        if (!a.m_call || !b.m_call) {
            return !a.m_call && !b.m_call;
        }
        const bool sameType =
            a.m_type == b.m_type || (a.m_type && b.m_type && *a.m_type == *b.m_type);
        return a.m_call == b.m_call && a.m_target == b.m_target && sameType &&
               std::memcmp(a.m_function, b.m_function, sizeof(a.m_function)) == 0;
    }

private:
    struct Probe {
        void Method();
    };
    using Call = void (*)(const ActiveState&);

    static void CallFunction(const ActiveState& s) {
        void (*function)() = nullptr;
        std::memcpy(&function, s.m_function, sizeof(function));
        function();
    }
    template <typename T>
    static void CallMethod(const ActiveState& s) {
        void (T::*method)() = nullptr;
        std::memcpy(&method, s.m_function, sizeof(method));
        (static_cast<T*>(s.m_target)->*method)();
    }

    void* m_target = nullptr;
    const std::type_info* m_type = nullptr;
    Call m_call = nullptr;
    // The bound function's bytes, zero-padded so equal bindings compare equal.
    alignas(void*) unsigned char m_function[sizeof(void(Probe::*)()) > sizeof(void (*)())
                                                ? sizeof(void (Probe::*)())
                                                : sizeof(void (*)())] = {};
};

}  // namespace Korvex::Utility
