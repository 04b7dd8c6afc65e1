#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/JsonPointer.h"
#include "engine/core/OperationArgument.h"
#include "engine/core/Reflection.h"

namespace engine {

class ResourceCache;
class GameObject;

// One problem in a content file: which file, where inside it (a JSON pointer), and what.
struct ContentError {
    std::string file;
    std::string where;
    std::string problem;

    std::string ToString() const;
};

// State shared while one content file is read: where errors go, how asset paths and object
// paths resolve. Asset loaders of every module read their fields through it, so the messages
// read the same everywhere.
class LoadContext {
public:
    // Finds an object of the file being read by its path of names; sets `error` when it fails.
    using ObjectResolver = std::function<GameObject*(std::string_view path, std::string& error)>;

    LoadContext(ResourceCache& cache, std::string file, std::string assetPath,
                std::vector<ContentError>& errors);

    // A problem at `where`. Parts longer than any well-formed content makes are shortened in
    // the middle, so a huge token quoted in a message cannot make the message huge.
    void Error(std::string_view where, std::string problem);
    void Error(const JsonPointer& where, std::string problem);
    // Errors this context has reported.
    size_t ErrorCount() const { return m_errorCount; }
    ResourceCache& Cache() { return m_cache; }
    const std::string& File() const { return m_file; }
    const std::string& AssetPath() const { return m_assetPath; }
    std::vector<ContentError>& Errors() { return m_errors; }

    void SetObjectResolver(ObjectResolver resolver) { m_resolver = std::move(resolver); }

    // Sets every member present in `object` (a JSON object) on `owner`; keys listed in `skip`
    // belong to the caller. Unknown keys and wrong values are errors. True when all went well.
    bool ReadMembers(const nlohmann::json& object, const FieldSet& members, void* owner,
                     const std::string& where, std::initializer_list<std::string_view> skip = {});
    bool ReadMembers(const nlohmann::json& object, const FieldSet& members, void* owner,
                     const JsonPointer& where, std::initializer_list<std::string_view> skip = {});
    bool ReadValue(const nlohmann::json& value, const ValueType& type, void* out,
                   const std::string& where);
    bool ReadValue(const nlohmann::json& value, const ValueType& type, void* out,
                   const JsonPointer& where);

private:
    // The "argument" of a binding (the JSON object at `where`) to `operation`: required and read
    // as the parameter's type when the operation takes one, refused when it takes none.
    bool ReadArgument(const nlohmann::json& binding, const OperationInfo& operation,
                      OperationArgument& out, const JsonPointer& where);

    ResourceCache& m_cache;
    std::string m_file;
    std::string m_assetPath;
    std::vector<ContentError>& m_errors;
    size_t m_errorCount = 0;
    ObjectResolver m_resolver;
};

// JSON pointer of a member or element below `where`.
std::string JsonChild(const std::string& where, std::string_view key);
std::string JsonChild(const std::string& where, size_t index);
// Short description of a JSON value's type, for messages ("a string", "an array").
std::string JsonKindOf(const nlohmann::json& value);

}  // namespace engine
