// Index of this file:
//   [SECTION] errors and where they are
//   [SECTION] fields of an object
//   [SECTION] value helpers
//   [SECTION] operation arguments
//   [SECTION] values by type

#include "engine/core/LoadContext.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TextExcerpt.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace engine {

using nlohmann::json;

// =================================================================================================
// [SECTION] errors and where they are

std::string ContentError::ToString() const {
    // Gives "file: /where: problem", or "file: problem" when the place is empty and means the
    // whole file.
    std::string out = file;
    if (!where.empty()) {
        out += ": ";
        out += where;
    }
    out += ": ";
    out += problem;
    return out;
}

// Appends one step to a JSON pointer. A parent of "/" is treated as the root, so its child "a"
// becomes "/a" and not "//a".
std::string JsonChild(const std::string& where, std::string_view key) {
    std::string out = where == "/" ? std::string() : where;
    out += '/';
    // JSON pointer escapes.
    for (char ch : key) {
        // Both characters have a meaning in a pointer, so the key "b/c~d" under "/a" becomes
        // "/a/b~1c~0d". Working character by character keeps the "~" of a fresh "~1" from being
        // escaped again.
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}

std::string JsonChild(const std::string& where, size_t index) {
    return JsonChild(where, std::to_string(index));
}

std::string JsonKindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        // The parser uses the unsigned type for non-negative integers; a content author should see
        // the same word for 3 and -3.
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

LoadContext::LoadContext(ResourceCache& cache, std::string file, std::string assetPath,
                         std::vector<ContentError>& errors)
    : m_cache(cache),
      m_file(std::move(file)),
      m_assetPath(std::move(assetPath)),
      m_errors(errors) {}

// Both texts are shortened before they are stored, because they can quote keys and values of
// arbitrary length from the content. Code that later looks for an error by its place must shorten
// that place the same way, as ReadArgument does.
void LoadContext::Error(std::string_view where, std::string problem) {
    m_errors.push_back({m_file, ShortenedMiddle(where), ShortenedMiddle(problem)});
    ++m_errorCount;
}

void LoadContext::Error(const JsonPointer& where, std::string problem) {
    // The string made by ToString lives until the call ends, which is long enough for the view
    // passed on.
    Error(std::string_view(where.ToString()), std::move(problem));
}

// =================================================================================================
// [SECTION] fields of an object

bool LoadContext::ReadMembers(const json& object, const FieldSet& members, void* owner,
                              const std::string& where,
                              std::initializer_list<std::string_view> skip) {
    return ReadMembers(object, members, owner, JsonPointer(where), skip);
}

bool LoadContext::ReadMembers(const json& object, const FieldSet& members, void* owner,
                              const JsonPointer& where,
                              std::initializer_list<std::string_view> skip) {
    // Checked first because the loop below relies on key(), which throws on iterators of other
    // kinds of value.
    if (!object.is_object()) {
        Error(where, "expected an object, found " + JsonKindOf(object));
        return false;
    }
    bool ok = true;
    // Walks the keys of the JSON rather than the registered fields: a field the JSON omits keeps
    // the value the owner already has, and a misspelt key is reported instead of ignored. One bad
    // field doesn't stop the rest, so a single load reports as many problems as it can.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        bool skipped = false;
        // Skipped keys are passed over before the field lookup, so they are neither read nor
        // reported as unknown.
        for (std::string_view s : skip) {
            skipped = skipped || s == key;
        }
        if (skipped) {
            continue;
        }
        const JsonPointer at = where.Child(key);
        const FieldInfo* field = members.FindField(key);
        if (!field) {
            Error(at, "unknown field '" + key + "'");
            ok = false;
            continue;
        }
        if (field->address) {
            // The field can be written in place. ReadValue stands left of && so that it still runs
            // after an earlier field has failed; swapping the operands would silently skip the
            // remaining values.
            ok = ReadValue(it.value(), *field->type, field->address(owner), at) && ok;
        } else {
            // A field without an address goes through its accessors: read into a temporary, check
            // it, then hand it to set. The owner never sees a value that failed to read or was
            // refused by the check.
            void* temp = field->type->construct();
            // Starts the temporary from the current value, so a record that names just some of its
            // members keeps the others instead of resetting them to defaults.
            field->get(owner, temp);
            if (!ReadValue(it.value(), *field->type, temp, at)) {
                ok = false;
            } else if (std::string problem = field->check ? field->check(temp) : std::string();
                       !problem.empty()) {
                Error(at, std::move(problem));
                ok = false;
            } else {
                field->set(owner, temp);
            }
            // Reached on success and on both failure branches; an early exit added above would
            // have to destroy the temporary too.
            field->type->destroy(temp);
        }
    }
    return ok;
}

