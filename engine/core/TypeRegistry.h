#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/ComponentType.h"
#include "engine/core/ValueTypes.h"

namespace engine {

namespace detail {

// What a binding keeps for an operation parameter of type P: the value content writes. A text
// view is kept as a string, an object pointer as a handle, so the argument outlives the load.
template <typename P>
struct ArgumentOf {
    using Type = std::remove_cvref_t<P>;
};
template <typename P>
requires std::is_same_v<std::remove_cvref_t<P>, std::string_view>
struct ArgumentOf<P> {
    using Type = std::string;
};
template <typename P>
requires std::is_pointer_v<std::remove_cvref_t<P>>
struct ArgumentOf<P> {
    using Type = Ref<std::remove_pointer_t<std::remove_cvref_t<P>>>;
};

// The kinds of value a binding may carry: a number, a text, a flag, an object of the same file
// or an asset.
template <typename V>
constexpr bool kBindableArgument =
    std::is_same_v<V, bool> || std::is_same_v<V, int32_t> || std::is_same_v<V, float> ||
    std::is_same_v<V, std::string> || IsRef<V>::value || IsAssetRef<V>::value;

template <typename P, typename V>
decltype(auto) PassArgument(const V& value) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<P>>) {
        return value.Get();
    } else {
        return (value);
    }
}

}  // namespace detail

template <typename T>
FieldSet& MembersOf() {
    if constexpr (std::is_base_of_v<Component, T>) {
        return ComponentType::Of<T>().MutableMembers();
    } else if constexpr (std::is_base_of_v<Asset, T>) {
        return AssetType::Of<T>().MutableMembers();
    } else {
        return RecordTypeOf<T>().members;
    }
}

// A registration that would lose or shadow a member is a programmer's mistake: reported through
// the assertion hook with a message naming the type.
void ReportRegistrationMistake(const std::string& message);

// Declares what content may set and call on T, in one place:
//   registry.Component<Door>("Door").Field("speed", &Door::speed).Operation("Open", &Door::Open);
// A type with private fields registers them from a static member function it befriends.
//
// Each name is given once per registration, inherited ones included; a second one is refused
// and the first kept. Registering the type again (every runtime does) declares the same members
// again and replaces them in place, so pointers to them stay valid.
template <typename T, typename Derived = void>
class MemberBuilder {
    using Self = std::conditional_t<std::is_void_v<Derived>, MemberBuilder, Derived>;

public:
    // `typeName` is the name messages use: the content name, or the C++ name for a base class
    // registered only to be inherited.
    explicit MemberBuilder(FieldSet& set, std::string typeName = DemangledName(typeid(T)))
        : m_set(set), m_typeName(std::move(typeName)) {
        m_set.declared = true;
    }

