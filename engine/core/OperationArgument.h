#pragma once

#include "engine/core/Reflection.h"

namespace engine {

// The value a binding hands to an operation with a parameter, of the parameter's value type.
// It is owned by the binding and copied with it, so each copy of a template keeps its own
// (with an object argument pointed at the copy's object, as fields are).
class OperationArgument {
public:
    OperationArgument() = default;
    // A default value of `type`, for the content loader to read into.
    explicit OperationArgument(const ValueType& type);
    OperationArgument(const OperationArgument& other);
    OperationArgument(OperationArgument&& other) noexcept;
    OperationArgument& operator=(const OperationArgument& other);
    OperationArgument& operator=(OperationArgument&& other) noexcept;
    ~OperationArgument();

    // Null when the binding carries no argument.
    const ValueType* Type() const { return m_type; }
    void* Value() { return m_value; }
    const void* Value() const { return m_value; }

private:
    void Swap(OperationArgument& other) noexcept;

    const ValueType* m_type = nullptr;
    void* m_value = nullptr;
};

}  // namespace engine
