/*
 * Keeps a tree of local poses and derives world poses from it on demand. A setter stores the local
 * value, marks the subtree dirty and tells observers; the world matrix and rotation are recomputed
 * at the next read, parents first. World-space setters convert into the parent's space and go
 * through the local ones, so marking and reporting happen in one way. Reparenting keeps the parent
 * pointer, the child lists and the observer counts in step. Those counts let a pose change skip
 * subtrees that nobody watches.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

void Transform::MarkDirty() {
    // A dirty node's subtree is always dirty too, so the walk can stop at the first dirty one.
    if (m_dirty) {
        return;
    }
    m_dirty = true;
    for (Transform* c : m_children) {
        c->MarkDirty();
    }
}

void Transform::Recompute() const {
    const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent) {
        // This call must come first: it refreshes a dirty parent, and the next line reads the
        // parent's m_worldRotation directly.
        m_localToWorld = m_parent->LocalToWorldMatrix() * local;
        m_worldRotation = (m_parent->m_worldRotation * m_localRotation).Normalized();
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
    }
    m_dirty = false;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (m_dirty) {
        Recompute();
    }
    return m_localToWorld;
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    m_dirty = false;  // force the walk: children must hear of it even if this node was dirty
    MarkDirty();
    ReportPose();
}

void Transform::SetLocalRotation(Quaternion r) {
    m_localRotation = r.Normalized();
    m_dirty = false;
    MarkDirty();
    ReportPose();
}

void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    m_dirty = false;
    MarkDirty();
    ReportPose();
}

Vector3 Transform::Position() const {
    return LocalToWorldMatrix().GetPosition();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const {
    if (m_dirty) {
        Recompute();
    }
    return m_worldRotation;
}

void Transform::SetRotation(Quaternion r) {
    SetLocalRotation(m_parent ? Quaternion::Inverse(m_parent->Rotation()) * r : r);
}

// Observers hear of this twice, the first time with the new position and the old rotation.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    SetPosition(p);
    SetRotation(r);
}

// Multiplies the scales up the chain per axis and ignores rotations: (1, 2, 1) under (2, 2, 2)
// gives (2, 4, 2). Under a turned parent with uneven scale it is only an approximation.
Vector3 Transform::LossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* t = m_parent; t; t = t->m_parent) {
        s = Vector3::Scale(s, t->m_localScale);
    }
    return s;
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion q = Quaternion::Euler(eulerDegrees);
    // Multiplied on the right, the turn is about the object's own axes; on the left, about the
    // world's.
    if (relativeTo == Space::Self) {
        SetLocalRotation(m_localRotation * q);
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    if (relativeTo == Space::Self) {
        SetLocalRotation(m_localRotation * Quaternion::AngleAxis(degrees, axis));
    } else {
        SetRotation(Quaternion::AngleAxis(degrees, axis) * Rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Turns the offset from the point, then the object itself by the same amount: half a turn
    // about the y axis through the origin takes (2, 0, 0) to (-2, 0, 0).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::Translate(Vector3 offset, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 d = worldPoint - Position();
    if (d.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(d, worldUp));
    }
}

// Refusals come before anything is changed, so a rejected call leaves the tree as it was.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) {
        return;
    }
    // A loop in the tree would keep the walks towards the root, such as IsChildOf, from ending.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Log::Error(
            Format("Cannot make '{0}' a child of its own descendant '{1}'", Name(), parent->Name()),
            this);
        return;
    }
    GameObject& go = GetGameObject();
    // The copy places its objects itself once every field is set; a move now would leave the
    // object outside the subtree that is then woken.
    if (go.Stage() == ObjectStage::Building) {
        Log::Error(Format("Cannot reparent '{0}' while it is being set up; reparent it from Awake "
                          "or a later step",
                          Name()),
                   this);
        return;
    }
    if (parent && parent->GetGameObject().GetWorld() != go.GetWorld()) {
        Log::Error(
            Format("Cannot parent '{0}' to '{1}', which belongs elsewhere", Name(), parent->Name()),
            this);
        return;
    }
    // Read while the old parent is still linked, since all three depend on its chain.
    const Vector3 worldPos = Position();
    const Quaternion worldRot = Rotation();
    const Vector3 worldScale = LossyScale();

    Transform* old = m_parent;
    // Counts the observers on this node and below, so with 2 of them each old ancestor loses 2 and
    // each new one gains 2.
    const int observed = m_observedBelow;
    if (old) {
        old->CountObserversAbove(-observed);
        auto& siblings = old->m_children;
        const auto it = std::find(siblings.begin(), siblings.end(), this);
        ENGINE_ASSERT(it != siblings.end(),
                      Format("'{0}' is not among the children of '{1}' it claims as its parent",
                             Name(), old->Name()));
        if (it != siblings.end()) {
            siblings.erase(it);
        }
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        parent->CountObserversAbove(observed);
    }
    // Otherwise the local values are kept and the object takes up the same pose relative to its
    // new parent.
    if (worldPositionStays) {
        m_localPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        m_localRotation =
            parent ? (Quaternion::Inverse(parent->Rotation()) * worldRot).Normalized() : worldRot;
        const Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // A world scale of 6 under a parent scale of 2 becomes 3 locally; on an axis where the
        // parent's scale is zero, 0 is stored instead of dividing.
        m_localScale = {ps.x != 0 ? worldScale.x / ps.x : 0.0f,
                        ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                        ps.z != 0 ? worldScale.z / ps.z : 0.0f};
    }
    m_dirty = false;
    MarkDirty();
    ReportPose();
    if (World* world = go.GetWorld()) {
        world->OnParentChanged(go, old);
    } else {
        // Without a world the flag is worked out here: on only if the object itself is on and its
        // parent, if there is one, is active.
        go.m_activeInHierarchy =
            go.m_activeSelf && (!parent || parent->GetGameObject().ActiveInHierarchy());
    }
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->m_parent) {
        t = t->m_parent;
    }
    return *t;
}

const Transform& Transform::Root() const {
    return const_cast<Transform*>(this)->Root();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(m_children.size())) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

// Goes down one name at a time: "arm/hand" picks the child arm, then hand among its children. The
// first child with a matching name is taken, and a later namesake is not tried. An empty path
// gives null; a single trailing slash makes no difference.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->m_children) {
            if (c->Name() == name) {
                next = c;
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

size_t Transform::SiblingCount() const {
    if (m_parent) {
        return m_parent->m_children.size();
    }
    const World* world = GetGameObject().GetWorld();
    return world ? world->Roots().size() : 1;
}

int Transform::GetSiblingIndex() const {
    if (m_parent) {
        const auto& s = m_parent->m_children;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    if (const World* world = GetGameObject().GetWorld()) {
        const auto& roots = world->Roots();
        return static_cast<int>(std::find(roots.begin(), roots.end(), &GetGameObject()) -
                                roots.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) {
            return;
        }
        list.erase(it);
        // The index counts in the list without the item: in A, B, C moving A to 2 gives B, C, A,
        // and 9 is clamped to the same place.
        const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), item);
    };
    if (m_parent) {
        move(m_parent->m_children, this);
    } else if (World* world = GetGameObject().GetWorld()) {
        move(world->MutableRoots(), &GetGameObject());
    }
}

// Stores only the pointer, so the observer has to be removed before it is destroyed. One added
// twice is told twice and must be removed twice.
void Transform::AddObserver(TransformObserver& observer) {
    m_observers.push_back(&observer);
    CountObserversAbove(1);
}

void Transform::RemoveObserver(TransformObserver& observer) {
    const auto it = std::find(m_observers.begin(), m_observers.end(), &observer);
    // An unknown observer must not lower the counts, or a watched subtree could be skipped.
    if (it == m_observers.end()) {
        return;
    }
    m_observers.erase(it);
    CountObserversAbove(-1);
}

void Transform::CountObserversAbove(int delta) {
    if (delta == 0) {
        return;
    }
    // Starts at this node itself, so m_observedBelow covers a node's own observers as well as
    // those below it.
    for (Transform* t = this; t; t = t->m_parent) {
        t->m_observedBelow += delta;
    }
}

void Transform::ReportPose() {
    if (m_observedBelow == 0) {
        return;
    }
    // By index: an observer may add or remove observers while it is told.
    for (size_t i = 0; i < m_observers.size(); ++i) {
        m_observers[i]->OnTransformChanged(*this, TransformObserver::Change::Pose);
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->ReportPose();
    }
}

// Only this node's own observers hear of a layer change; children are not visited.
void Transform::ReportLayer() {
    for (size_t i = 0; i < m_observers.size(); ++i) {
        m_observers[i]->OnTransformChanged(*this, TransformObserver::Change::Layer);
    }
}

void Transform::DetachChildren() {
    while (!m_children.empty()) {
        m_children.back()->SetParent(nullptr, true);
    }
}

}  // namespace engine