// =================================================================================================
// [SECTION] value helpers

namespace {

// Reads an array of minCount to maxCount finite numbers. out needs room for maxCount floats.
// Entries beyond v.size() are left as they were, which lets a caller preset optional ones; after a
// failure the leading entries may already be overwritten, so callers pass a local buffer.
bool ReadFloats(const json& v, float* out, size_t minCount, size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            return false;
        }
        out[i] = v[i].get<float>();
        // Tested after narrowing: 1e39 is finite as a double but beyond the range of a float.
        if (!std::isfinite(out[i])) {
            return false;
        }
    }
    return true;
}

// Returns 0 to 15, or -1 for any other character, which the caller tests before combining two
// digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& s, Color& out) {
    // Length 7 or 9 guarantees complete digit pairs after the '#', so the loop below never reads
    // half a pair.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        return false;
    }
    // Alpha starts at 1 and stays there for the six-digit form.
    float channels[4] = {1, 1, 1, 1};
    // i counts digits without the '#', so the pair sits at i + 1 and i + 2 and its channel is i /
    // 2. In "#FF8000" i takes 0, 2 and 4, giving 255, 128 and 0, that is 1, about 0.502 and 0.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]);
        const int lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Assigned once all pairs are valid, so a bad string leaves out unchanged.
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// What a parameter's argument must be, for messages: "a string", "the content path of a
// Weapon".
std::string ArgumentDescription(const ValueType& type) {
    switch (type.kind) {
        case ValueKind::Bool:
            return "true or false";
        case ValueKind::Int:
            return "an integer";
        case ValueKind::Float:
            return "a number";
        case ValueKind::String:
            return "a string";
        case ValueKind::ObjectRef:
            // These two targets ask for no particular component, so the message names just the
            // object; other targets are named as something the object must have.
            return type.refTarget == "object" || type.refTarget == "transform"
                       ? "the path of an object in this file"
                       : "the path of an object in this file with a " + type.refTarget;
        case ValueKind::AssetRef:
            return "the content path of a " + type.assetType()->Name();
        default:
            return "a " + type.name;
    }
}

}  // namespace

// =================================================================================================
// [SECTION] operation arguments

bool LoadContext::ReadArgument(const json& binding, const OperationInfo& operation,
                               OperationArgument& out, const JsonPointer& where) {
    // binding must be an object; the Event case of ReadValue checks that before calling.
    const auto given = binding.find("argument");
    const JsonPointer at = where.Child("argument");
    // An operation without a parameter refuses any "argument", even null, and otherwise leaves out
    // as the caller made it.
    if (!operation.parameter) {
        if (given != binding.end()) {
            Error(at, operation.name + " takes no argument");
            return false;
        }
        return true;
    }
    const std::string expected = ArgumentDescription(*operation.parameter);
    if (given == binding.end()) {
        // Reported at the binding itself, as there is no "argument" entry to point to.
        Error(where, operation.name + " takes " + expected + "; give it as \"argument\"");
        return false;
    }
    // Prepares storage of the parameter's type first, because ReadValue writes through an untyped
    // pointer and relies on the type describing what lies there.
    out = OperationArgument(*operation.parameter);
    // Remembers where the new errors begin, so the loop below cannot reword older ones.
    const size_t before = m_errors.size();
    if (ReadValue(*given, *operation.parameter, out.Value(), at)) {
        return true;
    }
    // The value reader says what is wrong with the value; say what the operation wanted too.
    const std::string written = ShortenedMiddle(at.ToString());
    // Adds the operation's expectation to errors about the argument as a whole. Errors deeper
    // inside it, such as at "/argument/0", have another place and keep their own wording.
    for (size_t i = before; i < m_errors.size(); ++i) {
        ContentError& e = m_errors[i];
        // Loading an asset argument can append errors of other files to the same list; the file
        // comparison leaves those untouched.
        if (e.file == m_file && e.where == written) {
            e.problem =
                "the argument of " + operation.name + " must be " + expected + ": " + e.problem;
        }
    }
    // Drops the half-read value, so the caller is left with an empty argument after a failure.
    out = OperationArgument();
    return false;
}

// =================================================================================================
// [SECTION] values by type

bool LoadContext::ReadValue(const json& v, const ValueType& type, void* out,
                            const std::string& where) {
    return ReadValue(v, type, out, JsonPointer(where));
}

