/*
 * Owns one type-erased value through the construct, copy and destroy functions of its ValueType.
 * Type and value travel as a pair: both are null in an empty argument, and both are swapped or
 * handed over together.
 */
#include "engine/core/OperationArgument.h"

#include <utility>

namespace engine {

OperationArgument::OperationArgument(const ValueType& type)
    : m_type(&type), m_value(type.construct()) {}

OperationArgument::OperationArgument(const OperationArgument& other) : m_type(other.m_type) {
    if (m_type) {
        m_value = m_type->construct();
        m_type->copy(m_value, other.m_value);
    }
}

OperationArgument::OperationArgument(OperationArgument&& other) noexcept
    : m_type(std::exchange(other.m_type, nullptr)),
      m_value(std::exchange(other.m_value, nullptr)) {}

OperationArgument& OperationArgument::operator=(const OperationArgument& other) {
    if (this != &other) {
        // The copy is complete before anything here changes; the old value is destroyed with the
        // temporary.
        OperationArgument copy(other);
        Swap(copy);
    }
    return *this;
}

OperationArgument& OperationArgument::operator=(OperationArgument&& other) noexcept {
    // Moving onto itself keeps the value: `moved` takes it and the swap brings it back.
    OperationArgument moved(std::move(other));
    Swap(moved);
    return *this;
}

OperationArgument::~OperationArgument() {
    if (m_type) {
        m_type->destroy(m_value);
    }
}

void OperationArgument::Swap(OperationArgument& other) noexcept {
    std::swap(m_type, other.m_type);
    std::swap(m_value, other.m_value);
}

}  // namespace engine
