#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Prefab.h"
#include "engine/render/Texture.h"

namespace engine {
class LoadContext;
class TypeRegistry;
}  // namespace engine

namespace Korvex {

// One weapon model, authored once ("Weapons/Records/Pistol") and shared by the weapon in hand,
// its pick-up and anyone else who names it. Two references are the same weapon only when they
// are the same record.
class Weapon final : public engine::Asset {
public:
    // A new record gets a fresh GUID text id; an authored one keeps the id stored with it.
    Weapon();

    const std::string& Id() const { return id; }
    void Id(const std::string& value) { id = value; }
    const std::string& DisplayName() const { return displayName; }
    void DisplayName(const std::string& value) { displayName = value; }
    const std::string& Description() const { return description; }
    void Description(const std::string& value) { description = value; }
    const std::string& Group() const { return group; }
    void Group(const std::string& value) { group = value; }
    int32_t Space() const { return space; }
    void Space(int32_t value) { space = value; }
    const std::shared_ptr<engine::Texture>& Image() const { return image; }
    void Image(const std::shared_ptr<engine::Texture>& value) { image = value; }
    // An authored drop is loaded on first use and held weakly (the content cache keeps it), so
    // a record and its pick-up template may name each other without keeping each other alive.
    std::shared_ptr<engine::Prefab> Drop() const;
    void Drop(const std::shared_ptr<engine::Prefab>& value) {
        drop = value;
        dropPath.clear();
    }

    static void Register(engine::TypeRegistry& registry);
    // The "Weapon" kind: the fields by name, "drop" as the content path of a template (checked
    // to exist, loaded when first needed); a file without an "id" gets a fresh one, like a
    // record made in code.
    static std::shared_ptr<engine::Asset> Load(const nlohmann::json& doc, engine::LoadContext& ctx);

private:
    struct Authored {};
    explicit Weapon(Authored) {}

    std::string id;
    std::string displayName;
    std::string description;
    std::string group;
    int32_t space = 0;
    std::shared_ptr<engine::Texture> image;
    std::shared_ptr<engine::Prefab> drop;
    std::string dropPath;
    mutable std::weak_ptr<engine::Prefab> m_loadedDrop;
};

}  // namespace Korvex
