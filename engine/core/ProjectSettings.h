#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the content's settings file declares about the product: its names, the scene build
// list, tags, layers and free-form settings (web addresses, service identifiers).
class ProjectSettings {
public:
    static constexpr int kLayerCount = 32;

    ProjectSettings();

    std::string productName = "Product";
    std::string packageIdentifier = "com.example.product";
    std::string version = "0.1";
    // Content paths of the scenes, by build index ("Scenes/Home").
    std::vector<std::string> scenes;
    std::map<std::string, std::string, std::less<>> values;

    // Valid until AddTag.
    const std::vector<std::string>& Tags() const { return m_tags; }
    bool HasTag(std::string_view tag) const;
    void AddTag(std::string tag);

    // -1 for an unknown name.
    int LayerFromName(std::string_view name) const;
    // Empty for an unnamed layer or an index out of range.
    const std::string& LayerName(int layer) const;
    void SetLayerName(int layer, std::string name);

    // Scene name of a build index: the last part of its path.
    static std::string SceneNameOf(std::string_view path);
    // -1 when no scene of the build list has this name.
    int SceneIndexOf(std::string_view name) const;

    // A free-form setting, or `fallback` when absent.
    std::string Value(std::string_view key, std::string_view fallback = {}) const;

private:
    std::vector<std::string> m_tags;
    std::array<std::string, kLayerCount> m_layers;
};

// Layer masks by layer name, through the current runtime's settings.
struct LayerMask {
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
