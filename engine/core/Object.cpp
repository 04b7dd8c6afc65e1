/*
 * Numbers objects from 1 and manages the block they share with Refs.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
uint64_t g_nextInstanceId = 1;
}

Object::Object() : m_instanceId(g_nextInstanceId++) {}

Object::~Object() {
    if (m_block) {
        m_block->target = nullptr;
        RefBlock::Release(m_block);
    }
}

RefBlock* Object::AcquireRefBlock() {
    if (!m_block) {
        // The initial count of 1 is the object's own, released in the destructor.
        m_block = new RefBlock{this, 1};
    }
    return m_block;
}

}  // namespace engine
