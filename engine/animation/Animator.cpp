// Index of this file:
//   [SECTION] controller and skeleton
//   [SECTION] parameters
//   [SECTION] states
//   [SECTION] root motion and IK
//   [SECTION] the animation phase

#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/HumanIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"

namespace engine {

using ParamType = AnimatorControllerParameterType;
using Bone = HumanBodyBones;

namespace {

// Without all nine of these the skeleton does not count as humanoid and IK is skipped. Arms, eyes
// and the rest are optional, so code that uses them has to check for null.
constexpr Bone kRequiredBones[] = {Bone::Hips,          Bone::Spine,         Bone::Head,
                                   Bone::LeftUpperLeg,  Bone::LeftLowerLeg,  Bone::LeftFoot,
                                   Bone::RightUpperLeg, Bone::RightLowerLeg, Bone::RightFoot};

// Bones the IK pass turns, so they are posed afresh each frame once IK is in use.
constexpr Bone kIKBones[] = {
    Bone::LeftUpperLeg,  Bone::LeftLowerLeg,  Bone::LeftFoot,      Bone::RightUpperLeg,
    Bone::RightLowerLeg, Bone::RightFoot,     Bone::LeftUpperArm,  Bone::LeftLowerArm,
    Bone::LeftHand,      Bone::RightUpperArm, Bone::RightLowerArm, Bone::RightHand,
    Bone::Spine,         Bone::Head,          Bone::LeftEye,       Bone::RightEye};

const char* TypeName(ParamType t) {
    switch (t) {
        case ParamType::Float:
            return "Float";
        case ParamType::Int:
            return "Int";
        case ParamType::Bool:
            return "Bool";
        case ParamType::Trigger:
            return "Trigger";
    }
    return "?";
}

// The enumerator's value is the slot in `m_goals`, which has four entries; a new goal needs a
// larger array.
size_t Index(AvatarIKGoal g) {
    return static_cast<size_t>(g);
}

Animator::RootMotionApplier g_rootMotionApplier = nullptr;

}  // namespace

// =================================================================================================
// [SECTION] controller and skeleton

void Animator::SetRuntimeAnimatorController(AssetRef<AnimatorController> controller) {
    // Without this check, assigning the same controller again would restart it and lose its
    // parameter values.
    if (controller == m_controller) {
        return;
    }
    m_controller = std::move(controller);
    // The machine gets a bare pointer while `m_controller` holds the asset, so the two must change
    // together.
    m_machine.Reset(m_controller.get());
    // The sampler is still bound to the old controller's clips; the next Animate binds it again.
    m_bound = false;
    // Names are judged against the new controller, so one it lacks is reported afresh.
    m_warned.clear();
}

bool Animator::SetRuntimeAnimatorController(std::string_view path) {
    SetRuntimeAnimatorController(Resources::Load<AnimatorController>(path));
    // Also true when the path leads to the controller already in use, in which case nothing was
    // restarted.
    return m_controller != nullptr;
}

void Animator::SetAvatar(AssetRef<Avatar> avatar) {
    if (avatar == m_avatar) {
        return;
    }
    m_avatar = std::move(avatar);
    m_bonesResolved = false;
    m_bound = false;
}

// Looks the avatar's bones up on first need and keeps the result, failures included, so a missing
// bone is not searched for and reported every frame. Only SetAvatar clears the flag; objects added
// below the animator later are not picked up by themselves.
void Animator::ResolveBones() {
    if (m_bonesResolved) {
        return;
    }
    m_bonesResolved = true;
    m_bones.fill(nullptr);
    m_human = false;
    if (!m_avatar) {
        return;
    }
    Transform& root = GetTransform();
    for (const HumanBone& b : m_avatar->humanBones) {
        Transform* t = root.Find(b.path);
        if (!t) {
            Log::Warning(Format("Avatar '{0}' names '{1}', which is not below '{2}'.",
                                m_avatar->Name(), b.path, GetGameObject().Name()),
                         this);
        }
        // A failed lookup is stored too, as null, and overwrites an earlier entry for the same
        // bone.
        m_bones[static_cast<size_t>(b.bone)] = t;
    }
    m_human = std::all_of(std::begin(kRequiredBones), std::end(kRequiredBones),
                          [&](Bone b) { return m_bones[static_cast<size_t>(b)].Get() != nullptr; });
}

bool Animator::IsHuman() {
    ResolveBones();
    return m_human;
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    // LastBone equals the array's size, so it is the first value out of range. IsHuman also
    // resolves the bones, which must happen before the array is read.
    if (bone >= Bone::LastBone || !IsHuman()) {
        return nullptr;
    }
    return m_bones[static_cast<size_t>(bone)].Get();
}

// Ties the sampler to this hierarchy, the controller's clips and, once IK is in use, the bones IK
// turns. Bones are resolved first because both `m_human` and the bone list depend on it. Optional
// bones that were not found go into the list as null.
void Animator::Bind() {
    ResolveBones();
    std::vector<Transform*> ik;
    if (m_ikOwned && m_human) {
        for (Bone b : kIKBones) {
            ik.push_back(m_bones[static_cast<size_t>(b)].Get());
        }
    }
    static const std::vector<const AnimationClip*> kNone;
    m_sampler.Bind(GetTransform(), m_controller ? m_controller->Clips() : kNone, ik, this);
    m_bound = true;
}

// =================================================================================================
// [SECTION] parameters

void Animator::Warn(std::string_view key, const std::string& message) {
    // Parameters and states share this set of keys, so a name already reported as one is not
    // reported again as the other. The empty key stands for having no controller.
    if (m_warned.find(key) == m_warned.end()) {
        m_warned.emplace(key);
        Log::Warning(message, this);
    }
}

// Gate for the parameter accessors. An index that is not -1 is valid both in the controller's
// `parameters` and in the machine's values, so callers need no further check.
int Animator::Parameter(std::string_view name, ParamType type) {
    if (!m_controller) {
        Warn("", "Animator is not playing an AnimatorController");
        return -1;
    }
    const int index = m_controller->FindParameter(name);
    if (index < 0) {
        Warn(name, Format("Parameter '{0}' does not exist.", name));
        return -1;
    }
    const ParamType actual = m_controller->parameters[static_cast<size_t>(index)].type;
    // Types must match exactly: SetFloat on an Int parameter warns and changes nothing, with no
    // conversion.
    if (actual != type) {
        Warn(name, Format("Parameter '{0}' is a {1} parameter, not a {2}.", name, TypeName(actual),
                          TypeName(type)));
        return -1;
    }
    return index;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, ParamType::Float); i >= 0) {
        m_machine.At(i).f = value;
    }
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, ParamType::Int); i >= 0) {
        m_machine.At(i).i = value;
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, ParamType::Bool); i >= 0) {
        m_machine.At(i).b = value;
    }
}

