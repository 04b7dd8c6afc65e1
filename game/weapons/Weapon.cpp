/*
 * Builds weapon records from JSON and resolves their drop template late. Load checks and stores
 * only the template's path; Drop later turns that path into a prefab and remembers it through a
 * weak pointer.
 */
#include "game/weapons/Weapon.h"

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "game/weapons/GuidText.h"

namespace Korvex {

using W = Weapon;

Weapon::Weapon() : id(NewGuidText()) {}

void Weapon::Register(engine::TypeRegistry& registry) {
    // Content names the fields, as the editor stores them; code goes through the properties.
    registry.Asset<W>("Weapon", &W::Load)
        .Field("id", &W::id)
        .Field("displayName", &W::displayName)
        .Field("description", &W::description)
        .Field("group", &W::group)
        .Field("space", &W::space)
        .Field("image", &W::image);
}

std::shared_ptr<engine::Prefab> Weapon::Drop() const {
    // A drop set from code wins over the path; with neither, the result is null.
    if (drop || dropPath.empty()) {
        return drop;
    }
    // The lock fails before the first load and also after the last owner let the prefab go, so
    // both cases load it again.
    std::shared_ptr<engine::Prefab> loaded = m_loadedDrop.lock();
    if (!loaded) {
        loaded = engine::Resources::Load<engine::Prefab>(dropPath);
        m_loadedDrop = loaded;
    }
    return loaded;
}

std::shared_ptr<engine::Asset> Weapon::Load(const nlohmann::json& doc, engine::LoadContext& ctx) {
    // The tag constructor leaves the id empty, so a GUID is made only at the end and only for a
    // file without one.
    std::shared_ptr<Weapon> weapon(new Weapon(Authored{}));
    if (!ctx.ReadMembers(doc, engine::AssetType::Of<W>().Members(), weapon.get(), "",
                         {"kind", "drop"})) {
        return nullptr;
    }
    if (doc.contains("drop")) {
        const nlohmann::json& drop = doc["drop"];
        std::string problem;
        if (!drop.is_string()) {
            ctx.Error("/drop",
                      "expected the content path of a template, found " + engine::JsonKindOf(drop));
            return nullptr;
        }
        const std::string path = drop.get<std::string>();
        if (!engine::ResourceCache::IsValidPath(path, problem) ||
            !ctx.Cache().Locate(path, problem)) {
            ctx.Error("/drop", problem);
            return nullptr;
        }
        weapon->dropPath = path;
    }
    if (!doc.contains("id")) {
        weapon->id = NewGuidText();
    }
    return weapon;
}

}  // namespace Korvex
