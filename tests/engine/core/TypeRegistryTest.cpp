/*
 * Checks how component types are described to the type registry: the parameter type an operation
 * reports, what a derived type takes over through Inherit, and which registrations are refused. A
 * test registers types with chained calls on TypeRegistry::Get() and reads the result back through
 * ComponentType::Of<T>().Members(). Registrations outlive the test that made them, so the order in
 * which types are registered matters. Refusals arrive as assertion messages, which AssertCapture
 * collects so that their text can be compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "TestComponents.h"
#include "engine/core/TypeRegistry.h"
#include "support/AssertCapture.h"
#include "support/SceneHarness.h"

namespace engine::testing {
namespace {

// Dim stores its argument, so a call made through the registry leaves a value in brightness that
// the test can read.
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
        // A missing operation ends the test here, because the next line dereferences op.
        ASSERT_NE(op, nullptr);
        // Value types are compared by address, which relies on ValueTypeOf<T>() giving the same
        // object for the same T.
        EXPECT_EQ(op->parameter, c.parameter);
    }
}

TEST(TypeRegistryOperations, AnInheritedOperationKeepsItsParameterAndIsCalledWithTheValue) {
    SceneHarness h;
    TypeRegistry& r = TypeRegistry::Get();
    // The base goes first: Inherit<Lamp>() below is refused while Lamp is unregistered.
    r.Component<Lamp>("TestLamp").Operation("Dim", &Lamp::Dim);
    r.Component<BrightLamp>("TestBrightLamp").Inherit<Lamp>();
    const OperationInfo* op = ComponentType::Of<BrightLamp>().Members().FindOperation("Dim");
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->parameter, &ValueTypeOf<int32_t>());
    auto* lamp = GameObject::Create("Lamp")->AddComponent<BrightLamp>();
    // The argument is handed over by address, so the variable must have the exact type the
    // operation reports. The assertion above has just confirmed int32_t.
    const int32_t level = 7;
    // OwnerOf turns the component into the object pointer that call expects. The call then runs
    // Dim(7), which is why brightness reads 7 below.
    op->call(ComponentType::Of<BrightLamp>().OwnerOf(*lamp), &level);
    EXPECT_EQ(lamp->brightness, 7);
}

// A base and a derived type no other test registers, so the order below is the first one the
// process sees.
class Shade : public Component {
public:
    float opacity = 1.0f;
    void Close() { opacity = 0.0f; }
};
class RollerShade : public Shade {};

TEST(TypeRegistryInheritance, ADerivedTypeRegisteredBeforeItsBaseIsRefusedNamingBoth) {
    TypeRegistry& r = TypeRegistry::Get();
    {
        // The inner block ends this capture before the second one starts, so the refusal is not
        // counted among the messages of the valid registrations.
        AssertCapture asserts;
        r.Component<RollerShade>("TestRollerShade").Inherit<Shade>();
        EXPECT_NE(asserts.Only().find("registering 'TestRollerShade': it inherits from"),
                  std::string::npos)
            << asserts.Only();
        EXPECT_NE(asserts.Only().find("Shade"), std::string::npos);
        EXPECT_NE(asserts.Only().find("register the base type first"), std::string::npos);
    }
    // Once the base is there, the derived type takes over all of its members.
    AssertCapture asserts;
    r.Component<Shade>("TestShade")
        .Field("opacity", &Shade::opacity)
        .Operation("Close", &Shade::Close);
    r.Component<RollerShade>("TestRollerShade").Inherit<Shade>();
    // The earlier refusal leaves nothing behind that blocks the same type and name from being
    // registered properly later.
    EXPECT_TRUE(asserts.Messages().empty()) << asserts.Only();
    const FieldSet& members = ComponentType::Of<RollerShade>().Members();
    EXPECT_NE(members.FindField("opacity"), nullptr);
    EXPECT_NE(members.FindOperation("Close"), nullptr);
}

// Two floats and two parameterless operations let the cases below give one name to two different
// members of the same type.
class Fan : public Component {
public:
    float speed = 0.0f;
    float power = 0.0f;
    void Spin() {}
    void Stop() {}
};
class CeilingFan : public Fan {
public:
    float height = 0.0f;
};

TEST(TypeRegistryNames, ANameGivenTwiceIsRefusedNamingTheTypeAndTheFirstDeclarationStays) {
    TypeRegistry& r = TypeRegistry::Get();
    // Registers Fan without a clash first, since the CeilingFan case inherits from it.
    r.Component<Fan>("TestFan").Field("speed", &Fan::speed).Operation("Spin", &Fan::Spin);
    // Columns: what gives a name twice, the registration that does, the message expected.
    struct Case {
        const char* what;
        // Kept as a function so that the registration runs inside its own case's AssertCapture and
        // not while the table is being built.
        std::function<void()> registerTwice;
        std::string message;
    };
    const Case cases[] = {
        {"an operation",
         [&] {
             r.Component<Fan>("TestFan")
                 .Operation("Spin", &Fan::Spin)
                 .Operation("Spin", &Fan::Stop);
         },
         "registering 'TestFan': the operation 'Spin' is given twice"},
        {"an inherited field declared again",
         [&] {
             // "speed" already came in through Inherit<Fan>(), so declaring it again clashes even
             // though it points at another member, height.
             r.Component<CeilingFan>("TestCeilingFan")
                 .Inherit<Fan>()
                 .Field("speed", &CeilingFan::height);
         },
         "registering 'TestCeilingFan': the field 'speed' is given twice"},
        {"a field",
         [&] {
             r.Component<Fan>("TestFan").Field("speed", &Fan::speed).Field("speed", &Fan::power);
         },
         "registering 'TestFan': the field 'speed' is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AssertCapture asserts;
        c.registerTwice();
        EXPECT_NE(asserts.Only().find(c.message), std::string::npos) << asserts.Only();
    }
    // The first declaration is the one kept (the last case gave "speed" to `power` second).
    Fan fan;
    // Only speed is set and power stays 0, so reading 3 through the registered field proves that
    // "speed" still leads to Fan::speed. Had the second declaration won, the read would give 0.
    fan.speed = 3.0f;
    const FieldInfo* speed = ComponentType::Of<Fan>().Members().FindField("speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(*static_cast<float*>(speed->address(&fan)), 3.0f);
}

// Every runtime registers the types again; that is the same declaration, not a second name.
TEST(TypeRegistryNames, RegisteringTheSameTypeAgainIsNotADuplicate) {
    AssertCapture asserts;
    RegisterTestComponents();
    // The second call repeats whole registrations, unlike the test above, where a name comes twice
    // within one chain or again after Inherit.
    RegisterTestComponents();
    EXPECT_TRUE(asserts.Messages().empty()) << asserts.Only();
    // Counts the entries instead of calling FindField, which would succeed just the same if the
    // field were listed twice.
    size_t labels = 0;
    for (const FieldInfo& f : ComponentType::Of<EarlyRecorder>().Members().fields) {
        labels += f.name == "label" ? 1 : 0;
    }
    EXPECT_EQ(labels, 1u);
}

}  // namespace
}  // namespace engine::testing