// A trigger is a flag, not a counter: setting it twice before a transition consumes it leaves one
// pending.
void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, ParamType::Trigger); i >= 0) {
        m_machine.At(i).b = true;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, ParamType::Trigger); i >= 0) {
        m_machine.At(i).b = false;
    }
}

float Animator::GetFloat(std::string_view name) {
    const int i = Parameter(name, ParamType::Float);
    return i >= 0 ? m_machine.At(i).f : 0.0f;
}

int Animator::GetInteger(std::string_view name) {
    const int i = Parameter(name, ParamType::Int);
    return i >= 0 ? m_machine.At(i).i : 0;
}

// Triggers are looked for first because Parameter, asked for a Bool, would warn about them.
// Whatever else is not a Bool falls through to that warning and reads as false.
bool Animator::GetBool(std::string_view name) {
    if (m_controller) {
        const int index = m_controller->FindParameter(name);
        // A trigger reads as set until a transition consumes it.
        if (index >= 0 &&
            m_controller->parameters[static_cast<size_t>(index)].type == ParamType::Trigger) {
            return m_machine.At(index).b;
        }
    }
    const int i = Parameter(name, ParamType::Bool);
    return i >= 0 && m_machine.At(i).b;
}

// =================================================================================================
// [SECTION] states

void Animator::Play(std::string_view state, float normalizedTime) {
    // A cut is a crossfade of zero length, so both share the same checks and warnings.
    CrossFade(state, 0.0f, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float duration, float normalizedTime) {
    if (!m_controller) {
        Warn("", "Animator is not playing an AnimatorController");
        return;
    }
    const int index = m_controller->FindState(state);
    // An unknown name leaves the current state playing.
    if (index < 0) {
        Warn(state, Format("State '{0}' could not be found.", state));
        return;
    }
    m_machine.CrossFade(index, duration, normalizedTime);
}

// There is one state machine, so the layer is ignored. Without a controller the result keeps its
// defaults, with an empty name.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    AnimatorStateInfo info;
    if (!m_controller) {
        return info;
    }
    const AnimatorState& s = m_controller->states[static_cast<size_t>(m_machine.CurrentState())];
    info.name = s.name;
    info.normalizedTime = m_machine.CurrentNormalizedTime();
    info.length = m_machine.CurrentLength();
    // A state with no clip of its own reports the loop flag of its first blend motion, and false
    // if it has no motions either.
    info.loop = s.clip ? s.clip->loop : (!s.motions.empty() && s.motions.front().clip->loop);
    return info;
}

