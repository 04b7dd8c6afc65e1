#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestComponents.h"
#include "engine/core/TypeRegistry.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

class Lamp : public Component {
public:
    int brightness = 0;
    void Dim(int level) { brightness = level; }
};

// Takes over the lamp's operation, parameter and all.
class BrightLamp : public Lamp {};

TEST(TypeRegistryOperations, AnOperationDeclaresTheTypeOfItsOneParameter) {
    RegisterTestComponents();
    const FieldSet& members = ComponentType::Of<Holder>().Members();
    // Columns: operation, the value type of its parameter (null: parameterless).
    struct Case {
        const char* operation;
        const ValueType* parameter;
    };
    const Case cases[] = {
        {"Press", nullptr},
        {"SetTitle", &ValueTypeOf<std::string>()},
        {"SetCount", &ValueTypeOf<int32_t>()},
        {"SetSpeed", &ValueTypeOf<float>()},
        {"SetFlag", &ValueTypeOf<bool>()},
        {"Aim", &ValueTypeOf<Ref<GameObject>>()},
        {"Pair", &ValueTypeOf<Ref<Recorder>>()},
        {"Use", &ValueTypeOf<std::shared_ptr<TestAsset>>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        const OperationInfo* op = members.FindOperation(c.operation);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->parameter, c.parameter);
    }
}

TEST(TypeRegistryOperations, AnInheritedOperationKeepsItsParameterAndIsCalledWithTheValue) {
    SceneHarness h;
    TypeRegistry& r = TypeRegistry::Get();
    r.Component<Lamp>("TestLamp").Operation("Dim", &Lamp::Dim);
    r.Component<BrightLamp>("TestBrightLamp").Inherit<Lamp>();
    const OperationInfo* op = ComponentType::Of<BrightLamp>().Members().FindOperation("Dim");
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->parameter, &ValueTypeOf<int32_t>());
    auto* lamp = GameObject::Create("Lamp")->AddComponent<BrightLamp>();
    const int32_t level = 7;
    op->call(ComponentType::Of<BrightLamp>().OwnerOf(*lamp), &level);
    EXPECT_EQ(lamp->brightness, 7);
}

}  // namespace
}  // namespace engine::testing
