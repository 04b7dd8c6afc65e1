/*
 * Reads a settings file into a ProjectSettings, checking each section on its own. An unreadable
 * file or one of the wrong kind ends the load before `out` is touched. After that, a bad entry is
 * reported with its place and skipped while the rest is still applied, so one run can report
 * several problems. A false result can therefore leave `out` partly updated.
 */
#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/Runtime.h"

namespace engine {

using nlohmann::json;

bool LoadProjectSettings(const std::filesystem::path& file, ProjectSettings& out,
                         std::vector<ContentError>& errors) {
    // `errors` may already hold entries from the caller, so success is judged by whether the list
    // grew, not by whether it is empty.
    const size_t before = errors.size();
    const std::string name = file.string();
    auto error = [&](const std::string& where, std::string problem) {
        errors.push_back({name, where, std::move(problem)});
    };
    json doc;
    if (std::optional<JsonReadProblem> problem = JsonReader::ReadFile(file, doc)) {
        error(problem->where, std::move(problem->problem));
        return false;
    }
    // The object test comes first because value() throws on any other JSON type.
    if (!doc.is_object() || doc.value("kind", std::string()) != "Settings") {
        error("/kind", "expected a file of kind \"Settings\"");
        return false;
    }
    // Copies one optional string setting. A missing key keeps the value `out` already has; an
    // empty or non-string one is an error and also keeps it.
    auto text = [&](const char* key, std::string& dst) {
        if (!doc.contains(key)) {
            return;
        }
        if (!doc[key].is_string() || doc[key].get<std::string>().empty()) {
            error(std::string("/") + key, "expected a non-empty string");
            return;
        }
        dst = doc[key].get<std::string>();
    };
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // Must list each key read below: a section added there but not here would be applied and
        // still reported as unknown, failing the load.
        static const char* known[] = {"kind",    "productName", "packageIdentifier",
                                      "version", "scenes",      "tags",
                                      "layers",  "values"};
        bool ok = false;
        for (const char* k : known) {
            ok = ok || it.key() == k;
        }
        if (!ok) {
            error("/" + it.key(), "unknown key '" + it.key() + "'");
        }
    }
    text("productName", out.productName);
    text("packageIdentifier", out.packageIdentifier);
    text("version", out.version);
    if (doc.contains("scenes")) {
        const json& scenes = doc["scenes"];
        if (!scenes.is_array()) {
            error("/scenes", "expected a list of scene paths");
        } else {
            // The file's list replaces the earlier one, unlike tags and values, which add to what
            // is there.
            out.scenes.clear();
            for (size_t i = 0; i < scenes.size(); ++i) {
                std::string why;
                // `why` stays empty for a non-string, since the path check is then never reached,
                // and the general message is used.
                if (!scenes[i].is_string() ||
                    !ResourceCache::IsValidPath(scenes[i].get<std::string>(), why)) {
                    error("/scenes/" + std::to_string(i),
                          why.empty() ? "expected a scene path" : why);
                    // Skipping closes the gap: if entry 1 of three is bad, entry 2 gets build
                    // index 1, while error places keep counting by the file.
                    continue;
                }
                out.scenes.push_back(scenes[i].get<std::string>());
            }
        }
    }
    if (doc.contains("tags")) {
        const json& tags = doc["tags"];
        if (!tags.is_array()) {
            error("/tags", "expected a list of tag names");
        } else {
            for (size_t i = 0; i < tags.size(); ++i) {
                if (!tags[i].is_string() || tags[i].get<std::string>().empty()) {
                    error("/tags/" + std::to_string(i), "expected a tag name");
                    continue;
                }
                // Repeats, including the built-in tags, are dropped by AddTag.
                out.AddTag(tags[i].get<std::string>());
            }
        }
    }
    if (doc.contains("layers")) {
        const json& layers = doc["layers"];
        if (!layers.is_object()) {
            error("/layers", "expected {\"<layer name>\": <index 0 to 31>}");
        } else {
            for (auto it = layers.begin(); it != layers.end(); ++it) {
                const json& v = it.value();
                if (!v.is_number_integer() || v.get<int>() < 0 ||
                    v.get<int>() >= ProjectSettings::kLayerCount) {
                    error("/layers/" + it.key(), "expected a layer index from 0 to 31");
                    continue;
                }
                // The name is the key and the slot is the value, so {"Enemies": 8} names layer 8,
                // and using a built-in slot renames it. If two names claim one slot, the one
                // visited last stays.
                out.SetLayerName(v.get<int>(), it.key());
            }
        }
    }
    if (doc.contains("values")) {
        const json& values = doc["values"];
        if (!values.is_object()) {
            error("/values", "expected {\"<setting>\": \"<text>\"}");
        } else {
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (!it.value().is_string()) {
                    error("/values/" + it.key(), "expected a string");
                    continue;
                }
                // Overwrites a setting of the same name and leaves the others in place.
                out.values[it.key()] = it.value().get<std::string>();
            }
        }
    }
    return errors.size() == before;
}

}  // namespace engine
