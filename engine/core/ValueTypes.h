/*
 * Describes each C++ type a field can have by one ValueType: a kind plus functions that make, copy
 * and reach a value through void pointers. ValueTypeOf builds the descriptor on first use and
 * keeps it in a function-local static, so pointers to it stay good while the program runs.
 * MakeValueType picks its branch at compile time. Lists lead on to the descriptor of their
 * element, enumerations and records to a shared entry that registration fills.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Registry entries a value type may point at; filled in when the type is registered.
template <typename E>
EnumType& EnumTypeOf() {
    // One entry per enumeration, handed out by reference, so a descriptor made before the names
    // are registered sees them once they are.
    static EnumType type;
    return type;
}
template <typename R>
RecordType& RecordTypeOf() {
    static RecordType type;
    return type;
}

// Declared ahead of its definition because MakeValueType asks for the descriptor of a list's
// elements, which may be lists themselves.
template <typename V>
const ValueType& ValueTypeOf();

namespace detail {

template <typename T>
struct IsVector : std::false_type {};
template <typename E, typename A>
struct IsVector<std::vector<E, A>> : std::true_type {
    using Element = E;
};
template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <typename T>
struct IsAssetRef : std::false_type {};
// Only a shared_ptr to a type derived from Asset counts. The target must be a complete type here,
// since is_base_of cannot judge one that is only declared.
template <typename T>
struct IsAssetRef<std::shared_ptr<T>> : std::bool_constant<std::is_base_of_v<Asset, T>> {
    using Target = T;
};

template <typename T>
void FillCommon(ValueType& t) {
    // T() value-initialises, so a new number, flag or enumeration starts at zero. What construct
    // returns must go to destroy of the same descriptor, which alone knows the type to delete.
    t.construct = []() -> void* {
        return new T();
    };
    t.destroy = [](void* p) {
        delete static_cast<T*>(p);
    };
    t.copy = [](void* dst, const void* src) {
        *static_cast<T*>(dst) = *static_cast<const T*>(src);
    };
}

template <typename T>
Object* AsObject(T* p) {
    // A type known to derive from Object converts at compile time. Another, such as an interface,
    // is cast at run time and gives null when what is behind it is no Object.
    if constexpr (std::is_base_of_v<Object, T>) {
        return p;
    } else {
        return dynamic_cast<Object*>(p);
    }
}

template <typename V>
ValueType MakeValueType() {
    ValueType t;
    FillCommon<V>(t);
    if constexpr (std::is_same_v<V, bool>) {
        t.kind = ValueKind::Bool;
        t.name = "bool";
    } else if constexpr (std::is_same_v<V, int32_t>) {
        t.kind = ValueKind::Int;
        t.name = "integer";
    } else if constexpr (std::is_same_v<V, int64_t>) {
        t.kind = ValueKind::Int64;
        t.name = "64-bit integer";
    } else if constexpr (std::is_same_v<V, float>) {
        t.kind = ValueKind::Float;
        t.name = "number";
    } else if constexpr (std::is_same_v<V, std::string>) {
        t.kind = ValueKind::String;
        t.name = "string";
    } else if constexpr (std::is_same_v<V, Vector2>) {
        t.kind = ValueKind::Vector2;
        t.name = "2D vector";
    } else if constexpr (std::is_same_v<V, Vector3>) {
        t.kind = ValueKind::Vector3;
        t.name = "3D vector";
    } else if constexpr (std::is_same_v<V, Color>) {
        t.kind = ValueKind::Color;
        t.name = "colour";
    } else if constexpr (std::is_same_v<V, Quaternion>) {
        t.kind = ValueKind::Quaternion;
        t.name = "rotation";
    } else if constexpr (std::is_same_v<V, AnimationCurve>) {
        t.kind = ValueKind::Curve;
        t.name = "curve";
    } else if constexpr (std::is_same_v<V, Event>) {
        t.kind = ValueKind::Event;
        t.name = "event";
    } else if constexpr (std::is_enum_v<V>) {
        t.kind = ValueKind::Enum;
        t.enumType = &EnumTypeOf<V>();
        t.name = "enumeration";
        t.getEnum = [](const void* p) {
            return static_cast<int64_t>(*static_cast<const V*>(p));
        };
        t.setEnum = [](void* p, int64_t v) {
            *static_cast<V*>(p) = static_cast<V>(v);
        };
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Element;
        // std::vector<bool> packs its flags into bits, so listAt could not return the address of
        // one.
        static_assert(!std::is_same_v<E, bool>, "use std::vector<int32_t> for a list of flags");
        t.kind = ValueKind::List;
        t.element = &ValueTypeOf<E>();
        t.name = "list";
        t.listSize = [](const void* p) {
            return static_cast<const V*>(p)->size();
        };
        t.listResize = [](void* p, size_t n) {
            static_cast<V*>(p)->resize(n);
        };
        // The index must be below listSize. The pointer leads into the vector's own storage, so a
        // later listResize may leave it dangling.
        t.listAt = [](void* p, size_t i) -> void* {
            return &(*static_cast<V*>(p))[i];
        };
    } else if constexpr (IsRef<V>::value) {
        using T = typename IsRef<V>::Target;
        t.kind = ValueKind::ObjectRef;
        if constexpr (std::is_same_v<T, GameObject>) {
            t.refTarget = "object";
        } else if constexpr (std::is_same_v<T, Transform>) {
            t.refTarget = "transform";
        } else {
            t.refTarget = DemangledName(typeid(T));
        }
        t.name = "reference";
        // A null object clears the reference and counts as success. An object that lacks the
        // wanted component returns false and leaves the field as it was.
        t.assignRef = [](void* field, GameObject* go) {
            T* target = nullptr;
            if (go) {
                if constexpr (std::is_same_v<T, GameObject>) {
                    target = go;
                } else if constexpr (std::is_same_v<T, Transform>) {
                    target = &go->GetTransform();
                } else {
                    target = go->GetComponent<T>();
                }
                if (!target) {
                    return false;
                }
            }
            static_cast<V*>(field)->Reset(target);
            return true;
        };
        t.getRef = [](const void* field) -> Object* {
            return AsObject(static_cast<const V*>(field)->Get());
        };
        // Takes the target itself, not the object that carries it, so no component is looked up. A
        // target of another type is stored as null, without a report.
        t.setRef = [](void* field, Object* target) {
            static_cast<V*>(field)->Reset(dynamic_cast<T*>(target));
        };
    } else if constexpr (IsAssetRef<V>::value) {
        using T = typename IsAssetRef<V>::Target;
        t.kind = ValueKind::AssetRef;
        t.name = "asset";
        // A function rather than a pointer, so the AssetType is looked up when someone asks and
        // not while this descriptor is being built.
        t.assetType = []() -> const AssetType* {
            return &AssetType::Of<T>();
        };
        t.assignAsset = [](void* field, std::shared_ptr<Asset> a) {
            // Casting before the test tells the two null cases apart: a null asset clears the
            // field, while one of another type returns false and changes nothing.
            auto typed = std::dynamic_pointer_cast<T>(a);
            if (a && !typed) {
                return false;
            }
            *static_cast<V*>(field) = std::move(typed);
            return true;
        };
    } else {
        static_assert(std::is_class_v<V>, "unsupported field type");
        t.kind = ValueKind::Record;
        // Only the entry's address is taken and no field descriptor is asked for. A record holding
        // a list of its own type therefore does not re-enter the static initialisation in
        // ValueTypeOf.
        t.record = &RecordTypeOf<V>();
        t.name = "record";
    }
    return t;
}

}  // namespace detail

template <typename V>
const ValueType& ValueTypeOf() {
    static const ValueType type = detail::MakeValueType<V>();
    return type;
}

}  // namespace engine
