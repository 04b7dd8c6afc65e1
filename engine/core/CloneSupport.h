#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Object;
class Component;
class GameObject;
class ObjectStore;
class Transform;
struct ValueType;

using CloneMap = std::unordered_map<const Object*, Object*>;
using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

// Whether a value of this type can hold references to objects.
bool ContainsRefs(const ValueType& type);

// Copies every registered field from each original component to its copy, then points
// references that lead into the copied objects at the copies.
void CopyComponentFields(const ComponentPairs& pairs, const CloneMap& map);

// Copies `original` and its subtree into `store`, under `parent` when given (no lifecycle:
// stores hold templates).
GameObject* CloneIntoStore(const GameObject& original, ObjectStore& store, Transform* parent);

}  // namespace engine
