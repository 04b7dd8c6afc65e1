/*
 * Turns a JSON document into a checked controller that a state machine can play.
 * LoadAnimatorController reads the document, then Resolve replaces the names used by transitions,
 * conditions and states with indices, so that playing needs no string lookups. A Checker carries
 * the controller, the optional context and a problem count through that pass, which goes on after
 * a problem so that one load can report several. The indices and the clip list fit only the
 * current parameters and states; after an edit Resolve has to run again.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using nlohmann::json;
using ParamType = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// Returns the first match or -1. The index is also the slot of the parameter's value in a running
// state machine, because Reset fills its values in this order.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

namespace {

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

// Which parameter kinds a condition mode can test.
bool ModeFits(Mode mode, ParamType type) {
    switch (mode) {
        case Mode::Greater:
        case Mode::Less:
            return type == ParamType::Float || type == ParamType::Int;
        case Mode::Equals:
        case Mode::NotEqual:
            return type == ParamType::Int;
        case Mode::True:
        case Mode::False:
            return type == ParamType::Bool;
        case Mode::Trigger:
            return type == ParamType::Trigger;
    }
    return false;
}

const char* ModeName(Mode mode) {
    const auto* m = EnumTypeOf<Mode>().FindByValue(static_cast<int64_t>(mode));
    return m ? m->first.c_str() : "?";
}

class Checker {
public:
    Checker(AnimatorController& c, LoadContext* ctx) : m_c(c), m_ctx(ctx) {}

    // Counts the problem even without a context, because the result of Resolve depends on the
    // count and not on the messages.
    void Fail(const std::string& where, std::string problem) {
        ++m_problems;
        if (m_ctx) {
            m_ctx->Error(where, std::move(problem));
        }
    }
    bool Ok() const { return m_problems == 0; }

    // Looks up a parameter that must be a Float. An unknown name and a wrong type both count as a
    // problem and give -1; for the unknown name that is FindParameter's own result.
    int FloatParameter(const std::string& name, const std::string& where) {
        const int index = m_c.FindParameter(name);
        if (index < 0) {
            Fail(where, Format("no parameter named '{0}'", name));
        } else if (m_c.parameters[static_cast<size_t>(index)].type != ParamType::Float) {
            Fail(where, Format("'{0}' must be a Float parameter", name));
            return -1;
        }
        return index;
    }

    // Resolves and checks a list in place. `where` is the JSON path of the list and is extended
    // per element, so a message points at the exact member.
    void Transitions(std::vector<AnimatorStateTransition>& list, const std::string& where,
                     bool fromAnyState) {
        for (size_t i = 0; i < list.size(); ++i) {
            AnimatorStateTransition& t = list[i];
            const std::string at = JsonChild(where, i);
            t.destination = m_c.FindState(t.to);
            if (t.destination < 0) {
                Fail(JsonChild(at, "to"), Format("no state named '{0}'", t.to));
            }
            if (fromAnyState && t.hasExitTime) {
                Fail(JsonChild(at, "hasExitTime"), "a transition from any state has no exit time");
            }
            // With neither, ExitReached and Holds would both be true and the transition would fire
            // the first time it is tried. A transition from any state that has only an exit time
            // is already reported above.
            if (t.conditions.empty() && !t.hasExitTime) {
                Fail(at, fromAnyState ? "a transition from any state needs a condition"
                                      : "a transition needs a condition or an exit time");
            }
            // Zero is allowed: CrossFade turns it into a direct jump.
            if (t.duration < 0.0f) {
                Fail(JsonChild(at, "duration"), "a blend cannot last less than 0 seconds");
            }
            // Values above 1 are allowed and count passes: 2.5 is reached halfway through the
            // third one.
            if (t.exitTime < 0.0f) {
                Fail(JsonChild(at, "exitTime"), "an exit time cannot be negative");
            }
            if (t.offset < 0.0f || t.offset > 1.0f) {
                Fail(JsonChild(at, "offset"), "an offset is a normalized time from 0 to 1");
            }
            for (size_t k = 0; k < t.conditions.size(); ++k) {
                Condition(t.conditions[k], JsonChild(JsonChild(at, "conditions"), k));
            }
        }
    }

    void Condition(AnimatorCondition& c, const std::string& at) {
        c.parameterIndex = m_c.FindParameter(c.parameter);
        if (c.parameterIndex < 0) {
            Fail(JsonChild(at, "parameter"), Format("no parameter named '{0}'", c.parameter));
            return;
        }
        const ParamType type = m_c.parameters[static_cast<size_t>(c.parameterIndex)].type;
        if (!ModeFits(c.mode, type)) {
            Fail(JsonChild(at, "mode"), Format("{0} cannot test the {1} parameter '{2}'",
                                               ModeName(c.mode), TypeName(type), c.parameter));
        } else if (type == ParamType::Int && c.threshold != std::floor(c.threshold)) {
            // The state machine casts the threshold to int32_t for Equals and NotEqual, so 2.5
            // would compare as 2. Greater and Less on an Int are held to the same rule.
            Fail(JsonChild(at, "threshold"),
                 Format("the Int parameter '{0}' is compared with a whole number", c.parameter));
        }
    }

private:
    AnimatorController& m_c;
    LoadContext* m_ctx;
    int m_problems = 0;
};

}  // namespace

// Returns whether no check failed; a null `ctx` only drops the messages. Indices are assigned
// afresh and the clip list is cleared, so a second call after an edit keeps nothing from the
// first.
bool AnimatorController::Resolve(LoadContext* ctx) {
    Checker check(*this, ctx);
    std::set<std::string> names;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string at = JsonChild(JsonChild("/parameters", i), "name");
        if (parameters[i].name.empty()) {
            check.Fail(at, "a parameter needs a name");
        } else if (!names.insert(parameters[i].name).second) {
            check.Fail(at, Format("a second parameter named '{0}'", parameters[i].name));
        }
    }
    if (states.empty()) {
        check.Fail("/states", "a controller needs at least one state");
    }
    // Parameters and states are looked up separately, so a state may share its name with a
    // parameter.
    names.clear();
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string at = JsonChild("/states", i);
        if (states[i].name.empty()) {
            check.Fail(JsonChild(at, "name"), "a state needs a name");
        } else if (!names.insert(states[i].name).second) {
            check.Fail(JsonChild(at, "name"), Format("a second state named '{0}'", states[i].name));
        }
    }
    // Index 0 serves when no default is named and also when the name is unknown, so the stored
    // index does not stay at -1.
    m_defaultState = 0;
    if (!defaultState.empty()) {
        m_defaultState = FindState(defaultState);
        if (m_defaultState < 0) {
            check.Fail("/defaultState", Format("no state named '{0}'", defaultState));
            m_defaultState = 0;
        }
    }
    m_clips.clear();
    // Skips null, which a state without a clip passes, and keeps only the first occurrence of a
    // clip that several states share.
    auto addClip = [&](const AnimationClip* clip) {
        if (clip && std::find(m_clips.begin(), m_clips.end(), clip) == m_clips.end()) {
            m_clips.push_back(clip);
        }
    };
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState& s = states[i];
        const std::string at = JsonChild("/states", i);
        s.speedParameterIndex = -1;
        s.blendParameterIndex = -1;
        if (!s.speedParameter.empty()) {
            s.speedParameterIndex =
                check.FloatParameter(s.speedParameter, JsonChild(at, "speedParameter"));
        }
        // A blend parameter and motions must come together. A single clip beside them is refused
        // because playback looks at `clip` first and would ignore the motions. A state with none
        // of the three passes.
        if (!s.blendParameter.empty()) {
            s.blendParameterIndex =
                check.FloatParameter(s.blendParameter, JsonChild(at, "blendParameter"));
            if (s.clip) {
                check.Fail(JsonChild(at, "clip"),
                           "a state plays either one clip or a blend of motions");
            }
            if (s.motions.empty()) {
                check.Fail(JsonChild(at, "motions"), "a blended state needs motions");
            }
        } else if (!s.motions.empty()) {
            check.Fail(JsonChild(at, "blendParameter"),
                       "motions are blended along a parameter; name it");
        }
        for (size_t k = 0; k < s.motions.size(); ++k) {
            const std::string mat = JsonChild(JsonChild(at, "motions"), k);
            if (!s.motions[k].clip) {
                check.Fail(JsonChild(mat, "clip"), "a motion needs a clip");
            }
            // BlendWeights searches the thresholds in order and divides by the gap between
            // neighbours, so they must rise strictly: 0, 2, 2 fails at the third motion, where the
            // gap would be 0.
            if (k > 0 && s.motions[k].threshold <= s.motions[k - 1].threshold) {
                check.Fail(JsonChild(mat, "threshold"),
                           "thresholds must rise from one motion to the next");
            }
            addClip(s.motions[k].clip.get());
        }
        addClip(s.clip.get());
        check.Transitions(s.transitions, JsonChild(at, "transitions"), false);
    }
    check.Transitions(anyStateTransitions, "/anyStateTransitions", true);
    return check.Ok();
}

// Returns null when reading or resolving adds an error. The count is compared with `before` and
// not with 0, since the context may already hold errors.
std::shared_ptr<Asset> LoadAnimatorController(const json& doc, LoadContext& ctx) {
    auto c = std::make_shared<AnimatorController>();
    const size_t before = ctx.ErrorCount();
    // `parameters` is read by hand below, since the JSON type allowed for `default` depends on the
    // parameter's own type.
    ctx.ReadMembers(doc, AssetType::Of<AnimatorController>().Members(), c.get(), "",
                    {"kind", "parameters"});
    if (doc.contains("parameters")) {
        const json& list = doc["parameters"];
        if (!list.is_array()) {
            ctx.Error("/parameters", "expected a list of parameters, found " + JsonKindOf(list));
        } else {
            const FieldSet& members = RecordTypeOf<AnimatorControllerParameter>().members;
            for (size_t i = 0; i < list.size(); ++i) {
                const std::string at = JsonChild("/parameters", i);
                AnimatorControllerParameter p;
                if (!list[i].is_object()) {
                    ctx.Error(at, "expected a parameter object, found " + JsonKindOf(list[i]));
                    continue;
                }
                ctx.ReadMembers(list[i], members, &p, at, {"default"});
                if (list[i].contains("default")) {
                    const json& v = list[i]["default"];
                    const std::string dat = JsonChild(at, "default");
                    if (p.type == ParamType::Bool) {
                        if (!v.is_boolean()) {
                            ctx.Error(dat, "expected true or false, found " + JsonKindOf(v));
                        } else {
                            p.defaultValue = v.get<bool>() ? 1.0f : 0.0f;
                        }
                    } else if (p.type == ParamType::Int) {
                        // Only a JSON integer passes; 2.0 is parsed as a floating-point number and
                        // is refused.
                        if (!v.is_number_integer()) {
                            ctx.Error(dat, "expected an integer, found " + JsonKindOf(v));
                        } else {
                            p.defaultValue = static_cast<float>(v.get<int64_t>());
                        }
                    } else if (p.type == ParamType::Float) {
                        if (!v.is_number()) {
                            ctx.Error(dat, "expected a number, found " + JsonKindOf(v));
                        } else {
                            p.defaultValue = v.get<float>();
                        }
                    } else {
                        // Reset leaves triggers unset whatever defaultValue holds, so a default
                        // here could have no effect.
                        ctx.Error(dat, "a trigger starts unset; it has no default");
                    }
                }
                c->parameters.push_back(std::move(p));
            }
        }
    }
    // Stops before Resolve, since a parameter skipped above would make the conditions that name it
    // look wrong too.
    if (ctx.ErrorCount() != before) {
        return nullptr;
    }
    return c->Resolve(&ctx) ? c : nullptr;
}

}  // namespace engine