// Fills in the name only; time, length and loop stay at their defaults even during a transition.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int /*layer*/) const {
    AnimatorStateInfo info;
    if (m_controller && m_machine.InTransition()) {
        info.name = m_controller->states[static_cast<size_t>(m_machine.NextState())].name;
    }
    return info;
}

bool Animator::IsInTransition(int /*layer*/) const {
    return m_machine.InTransition();
}

// =================================================================================================
// [SECTION] root motion and IK

void Animator::SetRootMotionApplier(RootMotionApplier applier) {
    g_rootMotionApplier = applier;
}

void Animator::ApplyBuiltinRootMotion() {
    Transform& t = GetTransform();
    // The delta is a world-space rotation, so it multiplies from the left. The deltas are not used
    // up here: a second call in the same frame moves the object again.
    t.SetPositionAndRotation(t.Position() + m_deltaPosition, m_deltaRotation * t.Rotation());
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) {
    m_goals[Index(goal)].position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
    m_goals[Index(goal)].rotation = rotation;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    m_goals[Index(goal)].positionWeight = Mathf::Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    m_goals[Index(goal)].rotationWeight = Mathf::Clamp01(weight);
}

Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return m_goals[Index(goal)].position;
}

Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    return m_goals[Index(goal)].rotation;
}

float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return m_goals[Index(goal)].positionWeight;
}

float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return m_goals[Index(goal)].rotationWeight;
}

void Animator::SetLookAtPosition(Vector3 position) {
    m_lookAt.position = position;
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    m_lookAt.weight = Mathf::Clamp01(weight);
    m_lookAt.body = Mathf::Clamp01(bodyWeight);
    m_lookAt.head = Mathf::Clamp01(headWeight);
    m_lookAt.eyes = Mathf::Clamp01(eyesWeight);
    m_lookAt.clamp = Mathf::Clamp01(clampWeight);
}

// Tells whether IK has anything to do this pass, so that an animator that never uses it never
// hands its bones over to the sampler. For the look-at only the overall weight counts, not the
// shares.
bool Animator::AnyIKWeight() const {
    for (const Goal& g : m_goals) {
        if (g.positionWeight > 0.0f || g.rotationWeight > 0.0f) {
            return true;
        }
    }
    return m_lookAt.weight > 0.0f;
}

// Multiplies rest rotations from the bone up to, but not including, the animator's own transform,
// which gives the bone's rest rotation relative to the object. The inverse then expresses the
// object's forward in the bone's axes. If the chain adds up to half a turn about up, the result is
// backward.
Vector3 Animator::RestForwardOf(Transform& bone) {
    // The bone's own axis that faces the way the object faces in the rest pose.
    Quaternion chain = Quaternion::Identity();
    for (Transform* t = &bone; t && t != &GetTransform(); t = t->Parent()) {
        // The parent's rotation goes on the left because it applies on top of everything below it.
        chain = m_sampler.RestRotationOf(*t) * chain;
    }
    return Quaternion::Inverse(chain) * Vector3::Forward();
}