    template <typename V>
    Self& Field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = &ValueTypeOf<V>();
        f.address = [member](void* owner) -> void* {
            return &(static_cast<T*>(owner)->*member);
        };
        Add(std::move(f));
        return Me();
    }

    // A getter/setter pair; the value type is what the getter returns.
    template <typename Getter, typename Setter>
    Self& Property(std::string name, Getter getter, Setter setter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = &ValueTypeOf<V>();
        f.get = [getter](const void* owner, void* out) {
            *static_cast<V*>(out) = std::invoke(getter, *static_cast<const T*>(owner));
        };
        f.set = [setter](void* owner, const void* in) {
            std::invoke(setter, *static_cast<T*>(owner), *static_cast<const V*>(in));
        };
        Add(std::move(f));
        return Me();
    }

    // The same, with `check` vetting content's values first: it returns what is wrong with a
    // value ("must not be negative"), or an empty string.
    template <typename Getter, typename Setter, typename Check>
    Self& Property(std::string name, Getter getter, Setter setter, Check check) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        const std::string key = name;
        const size_t given = m_fieldNames.size();
        Property(std::move(name), getter, setter);
        if (m_fieldNames.size() == given) {
            return Me();  // refused: the name was given already
        }
        for (FieldInfo& f : m_set.fields) {
            if (f.name == key) {
                f.check = [check](const void* value) {
                    return std::string(check(*static_cast<const V*>(value)));
                };
            }
        }
        return Me();
    }

    Self& Operation(std::string name, void (T::*fn)()) {
        OperationInfo op;
        op.name = std::move(name);
        op.call = [fn](void* owner, const void*) {
            (static_cast<T*>(owner)->*fn)();
        };
        AddOperation(std::move(op));
        return Me();
    }

    // An operation of one parameter (of T or of a base of T); content binds it with the
    // argument to pass, checked against the parameter's type when the content loads.
    template <typename C, typename P>
    requires std::is_base_of_v<C, T> Self& Operation(std::string name, void (C::*fn)(P)) {
        using V = typename detail::ArgumentOf<P>::Type;
        static_assert(detail::kBindableArgument<V>,
                      "a bound operation takes a bool, int32_t, float, string, object or asset");
        static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                      "a bound operation cannot write into its argument");
        OperationInfo op;
        op.name = std::move(name);
        op.parameter = &ValueTypeOf<V>();
        op.call = [fn](void* owner, const void* argument) {
            (static_cast<T*>(owner)->*fn)(
                detail::PassArgument<P>(*static_cast<const V*>(argument)));
        };
        AddOperation(std::move(op));
        return Me();
    }

    // Takes over the members registered for a base class. The base must be registered first:
    // taking over a set not yet declared would silently lose its members, so it is refused.
    template <typename Base>
    Self& Inherit() {
        static_assert(std::is_base_of_v<Base, T>);
        const FieldSet& base = MembersOf<Base>();
        if (!base.declared) {
            ReportRegistrationMistake("registering '" + m_typeName + "': it inherits from '" +
                                      DemangledName(typeid(Base)) +
                                      "', whose members are not registered yet; register the "
                                      "base type first");
            return Me();
        }
        for (const FieldInfo& bf : base.fields) {
            FieldInfo f;
            f.name = bf.name;
            f.type = bf.type;
            f.check = bf.check;
            if (bf.address) {
                f.address = [a = bf.address](void* o) {
                    return a(Up<Base>(o));
                };
            } else {
                f.get = [g = bf.get](const void* o, void* out) {
                    g(Up<Base>(const_cast<void*>(o)), out);
                };
                f.set = [s = bf.set](void* o, const void* in) {
                    s(Up<Base>(o), in);
                };
            }
            Add(std::move(f));
        }
        for (const OperationInfo& bo : base.operations) {
            OperationInfo op;
            op.name = bo.name;
            op.parameter = bo.parameter;
            op.call = [c = bo.call](void* o, const void* argument) {
                c(Up<Base>(o), argument);
            };
            AddOperation(std::move(op));
        }
        return Me();
    }

protected:
    Self& Me() { return static_cast<Self&>(*this); }
    template <typename Base>
    static void* Up(void* owner) {
        return static_cast<Base*>(static_cast<T*>(owner));
    }
    // False (and reported) when this registration already gave the name.
    bool ClaimName(std::vector<std::string>& given, const std::string& name, const char* kind) {
        if (std::find(given.begin(), given.end(), name) != given.end()) {
            ReportRegistrationMistake("registering '" + m_typeName + "': the " + kind + " '" +
                                      name + "' is given twice; declare each name once " +
                                      "(inherited ones included)");
            return false;
        }
        given.push_back(name);
        return true;
    }
    void Add(FieldInfo f) {
        if (!ClaimName(m_fieldNames, f.name, "field")) {
            return;
        }
        for (auto& existing : m_set.fields) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        }
        m_set.fields.push_back(std::move(f));
    }
    void AddOperation(OperationInfo op) {
        if (!ClaimName(m_operationNames, op.name, "operation")) {
            return;
        }
        for (auto& existing : m_set.operations) {
            if (existing.name == op.name) {
                existing = std::move(op);
                return;
            }
        }
        m_set.operations.push_back(std::move(op));
    }
    FieldSet& m_set;
    std::string m_typeName;
    std::vector<std::string> m_fieldNames;
    std::vector<std::string> m_operationNames;
};

