/*
 * Turns the project's string values into typed physics settings. FromProject starts from the
 * defaults, walks the project's values and hands those under the physics prefix to a parser for
 * their type. The parsers write their result only once the whole text has proved good, so a failed
 * parse adds an error and the default stands.
 */
#include "engine/physics/PhysicsSettings.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/core/ProjectSettings.h"

namespace engine {

namespace {

constexpr std::string_view kPrefix = "physics.";

bool ParseBool(const std::string& text, bool& out) {
    // The match is exact: "True", "1" or " true" is refused and leaves `out` untouched.
    if (text == "true") {
        out = true;
        return true;
    }
    if (text == "false") {
        out = false;
        return true;
    }
    return false;
}

// Three finite numbers separated by spaces.
bool ParseVector(const std::string& text, Vector3& out) {
    const char* p = text.c_str();
    float v[3];
    for (float& f : v) {
        char* end = nullptr;
        const double d = std::strtod(p, &end);
        // strtod skips leading blanks itself and leaves `end` at `p` when it finds no number, so
        // "0 -9.81" fails on the third pass. It also reads "inf" and "nan", which isfinite
        // refuses.
        if (end == p || !std::isfinite(d)) {
            return false;
        }
        f = static_cast<float>(d);
        p = end;
    }
    while (*p == ' ') {
        ++p;
    }
    // Only spaces may follow the third number, so "0 -9.81 0 5" is refused.
    if (*p != '\0') {
        return false;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

}  // namespace

PhysicsSettings PhysicsSettings::FromProject(const ProjectSettings& project,
                                             const std::string& file,
                                             std::vector<ContentError>& errors) {
    PhysicsSettings s;
    for (const auto& [key, value] : project.values) {
        // A key shorter than the prefix compares unequal too. Keys outside the prefix are passed
        // over without an error.
        if (key.compare(0, kPrefix.size(), kPrefix) != 0) {
            continue;
        }
        const std::string where = "/values/" + key;
        const std::string name = key.substr(kPrefix.size());
        if (name == "gravity") {
            if (!ParseVector(value, s.gravity)) {
                errors.push_back({file, where, "expected three numbers, e.g. \"0 -9.81 0\""});
            }
        } else if (name == "queriesHitTriggers" || name == "autoSyncTransforms") {
            bool& target =
                name == "queriesHitTriggers" ? s.queriesHitTriggers : s.autoSyncTransforms;
            if (!ParseBool(value, target)) {
                errors.push_back({file, where, "expected \"true\" or \"false\""});
            }
        } else {
            errors.push_back({file, where,
                              "unknown physics setting '" + name +
                                  "' (one of: gravity, queriesHitTriggers, autoSyncTransforms)"});
        }
    }
    return s;
}

}  // namespace engine