void Animator::SolveIK() {
    if (!AnyIKWeight() || !IsHuman()) {
        return;
    }
    if (!m_ikOwned) {
        // First use: from now on the pose rewrites these bones each frame, so IK never builds
        // on its own result. Their present pose is the rest the clips leave them in.
        m_ikOwned = true;
        for (Bone b : {Bone::Spine, Bone::Head, Bone::LeftEye, Bone::RightEye}) {
            if (Transform* t = m_bones[static_cast<size_t>(b)].Get()) {
                m_restForward[static_cast<size_t>(b)] = RestForwardOf(*t);
            }
        }
        // Has to follow setting `m_ikOwned`, since Bind passes the IK bones on only when that is
        // set.
        Bind();
    }
    Transform& self = GetTransform();
    const Vector3 forward = self.Forward();
    struct Limb {
        AvatarIKGoal goal;
        Bone upper, middle, end;
        Vector3 hint;
    };
    // Legs are given the object's forward as hint and arms the opposite, the ways knees and elbows
    // naturally bend.
    const Limb limbs[] = {
        {AvatarIKGoal::LeftFoot, Bone::LeftUpperLeg, Bone::LeftLowerLeg, Bone::LeftFoot, forward},
        {AvatarIKGoal::RightFoot, Bone::RightUpperLeg, Bone::RightLowerLeg, Bone::RightFoot,
         forward},
        {AvatarIKGoal::LeftHand, Bone::LeftUpperArm, Bone::LeftLowerArm, Bone::LeftHand, -forward},
        {AvatarIKGoal::RightHand, Bone::RightUpperArm, Bone::RightLowerArm, Bone::RightHand,
         -forward}};
    for (const Limb& l : limbs) {
        const Goal& g = m_goals[Index(l.goal)];
        Transform* upper = m_bones[static_cast<size_t>(l.upper)].Get();
        Transform* middle = m_bones[static_cast<size_t>(l.middle)].Get();
        Transform* end = m_bones[static_cast<size_t>(l.end)].Get();
        // Arms are optional in a humanoid skeleton; a limb with a missing joint is left out and
        // the others are still solved.
        if (!upper || !middle || !end) {
            continue;
        }
        HumanIK::SolveLimb(*upper, *middle, *end, g.position, g.positionWeight, l.hint);
        // Comes after the limb is solved, because turning the upper joints also turns the end. A
        // weight of 0.5 leaves the end halfway between its present rotation and the goal.
        if (g.rotationWeight > 0.0f) {
            end->SetRotation(Quaternion::Slerp(end->Rotation(), g.rotation, g.rotationWeight));
        }
    }
    if (m_lookAt.weight > 0.0f) {
        // A clamp of 0.75 leaves 180 * 0.25 = 45 degrees.
        const float maxAngle = 180.0f * (1.0f - m_lookAt.clamp);
        // Spine comes first, then head, then eyes: turning a bone carries along those below it, so
        // they have to be aimed afterwards. Each share is scaled by the overall weight, so weight
        // 0.5 with a head share of 0.8 turns the head by 0.4.
        const std::pair<Bone, float> turns[] = {{Bone::Spine, m_lookAt.body},
                                                {Bone::Head, m_lookAt.head},
                                                {Bone::LeftEye, m_lookAt.eyes},
                                                {Bone::RightEye, m_lookAt.eyes}};
        for (const auto& [bone, share] : turns) {
            if (Transform* t = m_bones[static_cast<size_t>(bone)].Get()) {
                HumanIK::Aim(*t, m_restForward[static_cast<size_t>(bone)], m_lookAt.position,
                             m_lookAt.weight * share, forward, maxAngle);
            }
        }
    }
}

// =================================================================================================
// [SECTION] the animation phase