template <typename T>
class ComponentBuilder : public MemberBuilder<T, ComponentBuilder<T>> {
public:
    explicit ComponentBuilder(ComponentType& type)
        : MemberBuilder<T, ComponentBuilder<T>>(type.MutableMembers(), type.Name()), m_type(type) {}
    // Lower runs first within each frame step; the default is 0.
    ComponentBuilder& ExecutionOrder(int order) {
        m_type.SetExecutionOrder(order);
        return *this;
    }

private:
    ComponentType& m_type;
};

// Every type content can name: components, assets, value records and enumerations.
class TypeRegistry {
public:
    static TypeRegistry& Get();

    template <typename T>
    ComponentBuilder<T> Component(std::string name) {
        ComponentType& type = ComponentType::Of<T>();
        Claim(m_components, name, &type);
        type.SetName(std::move(name));
        type.MarkRegistered();
        return ComponentBuilder<T>(type);
    }

    template <typename T>
    MemberBuilder<T> Asset(std::string name, AssetType::Loader loader = nullptr) {
        AssetType& type = AssetType::Of<T>();
        Claim(m_assets, name, &type);
        type.SetName(std::move(name));
        type.MarkRegistered();
        if (loader) {
            type.SetLoader(std::move(loader));
        }
        return MemberBuilder<T>(type.MutableMembers(), type.Name());
    }

    template <typename T>
    MemberBuilder<T> Record(std::string name) {
        RecordType& type = RecordTypeOf<T>();
        Claim(m_records, name, &type);
        type.name = std::move(name);
        return MemberBuilder<T>(type.members, type.name);
    }

    // An enumeration whose members come from a table (a generated list of names, say).
    template <typename E>
    void Enum(std::string name, const std::vector<std::pair<std::string, E>>& members) {
        EnumType& type = EnumTypeOf<E>();
        Claim(m_enums, name, &type);
        type.name = std::move(name);
        type.members.clear();
        for (const auto& [n, v] : members) {
            type.members.emplace_back(n, static_cast<int64_t>(v));
        }
    }

    template <typename E>
    void Enum(std::string name, std::initializer_list<std::pair<const char*, E>> members) {
        EnumType& type = EnumTypeOf<E>();
        Claim(m_enums, name, &type);
        type.name = std::move(name);
        type.members.clear();
        for (const auto& [n, v] : members) {
            type.members.emplace_back(n, static_cast<int64_t>(v));
        }
    }

    const ComponentType* FindComponent(std::string_view name) const {
        return Find(m_components, name);
    }
    const AssetType* FindAsset(std::string_view name) const { return Find(m_assets, name); }
    const RecordType* FindRecord(std::string_view name) const { return Find(m_records, name); }
    const EnumType* FindEnum(std::string_view name) const { return Find(m_enums, name); }

    std::vector<const ComponentType*> Components() const;
    std::vector<const AssetType*> Assets() const;

private:
    template <typename P>
    void Claim(std::map<std::string, P*, std::less<>>& map, const std::string& name, P* entry);
    template <typename P>
    static const P* Find(const std::map<std::string, P*, std::less<>>& map, std::string_view name) {
        auto it = map.find(name);
        return it != map.end() ? it->second : nullptr;
    }

    std::map<std::string, ComponentType*, std::less<>> m_components;
    std::map<std::string, AssetType*, std::less<>> m_assets;
    std::map<std::string, RecordType*, std::less<>> m_records;
    std::map<std::string, EnumType*, std::less<>> m_enums;
};

// A name claimed twice by different types is a programmer's mistake; registering the same
// type again (a second runtime in the same process) is fine.
void ReportDuplicateTypeName(const std::string& name);

template <typename P>
void TypeRegistry::Claim(std::map<std::string, P*, std::less<>>& map, const std::string& name,
                         P* entry) {
    auto [it, inserted] = map.emplace(name, entry);
    if (!inserted && it->second != entry) {
        ReportDuplicateTypeName(name);
    }
}

}  // namespace engine
