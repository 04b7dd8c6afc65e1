/*
 * Copies a game object tree into a store in two phases. The first walks the originals, makes the
 * new objects and components, and records in a map which copy stands for which original. The
 * second copies field values and then redirects references through that map. It has to wait for
 * the whole tree, because a field may refer to an object the walk reaches later.
 */
#include "engine/core/CloneSupport.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Looks at the type alone, not at a value, descending through list elements and record fields: a
// list of records with one object reference among their fields gives true. Remapping uses it to
// leave other fields untouched.
bool ContainsRefs(const ValueType& t) {
    switch (t.kind) {
        case ValueKind::ObjectRef:
        case ValueKind::Event:
            return true;
        case ValueKind::List:
            return ContainsRefs(*t.element);
        case ValueKind::Record:
            for (const FieldInfo& f : t.record->members.fields) {
                if (ContainsRefs(*f.type)) {
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

namespace {

void RemapValue(const ValueType& t, void* value, const CloneMap& map);

void RemapField(const FieldInfo& f, void* owner, const CloneMap& map) {
    if (!ContainsRefs(*f.type)) {
        return;
    }
    // A field with an address is changed in place. One reachable only through its accessors is
    // read into a temporary, remapped there and written back, so its setter runs once more than
    // the plain copy needs.
    if (f.address) {
        RemapValue(*f.type, f.address(owner), map);
        return;
    }
    void* temp = f.type->construct();
    f.get(owner, temp);
    RemapValue(*f.type, temp, map);
    f.set(owner, temp);
    f.type->destroy(temp);
}

void RemapValue(const ValueType& t, void* value, const CloneMap& map) {
    switch (t.kind) {
        case ValueKind::ObjectRef:
            if (Object* target = t.getRef(value)) {
                // A target missing from the map lies outside the copied tree, so the reference
                // keeps pointing at the original. Null references are left null.
                if (auto it = map.find(target); it != map.end()) {
                    t.setRef(value, it->second);
                }
            }
            break;
        case ValueKind::Event:
            for (OperationBinding& b : static_cast<Event*>(value)->bindings) {
                if (GameObject* target = b.target.Get()) {
                    if (auto it = map.find(target); it != map.end()) {
                        // The cast holds because the map pairs a GameObject with its GameObject
                        // copy.
                        b.target = static_cast<GameObject*>(it->second);
                    }
                }
                // An event's stored argument may itself be a reference, or contain some, so it is
                // remapped like any other value.
                if (const ValueType* argument = b.argument.Type()) {
                    RemapValue(*argument, b.argument.Value(), map);
                }
            }
            break;
        case ValueKind::List: {
            const size_t n = t.listSize(value);
            for (size_t i = 0; i < n; ++i) {
                RemapValue(*t.element, t.listAt(value, i), map);
            }
            break;
        }
        case ValueKind::Record:
            for (const FieldInfo& f : t.record->members.fields) {
                RemapField(f, value, map);
            }
            break;
        default:
            break;
    }
}

}  // namespace

// If a door's field refers to its own handle, the first loop leaves the copied door pointing at
// the original handle, and the second switches it to the copied handle. Remapping a field before
// copying it would be undone by the copy.
void CopyComponentFields(const ComponentPairs& pairs, const CloneMap& map) {
    for (const auto& [src, dst] : pairs) {
        const ComponentType& type = src->Type();
        // OwnerOf takes a non-const component; the original serves only as the source of the copy.
        void* from = type.OwnerOf(*const_cast<Component*>(src));
        void* to = type.OwnerOf(*dst);
        for (const FieldInfo& f : type.Members().fields) {
            f.CopyValue(to, from);
        }
    }
    for (const auto& [src, dst] : pairs) {
        const ComponentType& type = src->Type();
        void* to = type.OwnerOf(*dst);
        for (const FieldInfo& f : type.Members().fields) {
            RemapField(f, to, map);
        }
    }
}

GameObject* CloneIntoStore(const GameObject& original, ObjectStore& store, Transform* parent) {
    CloneMap map;
    ComponentPairs pairs;
    // Receives itself as `self`, since a lambda cannot call itself by name while it is being
    // defined.
    auto copy = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
        GameObject* dst = store.Create(src.Name(), into);
        dst->SetTagUnchecked(src.Tag());
        dst->SetLayer(src.Layer());
        dst->SetActive(src.ActiveSelf());
        const Transform& st = src.GetTransform();
        Transform& dt = dst->GetTransform();
        dt.SetLocalPosition(st.LocalPosition());
        dt.SetLocalRotation(st.LocalRotation());
        dt.SetLocalScale(st.LocalScale());
        map[&src] = dst;
        map[&st] = &dt;
        // Starts at 1 because the Transform's values and map entry are dealt with above, without a
        // field copy.
        for (size_t i = 1; i < src.Components().size(); ++i) {
            const Component& sc = *src.Components()[i];
            Component* dc = dst->AddComponent(sc.Type());
            // A component that could not be added gets no map entry and no pair; the rest of the
            // tree is still copied.
            if (!dc) {
                continue;
            }
            dc->SetEnabled(sc.Enabled());
            map[&sc] = dc;
            pairs.emplace_back(&sc, dc);
        }
        for (const Transform* child : st.Children()) {
            self(self, child->GetGameObject(), &dt);
        }
        return dst;
    };
    GameObject* root = copy(copy, original, parent);
    CopyComponentFields(pairs, map);
    return root;
}

}  // namespace engine
