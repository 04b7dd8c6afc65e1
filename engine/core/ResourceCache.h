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
//
// A file that fails by itself (not because a file it refers to failed) is remembered with a
// digest of its bytes: until it changes it is not loaded again, so its problems are reported
// once however many files refer to it.
class ResourceCache {
public:
    // Files that refer to files (a scene to a template to a record) form a chain at most this
    // long; a longer one is refused where it goes past, before the stack of loads runs out.
    static constexpr size_t kMaxLoadDepth = 64;

    // Reads a non-JSON content file (a .wav clip, say) into an asset.
    using FileLoader =
        std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, LoadContext& ctx)>;

    ResourceCache(std::filesystem::path contentDir, const ProjectSettings& settings);
    ~ResourceCache();

    // The cached asset, or the freshly loaded one; null with `errors` filled when it fails,
    // except for a file that failed before: its problems were given then.
    std::shared_ptr<Asset> Load(std::string_view path, const AssetType& expected,
                                std::vector<ContentError>& errors);
    // Whether `path` was loaded and failed (and has not been loaded again since).
    bool HasFailed(std::string_view path) const { return m_failed.count(path) > 0; }
    // As Load, with the problems written to the log as errors.
    std::shared_ptr<Asset> LoadLogged(std::string_view path, const AssetType& expected);

    // An asset that exists without a file (the primitive meshes, say).
    void AddBuiltin(std::string path, std::shared_ptr<Asset> asset);
    // Drops cached assets nobody else holds; returns how many went.
    size_t UnloadUnused();
    size_t CachedCount() const { return m_cache.size(); }
    // Content files loaded from the folder so far (read and made into an asset, or failed at
    // it), each time one was.
    size_t FilesLoaded() const { return m_filesLoaded; }

    const std::filesystem::path& ContentDir() const { return m_contentDir; }
    const ProjectSettings& Settings() const { return m_settings; }
    // The file behind a content path, or the reason there is none.
    std::optional<std::filesystem::path> Locate(std::string_view path, std::string& error) const;
    // Every content path under the content folder that some loader reads, sorted.
    std::vector<std::string> ListContent() const;

    // Process-wide: content file extensions besides ".json" and their readers.
    static void RegisterFileLoader(std::string extension, FileLoader loader);

    // Reads a JSON file; false with `error` set when it is missing or malformed (the place in
    // front of the problem when there is one). JsonReader gives the two apart.
    static bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out,
                             std::string& error);
    // Whether a content path is well formed (relative, no "..", no empty parts).
    static bool IsValidPath(std::string_view path, std::string& error);

private:
    std::shared_ptr<Asset> LoadUncounted(std::string_view path, const AssetType& expected,
                                         std::vector<ContentError>& errors);
    // `digest` tells the bytes read apart (0 when the loader of the file read them itself).
    std::shared_ptr<Asset> LoadFile(const std::filesystem::path& file, std::string_view path,
                                    std::vector<ContentError>& errors, size_t& digest);

    std::filesystem::path m_contentDir;
    const ProjectSettings& m_settings;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> m_cache;
    std::set<std::string, std::less<>> m_builtin;
    std::set<std::string, std::less<>> m_loading;
    // Files that failed, with the digest of their bytes then.
    std::map<std::string, size_t, std::less<>> m_failed;
    // Loads that gave nothing, so far: a load during which this grew failed (perhaps only) for
    // what it refers to, or for where it was reached from, and is not remembered as failed.
    size_t m_loadsFailed = 0;
    size_t m_filesLoaded = 0;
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