// Central dispatch from a field's type to the matching JSON form. out must point to a constructed
// object of exactly the type described, since each case casts it without a check. Lists and
// records recurse with a longer place. False means at least one error was reported; out may then
// be partly written.
bool LoadContext::ReadValue(const json& v, const ValueType& type, void* out,
                            const JsonPointer& where) {
    // Returns false after reporting, so a case can report a mismatch and leave in one statement.
    auto wrong = [&](const std::string& expected) {
        Error(where, "expected " + expected + ", found " + JsonKindOf(v));
        return false;
    };
    switch (type.kind) {
        case ValueKind::Bool:
            if (!v.is_boolean()) {
                return wrong("true or false");
            }
            *static_cast<bool*>(out) = v.get<bool>();
            return true;
        case ValueKind::Int:
        case ValueKind::Int64: {
            // True for signed and unsigned integers but not for 3.0, which the parser holds as a
            // float; such a literal is refused rather than rounded.
            if (!v.is_number_integer()) {
                return wrong("an integer");
            }
            if (type.kind == ValueKind::Int) {
                // Unsigned values are compared as unsigned: read as int64_t first,
                // 18446744073709551615 would turn into -1 and pass the range test.
                if (v.is_number_unsigned()
                        ? v.get<uint64_t>() > 0x7fffffffu
                        : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                           v.get<int64_t>() > std::numeric_limits<int32_t>::max())) {
                    Error(where, "integer " + v.dump() + " is out of range");
                    return false;
                }
                *static_cast<int32_t*>(out) = static_cast<int32_t>(v.get<int64_t>());
            } else {
                // A signed value always fits, so just the unsigned form can exceed the limit, from
                // 9223372036854775808 upwards.
                if (v.is_number_unsigned() && v.get<uint64_t>() > 0x7fffffffffffffffull) {
                    Error(where, "integer " + v.dump() + " is out of range");
                    return false;
                }
                *static_cast<int64_t*>(out) = v.get<int64_t>();
            }
            return true;
        }
        case ValueKind::Float:
            if (!v.is_number()) {
                return wrong("a number");
            }
            *static_cast<float*>(out) = v.get<float>();
            // A literal such as 1e39 is a valid double that turns infinite as a float, so the test
            // looks at the narrowed result.
            if (!std::isfinite(*static_cast<float*>(out))) {
                Error(where, "number " + v.dump() + " is out of range");
                return false;
            }
            return true;
        case ValueKind::String:
            if (!v.is_string()) {
                return wrong("a string");
            }
            *static_cast<std::string*>(out) = v.get<std::string>();
            return true;
        case ValueKind::Enum: {
            const EnumType& e = *type.enumType;
            // An empty name marks an enumeration type that was referred to but never registered.
            // Reporting that here is clearer than calling every member name unknown.
            if (e.name.empty()) {
                Error(where, "the field's enumeration type is not registered");
                return false;
            }
            if (!v.is_string()) {
                return wrong("a member name of " + e.name);
            }
            const auto* m = e.FindByName(v.get<std::string>());
            if (!m) {
                // Lists the accepted names, separated by commas, so the author can correct the
                // content from the message alone.
                std::string names;
                for (const auto& [n, value] : e.members) {
                    names += names.empty() ? n : ", " + n;
                }
                Error(where, "'" + v.get<std::string>() + "' is not a member of " + e.name +
                                 " (one of: " + names + ")");
                return false;
            }
            // Goes through the type's own setter, because this code does not know how wide the
            // enumeration is in memory.
            type.setEnum(out, m->second);
            return true;
        }
        case ValueKind::Vector2: {
            float f[2];
            if (!ReadFloats(v, f, 2, 2)) {
                return wrong("[x, y]");
            }
            *static_cast<Vector2*>(out) = {f[0], f[1]};
            return true;
        }
        case ValueKind::Vector3: {
            float f[3];
            if (!ReadFloats(v, f, 3, 3)) {
                return wrong("[x, y, z]");
            }
            *static_cast<Vector3*>(out) = {f[0], f[1], f[2]};
            return true;
        }
        case ValueKind::Quaternion: {
            float f[3];
            // Content gives three angles in degrees, not four quaternion components; an array of
            // four is refused by the count.
            if (!ReadFloats(v, f, 3, 3)) {
                return wrong("Euler angles [x, y, z] in degrees");
            }
            *static_cast<Quaternion*>(out) = Quaternion::Euler(f[0], f[1], f[2]);
            return true;
        }
        case ValueKind::Color: {
            if (v.is_string()) {
                if (!ParseHexColor(v.get<std::string>(), *static_cast<Color*>(out))) {
                    Error(where,
                          "'" + v.get<std::string>() + "' is not a colour (#RRGGBB or #RRGGBBAA)");
                    return false;
                }
                return true;
            }
            // Alpha is preset to opaque, and ReadFloats leaves it alone when three numbers are
            // given. Unlike the hex form, the components are taken as written, without a limit to
            // the range 0 to 1.
            float f[4] = {0, 0, 0, 1};
            if (!ReadFloats(v, f, 3, 4)) {
                return wrong("[r, g, b] or [r, g, b, a] or \"#RRGGBB\"");
            }
            *static_cast<Color*>(out) = {f[0], f[1], f[2], f[3]};
            return true;
        }
        case ValueKind::Curve: {
            // [[time, value], ...] with automatic tangents, or keys written out in full.
            if (!v.is_array()) {
                return wrong("a list of keys");
            }
            // The two ways of writing a key are collected apart, since each leads to a different
            // constructor and a mixture has to be noticed.
            std::vector<std::pair<float, float>> points;
            std::vector<Keyframe> keys;
            for (size_t i = 0; i < v.size(); ++i) {
                const json& k = v[i];
                const JsonPointer at = where.Child(i);
                float f[2];
                // Tried first and silent on failure, so an object can still be accepted by the
                // next branch and a bad pair ends in the message that shows both forms.
                if (ReadFloats(k, f, 2, 2)) {
                    points.emplace_back(f[0], f[1]);
                } else if (k.is_object()) {
                    // Members the object leaves out keep the defaults of Keyframe.
                    Keyframe key;
                    for (auto it = k.begin(); it != k.end(); ++it) {
                        float* dst = it.key() == "time"         ? &key.time
                                     : it.key() == "value"      ? &key.value
                                     : it.key() == "inTangent"  ? &key.inTangent
                                     : it.key() == "outTangent" ? &key.outTangent
                                                                : nullptr;
                        // Unlike lists and events, a curve stops at its first bad key; out has not
                        // been touched yet, so the old curve remains.
                        if (!dst) {
                            Error(at.Child(it.key()), "unknown key field '" + it.key() + "'");
                            return false;
                        }
                        if (!it.value().is_number()) {
                            Error(at.Child(it.key()),
                                  "expected a number, found " + JsonKindOf(it.value()));
                            return false;
                        }
                        *dst = it.value().get<float>();
                    }
                    keys.push_back(key);
                } else {
                    Error(at,
                          "expected [time, value] or {\"time\", \"value\", \"inTangent\", "
                          "\"outTangent\"}, found " +
                              JsonKindOf(k));
                    return false;
                }
            }
            // A mixture could not be rebuilt: the two vectors no longer tell how pairs and objects
            // were interleaved.
            if (!points.empty() && !keys.empty()) {
                Error(where, "write every key of a curve the same way");
                return false;
            }
            *static_cast<AnimationCurve*>(out) =
                keys.empty() ? AnimationCurve::Smooth(points) : AnimationCurve(keys);
            return true;
        }
        case ValueKind::List: {
            if (!v.is_array()) {
                return wrong("a list");
            }
            // A list is read whole: every entry starts from its defaults, so an instance's
            // list replaces the template's entries instead of writing into them.
            type.listResize(out, 0);
            // Shrinking to zero first is what discards the old entries. With three records in a
            // template and two in the instance, a plain resize to two would keep the first two,
            // and members the instance omits would show the template's values.
            type.listResize(out, v.size());
            bool ok = true;
            for (size_t i = 0; i < v.size(); ++i) {
                // Reads on after a bad entry so that each one gets its own error, with its index
                // in the place.
                ok = ReadValue(v[i], *type.element, type.listAt(out, i), where.Child(i)) && ok;
            }
            return ok;
        }
        case ValueKind::Record: {
            const RecordType& r = *type.record;
            if (r.name.empty()) {
                Error(where, "the field's record type is not registered");
                return false;
            }
            // A record is read member by member into the existing value, so members not named in
            // the JSON stay as they are.
            return ReadMembers(v, r.members, out, where);
        }
        case ValueKind::ObjectRef: {
            // An explicit null clears the reference, which differs from leaving the key out: that
            // keeps the value already there.
            if (v.is_null()) {
                type.assignRef(out, nullptr);
                return true;
            }
            if (!v.is_string()) {
                return wrong("the path of an object in this file, or null");
            }
            // Paths have a meaning just where a resolver is set; null is accepted before this test
            // because it needs none.
            if (!m_resolver) {
                Error(where, "references to objects are only possible inside a scene or template");
                return false;
            }
            std::string problem;
            GameObject* go = m_resolver(v.get<std::string>(), problem);
            if (!go) {
                Error(where, problem);
                return false;
            }
            // The object exists, but assignRef can still refuse it when it lacks what the field
            // refers to, such as a component of the target type.
            if (!type.assignRef(out, go)) {
                Error(where, "'" + v.get<std::string>() + "' has no " + type.refTarget);
                return false;
            }
            return true;
        }
        case ValueKind::AssetRef: {
            if (v.is_null()) {
                type.assignAsset(out, nullptr);
                return true;
            }
            if (!v.is_string()) {
                return wrong("the content path of an asset, or null");
            }
            const AssetType& expected = *type.assetType();
            // Load receives the same error list, so the reason inside the asset's own file is
            // recorded first and the error below adds which field asked for it.
            auto asset = m_cache.Load(v.get<std::string>(), expected, m_errors);
            if (!asset) {
                Error(where, "cannot load " + expected.Name() + " '" + v.get<std::string>() + "'");
                return false;
            }
            // A second check, made by the field's type on the loaded asset, before the reference
            // counts as set.
            if (!type.assignAsset(out, asset)) {
                Error(where, "'" + v.get<std::string>() + "' is not a " + expected.Name());
                return false;
            }
            return true;
        }
        case ValueKind::Event: {
            if (!v.is_array()) {
                return wrong(
                    "a list of {\"target\", \"component\", \"operation\"[, \"argument\"]}");
            }
            Event& event = *static_cast<Event*>(out);
            // Bindings are replaced as a whole, as with lists, so an instance's event does not add
            // to the template's.
            event.bindings.clear();
            bool ok = true;
            for (size_t i = 0; i < v.size(); ++i) {
                const json& b = v[i];
                const JsonPointer at = where.Child(i);
                if (!b.is_object()) {
                    Error(at, "expected {\"target\", \"component\", \"operation\"}, found " +
                                  JsonKindOf(b));
                    ok = false;
                    continue;
                }
                // A misspelt key fails the load but does not end this entry, so problems with its
                // target or operation are reported in the same run.
                for (auto it = b.begin(); it != b.end(); ++it) {
                    if (it.key() != "target" && it.key() != "component" &&
                        it.key() != "operation" && it.key() != "argument") {
                        Error(at.Child(it.key()), "unknown key '" + it.key() + "'");
                        ok = false;
                    }
                }
                // Needs both presence and type; a missing key and a number give the same message,
                // placed at the key.
                auto text = [&](const char* key, std::string& dst) {
                    if (!b.contains(key) || !b[key].is_string()) {
                        Error(at.Child(key), std::string("expected a string for \"") + key + "\"");
                        return false;
                    }
                    dst = b[key].get<std::string>();
                    return true;
                };
                std::string target, component, operation;
                // The || stops at the first missing string, so an entry reports one of these at a
                // time.
                if (!text("target", target) || !text("component", component) ||
                    !text("operation", operation)) {
                    ok = false;
                    continue;
                }
                if (!m_resolver) {
                    Error(at, "operations can only be bound inside a scene or template");
                    ok = false;
                    continue;
                }
                std::string problem;
                // The steps from here depend on each other: the object, then the component type,
                // then that component on the object, then the operation among the type's members.
                // Each failure points to the key that caused it and skips just this binding.
                GameObject* go = m_resolver(target, problem);
                if (!go) {
                    Error(at.Child("target"), problem);
                    ok = false;
                    continue;
                }
                const ComponentType* ct = TypeRegistry::Get().FindComponent(component);
                if (!ct) {
                    Error(at.Child("component"), "unknown component type '" + component + "'");
                    ok = false;
                    continue;
                }
                // Tested at load time, so a binding to a component the object lacks is reported
                // with its place in the content.
                if (!go->GetComponentOfType(*ct)) {
                    Error(at.Child("component"), "'" + target + "' has no " + component);
                    ok = false;
                    continue;
                }
                const OperationInfo* op = ct->Members().FindOperation(operation);
                if (!op) {
                    Error(at.Child("operation"),
                          component + " has no operation '" + operation + "'");
                    ok = false;
                    continue;
                }
                // Keeps the object, the component type and the operation, not the component found
                // above.
                OperationBinding binding{Ref<GameObject>(go), ct, op};
                // The argument comes last because its expected type is known once the operation
                // has been found.
                if (!ReadArgument(b, *op, binding.argument, at)) {
                    ok = false;
                    continue;
                }
                // Appended after all lookups and the argument have succeeded, so the event never
                // holds a half-filled binding.
                event.bindings.push_back(std::move(binding));
            }
            return ok;
        }
    }
    // Every case above returns, so this is reached just by a kind the switch does not handle. A
    // new ValueKind ends here with an error until it gets a case.
    Error(where, "unsupported field type");
    return false;
}

}  // namespace engine
