#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Asset;
class AssetType;
class Object;
class GameObject;
struct RecordType;

// What a designer can write into a field; the content loader switches on this.
enum class ValueKind : uint8_t {
    Bool,
    Int,     // int32_t
    Int64,   // int64_t
    Float,   // float
    String,  // std::string
    Enum,
    Vector2,
    Vector3,
    Color,
    Quaternion,  // written as Euler angles
    Curve,       // AnimationCurve
    ObjectRef,   // Ref<T> to an object of the same file, by path
    AssetRef,    // std::shared_ptr<T> to an asset, by content path
    List,        // std::vector<T>
    Record,      // a plain struct with registered fields
    Event,       // engine::Event: operations bound by name
};

struct EnumType {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> members;

    const std::pair<std::string, int64_t>* FindByName(std::string_view n) const;
    const std::pair<std::string, int64_t>* FindByValue(int64_t v) const;
};

// Describes one C++ value type. One instance per type, made by ValueTypeOf<T>().
struct ValueType {
    ValueKind kind = ValueKind::Bool;
    std::string name;  // for messages: "float", "list of Weapon"

    std::function<void*()> construct;
    std::function<void(void*)> destroy;
    std::function<void(void* dst, const void* src)> copy;

    // Enum
    const EnumType* enumType = nullptr;
    std::function<int64_t(const void*)> getEnum;
    std::function<void(void*, int64_t)> setEnum;

    // List
    const ValueType* element = nullptr;
    std::function<size_t(const void*)> listSize;
    std::function<void(void*, size_t)> listResize;
    std::function<void*(void*, size_t)> listAt;

    // Record
    const RecordType* record = nullptr;

    // ObjectRef. `refTarget` names what the path must lead to, for messages.
    std::string refTarget;
    // Points the field at `go` (or its transform, or its component of the field's type);
    // false when the object lacks what the field needs.
    std::function<bool(void* field, GameObject* go)> assignRef;
    std::function<Object*(const void* field)> getRef;
    // Points the field at an object of the same kind as the one it held (for copies).
    std::function<void(void* field, Object* target)> setRef;

    // AssetRef
    std::function<const AssetType*()> assetType;
    std::function<bool(void* field, std::shared_ptr<Asset>)> assignAsset;
};

// A designer-visible field: a data member, or a getter/setter pair.
struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    // Direct member access; null for getter/setter properties.
    std::function<void*(void* owner)> address;
    std::function<void(const void* owner, void* out)> get;
    std::function<void(void* owner, const void* in)> set;
    // Properties only, optional: what is wrong with a value content gives (out of the range
    // the property allows), or an empty string; the loader refuses the value with that message.
    std::function<std::string(const void* value)> check;

    // Copies the field's value from one owner to another of the same type.
    void CopyValue(void* dst, const void* src) const;
};

// A public operation content can bind to: parameterless, or taking one value (a number, a
// text, a flag, an object or an asset) that the binding carries.
struct OperationInfo {
    std::string name;
    // The type of the one parameter; null for a parameterless operation.
    const ValueType* parameter = nullptr;
    // `argument` points at a value of `parameter`, or is null for a parameterless operation.
    std::function<void(void* owner, const void* argument)> call;
};

// Fields and operations of one type, in registration order.
struct FieldSet {
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Set once the type's registration has begun; a derived type may inherit only from then on.
    bool declared = false;

    const FieldInfo* FindField(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;
};

// A plain struct whose fields content can set.
struct RecordType {
    std::string name;
    FieldSet members;
};

}  // namespace engine
