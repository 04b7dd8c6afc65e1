#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/LoadContext.h"

namespace engine {

class ProjectSettings;

// Loads assets from the content folder by path ("Prefabs/Level3" is content/Prefabs/Level3.json)
// and keeps them until they are released as unused. A load never throws: problems come back as
// ContentErrors naming the file, the place inside it and the problem.
class ResourceCache {
public:
    // Reads a non-JSON content file (a .wav clip, say) into an asset.
    using FileLoader =
        std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, LoadContext& ctx)>;

    ResourceCache(std::filesystem::path contentDir, const ProjectSettings& settings);
    ~ResourceCache();

    // The cached asset, or the freshly loaded one; null with `errors` filled when it fails.
    std::shared_ptr<Asset> Load(std::string_view path, const AssetType& expected,
                                std::vector<ContentError>& errors);
    // As Load, with the problems written to the log as errors.
    std::shared_ptr<Asset> LoadLogged(std::string_view path, const AssetType& expected);

    // An asset that exists without a file (the primitive meshes, say).
    void AddBuiltin(std::string path, std::shared_ptr<Asset> asset);
    // Drops cached assets nobody else holds; returns how many went.
    size_t UnloadUnused();
    size_t CachedCount() const { return m_cache.size(); }

    const std::filesystem::path& ContentDir() const { return m_contentDir; }
    const ProjectSettings& Settings() const { return m_settings; }
    // The file behind a content path, or the reason there is none.
    std::optional<std::filesystem::path> Locate(std::string_view path, std::string& error) const;
    // Every content path under the content folder that some loader reads, sorted.
    std::vector<std::string> ListContent() const;

    // Process-wide: content file extensions besides ".json" and their readers.
    static void RegisterFileLoader(std::string extension, FileLoader loader);

    // Reads a JSON file; false with `error` set when it is missing or malformed.
    static bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out,
                             std::string& error);
    // Whether a content path is well formed (relative, no "..", no empty parts).
    static bool IsValidPath(std::string_view path, std::string& error);

private:
    std::shared_ptr<Asset> LoadFile(const std::filesystem::path& file, std::string_view path,
                                    std::vector<ContentError>& errors);

    std::filesystem::path m_contentDir;
    const ProjectSettings& m_settings;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> m_cache;
    std::set<std::string, std::less<>> m_builtin;
    std::set<std::string, std::less<>> m_loading;
};

// Static access to the current runtime's resources.
class Resources {
public:
    // Null (and the problem logged) when the asset is missing, broken or of another type.
    template <typename T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(path, AssetType::Of<T>()));
    }
    static std::shared_ptr<Asset> LoadAsset(std::string_view path, const AssetType& type);
    static size_t UnloadUnusedAssets();
    // Nothing is downloaded at run time, so there is never anything to clear; kept so callers
    // can make the call the platform offers.
    static bool ClearDownloadCache();
};

}  // namespace engine
