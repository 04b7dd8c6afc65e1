/*
 * Holds the tag, layer, scene and free-form settings and answers lookups by name or index. A new
 * object starts with built-in tags and layers, which later calls extend or rename. Unknown names
 * and bad indexes give -1, an empty string or the caller's fallback instead of an error. The
 * LayerMask functions run the same lookups on the current runtime's settings.
 */
#include "engine/core/ProjectSettings.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace engine {

ProjectSettings::ProjectSettings() {
    m_tags = {"Untagged",   "Respawn", "Finish",        "EditorOnly",
              "MainCamera", "Player",  "GameController"};
    // Slot 3 and those from 6 up stay empty, which marks them as unnamed.
    m_layers[0] = "Default";
    m_layers[1] = "TransparentFX";
    m_layers[2] = "Ignore Raycast";
    m_layers[4] = "Water";
    m_layers[5] = "UI";
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(m_tags.begin(), m_tags.end(), tag) != m_tags.end();
}

void ProjectSettings::AddTag(std::string tag) {
    if (!HasTag(tag)) {
        m_tags.push_back(std::move(tag));
    }
}

int ProjectSettings::LayerFromName(std::string_view name) const {
    // Without this check an empty name would match the first unnamed slot, 3 by default.
    if (name.empty()) {
        return -1;
    }
    for (int i = 0; i < kLayerCount; ++i) {
        if (m_layers[static_cast<size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string& ProjectSettings::LayerName(int layer) const {
    // Returned by reference, so it has to outlive the call.
    static const std::string empty;
    if (layer < 0 || layer >= kLayerCount) {
        return empty;
    }
    return m_layers[static_cast<size_t>(layer)];
}

void ProjectSettings::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount) {
        m_layers[static_cast<size_t>(layer)] = std::move(name);
    }
}

std::string ProjectSettings::SceneNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    // "Scenes/Home" gives "Home"; a path without a slash is returned whole.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

int ProjectSettings::SceneIndexOf(std::string_view name) const {
    for (size_t i = 0; i < scenes.size(); ++i) {
        // Accepts the short name or the full path. When two scenes share a short name, the lower
        // build index wins.
        if (SceneNameOf(scenes[i]) == name || scenes[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string ProjectSettings::Value(std::string_view key, std::string_view fallback) const {
    auto it = values.find(key);
    return it != values.end() ? it->second : std::string(fallback);
}

int LayerMask::NameToLayer(std::string_view name) {
    return Runtime::Current().Settings().LayerFromName(name);
}

std::string LayerMask::LayerToName(int layer) {
    return Runtime::Current().Settings().LayerName(layer);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer >= 0) {
            // With the built-in layers, "Water" (4) and "UI" (5) give 16 | 32 = 48.
            mask |= 1 << layer;
        }
    }
    return mask;
}

}  // namespace engine
