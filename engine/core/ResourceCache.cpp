/*
 * Loads assets by content path and shares them through a cache, so a path gives the same object
 * while it stays cached. A load tries the cache, finds the file, passes over failures already
 * known, and then runs LoadFile, which chooses a loader by extension or by the document's "kind".
 * Files can refer to other files, so loads nest, and m_loading holds the paths in progress.
 * Problems are appended to the caller's list, and an asset whose load added one is not cached.
 */
#include "engine/core/ResourceCache.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/core/Runtime.h"
#include "engine/core/TextExcerpt.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Shared by all caches and built on first use, so a loader can be registered before a cache
// exists.
std::map<std::string, ResourceCache::FileLoader, std::less<>>& FileLoaders() {
    static std::map<std::string, ResourceCache::FileLoader, std::less<>> loaders;
    return loaders;
}

// Tells a changed file from the one that failed, within this run; 0 stands for a file that
// cannot be read.
size_t DigestOf(const FileContents& read) {
    return read ? std::hash<std::string_view>()(read.bytes) : 0;
}

// For 'ui/icons/star' this gives 'star'; a path without a slash comes back whole.
std::string LastPart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

ResourceCache::ResourceCache(fs::path contentDir, const ProjectSettings& settings)
    : m_contentDir(std::move(contentDir)), m_settings(settings) {}

ResourceCache::~ResourceCache() = default;

void ResourceCache::RegisterFileLoader(std::string extension, FileLoader loader) {
    FileLoaders()[std::move(extension)] = std::move(loader);
}

// Refuses absolute paths, backslashes, colons and dot parts, so that no part names a parent
// directory and the path used as the cache key has one spelling. The error is written only on
// failure.
bool ResourceCache::IsValidPath(std::string_view path, std::string& error) {
    if (path.empty()) {
        error = "an empty content path";
        return false;
    }
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        error = "content path '" + std::string(path) + "' must be relative, with '/' between parts";
        return false;
    }
    size_t start = 0;
    // The comparison includes the end so that a trailing slash is caught: for 'a/' the second
    // round starts at 2, the size, and finds an empty part.
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            error = "content path '" + std::string(path) + "' has an empty, '.' or '..' part";
            return false;
        }
        start = slash + 1;
    }
    return true;
}

std::optional<fs::path> ResourceCache::Locate(std::string_view path, std::string& error) const {
    if (!IsValidPath(path, error)) {
        return std::nullopt;
    }
    std::string tried;
    // JSON is tried first, so it wins when several files share a path; the registered extensions
    // follow in the map's sorted order.
    std::vector<std::string> extensions{".json"};
    for (const auto& [ext, loader] : FileLoaders()) {
        extensions.push_back(ext);
    }
    for (const std::string& ext : extensions) {
        // The extension is appended as text, so a path such as 'v1.2' keeps its '.2'.
        fs::path file = m_contentDir / (std::string(path) + ext);
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) {
            return file;
        }
        tried += tried.empty() ? ext : ", " + ext;
    }
    error = "no content file for '" + std::string(path) + "' (looked for " + tried + " in " +
            m_contentDir.string() + ")";
    return std::nullopt;
}

bool ResourceCache::ReadJsonFile(const fs::path& file, json& out, std::string& error) {
    if (std::optional<JsonReadProblem> problem = JsonReader::ReadFile(file, out)) {
        error =
            problem->where.empty() ? problem->problem : problem->where + ": " + problem->problem;
        return false;
    }
    return true;
}

// Counts each failed call that comes through here. LoadUncounted compares the count before and
// after LoadFile to learn whether another load failed inside it.
std::shared_ptr<Asset> ResourceCache::Load(std::string_view path, const AssetType& expected,
                                           std::vector<ContentError>& errors) {
    std::shared_ptr<Asset> asset = LoadUncounted(path, expected, errors);
    if (!asset) {
        ++m_loadsFailed;
    }
    return asset;
}

