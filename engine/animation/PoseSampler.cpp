/*
 * Blends clip samples into local transforms through a binding prepared ahead. Bind resolves curve
 * paths to transforms, gives each transform a slot with its rest values, and turns curves into
 * indices into a flat array of floats. For each bound sample, Pose lets Evaluate fill that array
 * from rest values and curves, adds it by weight to the accumulators, and at the end writes each
 * slot once. Bind has to run before Pose, and the clips must outlive the binding because channels
 * point into their curves.
 */
#include "engine/animation/PoseSampler.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t kPerSlot = 9;

// The root itself is at depth 0 and its direct child at 1. For a transform outside the root the
// walk runs up to the top of its hierarchy.
int DepthBelow(const Transform& t, const Transform& root) {
    int depth = 0;
    for (const Transform* p = &t; p && p != &root; p = p->Parent()) {
        ++depth;
    }
    return depth;
}

}  // namespace

// Clips are matched by address, and the first binding wins if a clip was bound twice.
int PoseSampler::Find(const AnimationClip* clip) const {
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        if (m_bindings[i].clip == clip) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Quaternion PoseSampler::RestRotationOf(const Transform& t) const {
    for (const Slot& s : m_slots) {
        if (s.key == &t) {
            return s.restRotation;
        }
    }
    return t.LocalRotation();
}

// Restores just the channels in the write mask, so a position set by other code survives on a bone
// that was bound for rotation alone. A transform that is gone is passed over.
void PoseSampler::WriteRest(const Slot& s) const {
    Transform* t = s.transform.Get();
    if (!t) {
        return;
    }
    if (s.write & kPosition) {
        t->SetLocalPosition(s.restPosition);
    }
    if (s.write & kRotation) {
        t->SetLocalRotation(s.restRotation);
    }
    if (s.write & kScale) {
        t->SetLocalScale(s.restScale);
    }
}

void PoseSampler::Unbind() {
    for (const Slot& s : m_slots) {
        WriteRest(s);
    }
    m_slots.clear();
    m_bindings.clear();
    m_rest.clear();
}

void PoseSampler::Bind(Transform& root, const std::vector<const AnimationClip*>& clips,
                       const std::vector<Transform*>& rotationTargets, const Object* context) {
    struct Target {
        Transform* t;
        uint8_t write;
    };
    std::vector<Target> targets;
    // Several curves can drive one transform, so their channels are merged into one target instead
    // of making a second slot.
    auto mark = [&](Transform* t, uint8_t what) {
        for (Target& x : targets) {
            if (x.t == t) {
                x.write |= what;
                return;
            }
        }
        targets.push_back({t, what});
    };
    // Relies on the order of ClipProperty: positions first, then Euler angles, then scale. Root
    // properties must be filtered out before this is asked.
    auto what = [](ClipProperty p) -> uint8_t {
        if (p <= ClipProperty::LocalPositionZ) {
            return kPosition;
        }
        return p <= ClipProperty::LocalEulerZ ? kRotation : kScale;
    };
    // Shared by all the clips, so a path that cannot be found is reported once per bind, however
    // many curves use it.
    std::set<std::string> missing;
    std::vector<std::vector<Transform*>> resolved(clips.size());
    for (size_t c = 0; c < clips.size(); ++c) {
        for (const ClipCurve& curve : clips[c]->curves) {
            Transform* t = nullptr;
            if (!IsRootProperty(curve.property)) {
                t = curve.path.empty() ? &root : root.Find(curve.path);
                if (t) {
                    mark(t, what(curve.property));
                } else if (missing.insert(curve.path).second) {
                    Log::Warning(Format("Clip '{0}' animates '{1}', which is not below '{2}'.",
                                        clips[c]->Name(), curve.path, root.Name()),
                                 context);
                }
            }
            // Null is stored too, which keeps this list parallel to the clip's curves; the channel
            // loop below looks both up by the same index.
            resolved[c].push_back(t);
        }
    }
    for (Transform* t : rotationTargets) {
        if (t) {
            mark(t, kRotation);
        }
    }

    // Rest values of transforms bound before survive a rebind; dropped ones go back to rest.
    std::vector<Slot> old = std::move(m_slots);
    m_slots.clear();
    // Points into old, which must stay unchanged while this map is in use. Slots whose transform
    // is gone are left out, so a new transform at a reused address cannot inherit their rest
    // values.
    std::unordered_map<const Transform*, const Slot*> previous;
    for (const Slot& s : old) {
        if (s.transform) {
            previous[s.key] = &s;
        }
    }
    for (const Target& x : targets) {
        Slot s;
        s.transform = x.t;
        s.key = x.t;
        s.write = x.write;
        s.depth = DepthBelow(*x.t, root);
        // On a rebind the transform may still hold the last blended pose, so its current values
        // count as rest only when it had no slot before.
        if (auto it = previous.find(x.t); it != previous.end()) {
            s.restPosition = it->second->restPosition;
            s.restRotation = it->second->restRotation;
            s.restScale = it->second->restScale;
        } else {
            s.restPosition = x.t->LocalPosition();
            s.restRotation = x.t->LocalRotation();
            s.restScale = x.t->LocalScale();
        }
        m_slots.push_back(s);
    }
    for (const Slot& s : old) {
        const bool kept = std::any_of(m_slots.begin(), m_slots.end(),
                                      [&](const Slot& n) { return n.key == s.key; });
        if (!kept) {
            WriteRest(s);
        }
    }
    // Parents before children, so one change marks each subtree dirty only once.
    std::stable_sort(m_slots.begin(), m_slots.end(),
                     [](const Slot& a, const Slot& b) { return a.depth < b.depth; });
    // Built after the sort, since sorting changes the slot numbers that the channels are about to
    // store.
    std::unordered_map<const Transform*, uint32_t> index;
    m_rest.assign(m_slots.size() * kPerSlot, 0.0f);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot& s = m_slots[i];
        index[s.key] = static_cast<uint32_t>(i);
        // Evaluate starts from these angles, so a clip that animates one Euler axis takes the
        // other two from the rest rotation.
        const Vector3 e = s.restRotation.EulerAngles();
        const float values[kPerSlot] = {
            s.restPosition.x, s.restPosition.y, s.restPosition.z, e.x, e.y, e.z,
            s.restScale.x,    s.restScale.y,    s.restScale.z};
        std::memcpy(&m_rest[i * kPerSlot], values, sizeof(values));
    }
    m_bindings.clear();
    for (size_t c = 0; c < clips.size(); ++c) {
        ClipBinding b;
        b.clip = clips[c];
        b.animates.assign(m_slots.size(), 0);
        for (size_t k = 0; k < clips[c]->curves.size(); ++k) {
            Transform* t = resolved[c][k];
            if (!t) {
                continue;
            }
            const ClipCurve& curve = clips[c]->curves[k];
            const uint32_t slot = index[t];
            // The property's number is used as the component within the slot, so it has to match
            // the order of values above. For slot 2, the z position is component 2 and lands at 2
            // * 9 + 2 = 20.
            b.channels.push_back(
                {slot * static_cast<uint32_t>(kPerSlot) + static_cast<uint32_t>(curve.property),
                 &curve.keys});
            b.animates[slot] |= what(curve.property);
        }
        m_bindings.push_back(std::move(b));
    }
    m_values.resize(m_rest.size());
    m_accPosition.resize(m_slots.size());
    m_accRotation.resize(m_slots.size());
    m_accScale.resize(m_slots.size());
}

