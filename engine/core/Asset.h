#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Reflection.h"

namespace engine {

class LoadContext;

// Something loaded from content and shared by whoever refers to it: templates, scenes,
// records, materials, clips. Held through std::shared_ptr; the cache lets go of those no one
// else holds when unused assets are released.
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // Content path it was loaded from; empty for assets made by code.
    const std::string& Path() const { return m_path; }
    void SetPath(std::string path) { m_path = std::move(path); }

private:
    std::string m_name;
    std::string m_path;
};

template <typename T>
using AssetRef = std::shared_ptr<T>;

// One per asset class: the "kind" name content files carry, how to make one, its fields.
class AssetType {
public:
    // Reads a whole content file of this kind.
    using Loader =
        std::function<std::shared_ptr<Asset>(const nlohmann::json& doc, LoadContext& ctx)>;

    template <typename T>
    static AssetType& Of();

    const std::string& Name() const { return m_name; }
    bool IsInstance(const Asset& a) const { return m_isInstance(a); }
    // The pointer field accessors of this type expect.
    void* OwnerOf(Asset& a) const { return m_toOwner(a); }
    std::shared_ptr<Asset> Create() const { return m_create ? m_create() : nullptr; }
    const FieldSet& Members() const { return m_members; }
    const Loader& CustomLoader() const { return m_loader; }
    bool IsRegistered() const { return m_registered; }

    void SetName(std::string name) { m_name = std::move(name); }
    void SetLoader(Loader loader) { m_loader = std::move(loader); }
    void MarkRegistered() { m_registered = true; }
    FieldSet& MutableMembers() { return m_members; }

private:
    AssetType() = default;
    std::string m_name;
    bool m_registered = false;
    std::shared_ptr<Asset> (*m_create)() = nullptr;
    bool (*m_isInstance)(const Asset&) = nullptr;
    void* (*m_toOwner)(Asset&) = nullptr;
    FieldSet m_members;
    Loader m_loader;
};

std::string DemangledName(const std::type_info& info);

template <typename T>
AssetType& AssetType::Of() {
    static_assert(std::is_base_of_v<Asset, T>, "not an asset type");
    static AssetType* type = [] {
        auto* t = new AssetType();
        t->m_name = DemangledName(typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t->m_create = []() -> std::shared_ptr<Asset> {
                return std::make_shared<T>();
            };
        }
        if constexpr (std::is_same_v<T, Asset>) {
            t->m_isInstance = [](const Asset&) {
                return true;
            };
        } else {
            t->m_isInstance = [](const Asset& a) {
                return dynamic_cast<const T*>(&a) != nullptr;
            };
        }
        t->m_toOwner = [](Asset& a) -> void* {
            return static_cast<T*>(&a);
        };
        return t;
    }();
    return *type;
}

}  // namespace engine