std::shared_ptr<Asset> ResourceCache::LoadUncounted(std::string_view path,
                                                    const AssetType& expected,
                                                    std::vector<ContentError>& errors) {
    if (auto it = m_cache.find(path); it != m_cache.end()) {
        // A hit of the wrong kind fails this call but leaves the entry cached for callers that
        // want that kind.
        if (!expected.IsInstance(*it->second)) {
            errors.push_back({std::string(path), "",
                              "expected a " + expected.Name() + ", but '" + std::string(path) +
                                  "' is another kind"});
            return nullptr;
        }
        return it->second;
    }
    std::string error;
    auto file = Locate(path, error);
    if (!file) {
        errors.push_back({m_contentDir.string(), "", ShortenedMiddle(error)});
        return nullptr;
    }
    // A known failure returns null without adding an error, which LoadLogged allows for. The file
    // is read again just to compare digests; if it differs, the record is dropped and a normal
    // load follows.
    if (auto failed = m_failed.find(path); failed != m_failed.end()) {
        // Unchanged, it would fail the same way; its problems were given when it was loaded.
        if (DigestOf(ReadFile(*file)) == failed->second) {
            return nullptr;
        }
        m_failed.erase(failed);
    }
    // If 'a' refers to 'b' and 'b' to 'a', the second request for 'a' arrives while it is still
    // loading and not yet cached. Without this test the two would recurse without end.
    if (m_loading.count(path)) {
        errors.push_back({file->string(), "", "'" + ShortenedMiddle(path) + "' contains itself"});
        return nullptr;
    }
    // Bounds the recursion, and so the stack, for long chains that never repeat a path.
    if (m_loading.size() >= kMaxLoadDepth) {
        errors.push_back({file->string(), "",
                          "content files refer to each other more than " +
                              std::to_string(kMaxLoadDepth) + " deep before this one"});
        return nullptr;
    }
    m_loading.emplace(path);
    const size_t before = errors.size();
    const size_t failedBefore = m_loadsFailed;
    size_t digest = 0;
    std::shared_ptr<Asset> asset = LoadFile(*file, path, errors, digest);
    m_loading.erase(m_loading.find(path));
    // One new error is enough to reject an asset that was created, so a partly filled one is
    // neither returned nor cached.
    if (!asset || errors.size() != before) {
        // When a nested load failed, the cause may lie in the other file. Recording this one would
        // keep refusing it after the other was mended, because its own digest would not have
        // changed.
        if (m_loadsFailed == failedBefore) {
            // The digest is still 0 when an extension's loader handled the file, so it is worked
            // out here.
            m_failed.emplace(std::string(path), digest ? digest : DigestOf(ReadFile(*file)));
        }
        return nullptr;
    }
    asset->SetName(LastPart(path));
    asset->SetPath(std::string(path));
    // Kept even when the caller wanted another kind: the next caller need not read it again.
    m_cache.emplace(std::string(path), asset);
    if (!expected.IsInstance(*asset)) {
        errors.push_back({file->string(), "/kind",
                          "expected a " + expected.Name() + ", found another kind of asset"});
        return nullptr;
    }
    return asset;
}

