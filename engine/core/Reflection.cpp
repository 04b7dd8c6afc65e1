/*
 * Finds enum members, fields and operations by linear search, and copies a field between two
 * owners through its type-erased callbacks. The finders return null when nothing matches and the
 * first match when several do. Their pointers lead into the vectors, so they last only until the
 * vector is changed.
 */
#include "engine/core/Reflection.h"

namespace engine {

const std::pair<std::string, int64_t>* EnumType::FindByName(std::string_view n) const {
    for (const auto& m : members) {
        if (m.first == n) {
            return &m;
        }
    }
    return nullptr;
}

const std::pair<std::string, int64_t>* EnumType::FindByValue(int64_t v) const {
    for (const auto& m : members) {
        if (m.second == v) {
            return &m;
        }
    }
    return nullptr;
}

void FieldInfo::CopyValue(void* dst, const void* src) const {
    if (address) {
        // The const is cast away only because address takes a mutable owner; copy receives the
        // source as const.
        type->copy(address(dst), address(const_cast<void*>(src)));
        return;
    }
    // A getter/setter property has no address, so its value travels through a temporary of the
    // field's type.
    void* temp = type->construct();
    get(src, temp);
    set(dst, temp);
    type->destroy(temp);
}

const FieldInfo* FieldSet::FindField(std::string_view name) const {
    for (const auto& f : fields) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

const OperationInfo* FieldSet::FindOperation(std::string_view name) const {
    for (const auto& o : operations) {
        if (o.name == name) {
            return &o;
        }
    }
    return nullptr;
}

}  // namespace engine