void Animator::CallHandlers(bool move) {
    // By index: a handler may add components.
    const auto& components = GetGameObject().Components();
    // The size is read again on each round, so a component added by a handler can be called in
    // this same pass. `c` refers to the component and not to its slot, so it outlasts growth of
    // the list.
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        const bool handles = move ? c.Type().HasOnAnimatorMove() : c.Type().HasOnAnimatorIK();
        if (!handles || !c.IsActiveAndEnabled()) {
            continue;
        }
        if (move) {
            c.OnAnimatorMove();
        } else {
            c.OnAnimatorIK(0);
        }
    }
}

void Animator::Animate(float dt) {
    if (!m_controller) {
        return;
    }
    if (!m_bound) {
        Bind();
    }
    // The machine moves first because it decides which clips are sampled and at what time. With
    // `speed` 0 the time stands still, but the pose, the handlers and IK still run.
    m_machine.Step(dt * speed);
    m_sampler.Pose(m_machine.Samples());

    Transform& self = GetTransform();
    const RootMotion& motion = m_machine.StepRootMotion();
    const Quaternion facing = self.Rotation();
    // Root motion comes relative to the object and is turned into world space by the rotation it
    // has before moving. One unit forward, for an object facing world right, becomes one unit to
    // the right.
    m_deltaPosition = facing * motion.position;
    // Rewrites the local yaw as a world rotation: (facing * yaw * inverse(facing)) * facing equals
    // facing * yaw, which is what ApplyBuiltinRootMotion ends up with. Zero yaw takes the exact
    // identity, so rounding in the product cannot build up over many frames.
    m_deltaRotation = motion.yawDegrees != 0.0f
                          ? facing * Quaternion::AngleAxis(motion.yawDegrees, Vector3::Up()) *
                                Quaternion::Inverse(facing)
                          : Quaternion::Identity();
    // One enabled handler is enough to take over root motion, whatever `applyRootMotion` says. If
    // that handler moves nothing, the object stays where it is.
    bool handled = false;
    for (const auto& c : GetGameObject().Components()) {
        if (c->Type().HasOnAnimatorMove() && c->IsActiveAndEnabled()) {
            handled = true;
            break;
        }
    }
    if (handled) {
        CallHandlers(true);
    } else if (applyRootMotion) {
        if (g_rootMotionApplier) {
            g_rootMotionApplier(*this);
        } else {
            ApplyBuiltinRootMotion();
        }
    }

    // Runs after root motion, so handlers set goals, and IK solves them, with the object already
    // in its place for this frame. Handlers are called even when the skeleton is not humanoid.
    CallHandlers(false);
    SolveIK();
    // Cleared only after solving, so weights set earlier in the frame still count for this pass.
    // Goal positions, rotations and the look-at shares are kept.
    for (Goal& g : m_goals) {
        g.positionWeight = g.rotationWeight = 0.0f;
    }
    m_lookAt.weight = 0.0f;
}

void Animator::OnEnable() {
    // The restart waits until now, so a disabled animator can still report its last state, while
    // parameters set in the meantime are lost. On the first enable the flag is off, so a state
    // chosen beforehand survives.
    if (m_restartOnEnable) {
        m_restartOnEnable = false;
        m_machine.Reset(m_controller.get());
    }
    // Without a module the animator stays unlisted; a module created later finds it in its
    // constructor.
    if (Runtime* rt = Runtime::TryCurrent()) {
        if (auto* module = rt->GetModule<AnimationModule>()) {
            module->Add(*this);
        }
    }
}

void Animator::OnDisable() {
    if (m_module) {
        m_module->Remove(*this);
    }
    // `keepAnimatorStateOnDisable` is read here, so changing it while disabled has no effect on
    // the next enable.
    m_restartOnEnable = !keepAnimatorStateOnDisable;
    // Anyone who reads or applies root motion while the animator is disabled gets no movement
    // instead of the last frame's.
    m_deltaPosition = Vector3::Zero();
    m_deltaRotation = Quaternion::Identity();
}

}  // namespace engine