// Starting from rest each time keeps values of the previously evaluated clip from leaking into
// this one. If two curves drive the same component, the later one wins.
void PoseSampler::Evaluate(const ClipBinding& b, float time) {
    std::memcpy(m_values.data(), m_rest.data(), m_rest.size() * sizeof(float));
    for (const Channel& c : b.channels) {
        m_values[c.value] = c.curve->Evaluate(time);
    }
}

void PoseSampler::Pose(std::span<const AnimatorStateMachine::Sample> samples) {
    const size_t n = m_slots.size();
    if (n == 0) {
        return;
    }
    float total = 0.0f;
    for (const auto& s : samples) {
        total += s.weight;
    }
    // Sample weights adding up to 0.7 leave 0.3 for the rest pose; a sum of 1 or more leaves it
    // nothing.
    const float restWeight = std::max(0.0f, 1.0f - total);
    for (size_t i = 0; i < n; ++i) {
        m_accPosition[i] = m_slots[i].restPosition * restWeight;
        // The sum starts at zero rather than identity, which would count as an extra contribution.
        // The dot product with zero is 0, so the first rotation goes in unflipped.
        m_accRotation[i] = {0.0f, 0.0f, 0.0f, 0.0f};
        m_accScale[i] = m_slots[i].restScale * restWeight;
    }
    // q and -q are the same rotation, but adding them as they are would cancel them out.
    auto addRotation = [&](size_t i, Quaternion q, float w) {
        Quaternion& acc = m_accRotation[i];
        // Keep every contribution on the same side of the sphere as the first.
        if (Quaternion::Dot(acc, q) < 0.0f) {
            q = {-q.x, -q.y, -q.z, -q.w};
        }
        acc = {acc.x + q.x * w, acc.y + q.y * w, acc.z + q.z * w, acc.w + q.w * w};
    };
    if (restWeight > 0.0f) {
        for (size_t i = 0; i < n; ++i) {
            addRotation(i, m_slots[i].restRotation, restWeight);
        }
    }
    for (const auto& sample : samples) {
        const int bi = Find(sample.clip);
        if (bi < 0) {
            continue;
        }
        const ClipBinding& b = m_bindings[static_cast<size_t>(bi)];
        Evaluate(b, sample.time);
        const float w = sample.weight;
        for (size_t i = 0; i < n; ++i) {
            const float* v = &m_values[i * kPerSlot];
            m_accPosition[i] += Vector3(v[0], v[1], v[2]) * w;
            m_accScale[i] += Vector3(v[6], v[7], v[8]) * w;
            // Slots this clip does not rotate use the stored quaternion directly, which avoids a
            // round trip through Euler angles.
            addRotation(i,
                        (b.animates[i] & kRotation) ? Quaternion::Euler(v[3], v[4], v[5])
                                                    : m_slots[i].restRotation,
                        w);
        }
    }
    // Matters when weights exceed 1: a total of 1.5 leaves no rest weight and scales the sums by
    // 2/3. Rotations don't need it, as scaling a quaternion keeps its direction.
    const float norm = total + restWeight > 0.0f ? 1.0f / (total + restWeight) : 1.0f;
    for (size_t i = 0; i < n; ++i) {
        const Slot& s = m_slots[i];
        Transform* t = s.transform.Get();
        if (!t) {
            continue;
        }
        if (s.write & kPosition) {
            t->SetLocalPosition(m_accPosition[i] * norm);
        }
        if (s.write & kRotation) {
            t->SetLocalRotation(m_accRotation[i]);  // normalised by the transform
        }
        if (s.write & kScale) {
            t->SetLocalScale(m_accScale[i] * norm);
        }
    }
}

}  // namespace engine