// Reports problems through the context and returns null on failure. The digest is set only for
// JSON files, before parsing, so it describes the very bytes that were parsed.
std::shared_ptr<Asset> ResourceCache::LoadFile(const fs::path& file, std::string_view path,
                                               std::vector<ContentError>& errors, size_t& digest) {
    ++m_filesLoaded;
    LoadContext ctx(*this, file.string(), std::string(path), errors);
    const std::string ext = file.extension().string();
    if (ext != ".json") {
        auto it = FileLoaders().find(ext);
        return it != FileLoaders().end() ? it->second(file, ctx) : nullptr;
    }
    json doc;
    {
        // The bytes go once parsed; the loads of what the file refers to do not hold them.
        const FileContents read = ReadFile(file);
        digest = DigestOf(read);
        if (!read) {
            ctx.Error("", read.Problem());
            return nullptr;
        }
        if (std::optional<JsonReadProblem> problem = JsonReader::Parse(read.bytes, doc)) {
            ctx.Error(problem->where, std::move(problem->problem));
            return nullptr;
        }
    }
    if (!doc.is_object() || !doc.contains("kind") || !doc["kind"].is_string()) {
        ctx.Error("/kind", "a content file must be an object with a \"kind\"");
        return nullptr;
    }
    const std::string kind = doc["kind"].get<std::string>();
    const AssetType* type = TypeRegistry::Get().FindAsset(kind);
    if (!type) {
        ctx.Error("/kind", "unknown kind '" + kind + "'");
        return nullptr;
    }
    // A custom loader gets the whole document and takes over from here; other kinds are created
    // empty and have their registered members filled in.
    if (type->CustomLoader()) {
        return type->CustomLoader()(doc, ctx);
    }
    std::shared_ptr<Asset> asset = type->Create();
    if (!asset) {
        ctx.Error("/kind", "assets of kind '" + kind + "' cannot be loaded from a file");
        return nullptr;
    }
    ctx.ReadMembers(doc, type->Members(), type->OwnerOf(*asset), "", {"kind"});
    return asset;
}

std::shared_ptr<Asset> ResourceCache::LoadLogged(std::string_view path, const AssetType& expected) {
    std::vector<ContentError> errors;
    auto asset = Load(path, expected, errors);
    for (const ContentError& e : errors) {
        Log::Error(e.ToString());
    }
    // Null without errors means either a failure already reported for an unchanged file or a
    // loader that gave no reason; HasFailed tells them apart.
    if (!asset && errors.empty()) {
        Log::Error(HasFailed(path)
                       ? Format("Cannot load '{0}': its problems were reported when it was read",
                                ShortenedMiddle(path))
                       : Format("Cannot load '{0}'", ShortenedMiddle(path)));
    }
    return asset;
}

// The asset must not be null. It replaces an entry already cached under the path, and being listed
// in m_builtin keeps it from UnloadUnused.
void ResourceCache::AddBuiltin(std::string path, std::shared_ptr<Asset> asset) {
    asset->SetName(LastPart(path));
    asset->SetPath(path);
    m_builtin.insert(path);
    m_cache[std::move(path)] = std::move(asset);
}

size_t ResourceCache::UnloadUnused() {
    size_t released = 0;
    // Releasing one asset can leave another it held unused, so go round until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = m_cache.begin(); it != m_cache.end();) {
            // A count of 1 means the cache is the only holder. If 'b' holds 'a', the first round
            // passes 'a' and erases 'b', and the second erases 'a'.
            if (it->second.use_count() == 1 && !m_builtin.count(it->first)) {
                it = m_cache.erase(it);
                ++released;
                changed = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

std::vector<std::string> ResourceCache::ListContent() const {
    std::vector<std::string> out;
    std::error_code ec;
    // A missing content folder gives an empty list rather than an error.
    if (!fs::is_directory(m_contentDir, ec)) {
        return out;
    }
    for (auto it = fs::recursive_directory_iterator(m_contentDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) {
            continue;
        }
        const fs::path rel = fs::relative(it->path(), m_contentDir);
        const std::string ext = rel.extension().string();
        if (ext != ".json" && !FileLoaders().count(ext)) {
            continue;
        }
        std::string p = rel.generic_string();
        // Cuts the extension to give the form Load takes: 'ui/star.json' becomes 'ui/star'. Two
        // files that differ only in extension give the same entry twice.
        out.push_back(p.substr(0, p.size() - ext.size()));
    }
    // Directory iteration has no specified order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// Problems go to the log; the caller sees only a null pointer.
std::shared_ptr<Asset> Resources::LoadAsset(std::string_view path, const AssetType& type) {
    return Runtime::Current().GetResources().LoadLogged(path, type);
}

size_t Resources::UnloadUnusedAssets() {
    return Runtime::Current().GetResources().UnloadUnused();
}

bool Resources::ClearDownloadCache() {
    return true;
}

}  // namespace engine
