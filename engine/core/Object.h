#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Shared by an object and every Ref to it: `target` is cleared when the object is destroyed,
// and the block lives on until the last Ref lets go. Single-threaded by design.
struct RefBlock {
    class Object* target = nullptr;
    uint32_t refs = 0;

    static void Retain(RefBlock* b) { ++b->refs; }
    static void Release(RefBlock* b) {
        if (--b->refs == 0) {
            delete b;
        }
    }
};

// Base of everything that lives in a scene or a template: game objects and components.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual const std::string& Name() const = 0;
    // Unique for the process; never reused.
    uint64_t InstanceId() const { return m_instanceId; }

    // The block Refs share; created on first use.
    RefBlock* AcquireRefBlock();

protected:
    Object();

private:
    RefBlock* m_block = nullptr;
    uint64_t m_instanceId;
};

}  // namespace engine
