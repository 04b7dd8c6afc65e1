/*
 * Loads scenes from the test content directory and checks that what they describe works: buttons
 * and triggers reach a component's methods through operation names, and bad fields are reported.
 * The fixture registers the controller and its operations first, since the scene refers to them by
 * name. Pointer actions then drive the loaded interface, and the tests read the effects from the
 * controller's fields or from the log.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Objects.h"
#include "engine/core/TypeRegistry.h"

namespace engine::testing {
namespace {

// Stands in for a level controller: operations bound to buttons and pointer events by name.
class BriefingController final : public Component {
public:
    int okPresses = 0;
    bool firing = false;
    // Hiding the window takes its OK button along, which is why the second click in the test has
    // to fail.
    void info_ok() {
        ++okPresses;
        GameObject::Find("Canvas/Information_pop")->SetActive(false);
    }
    void fire() { firing = true; }
    void firenot() { firing = false; }
};

class ContentCanvas : public ::testing::Test {
protected:
    // The strings are what content binds to, so they must match the scene, and registration must
    // come before LoadScene.
    void SetUp() override {
        TypeRegistry::Get()
            .Component<BriefingController>("BriefingController")
            .Operation("info_ok", &BriefingController::info_ok)
            .Operation("fire", &BriefingController::fire)
            .Operation("firenot", &BriefingController::firenot);
    }
};

TEST_F(ContentCanvas, ButtonsAndTriggersCallOperationsBoundByName) {
    for (Vector2 screen : {Vector2{1280, 720}, Vector2{2340, 1080}}) {
        // A new harness for each size gives a freshly loaded scene, so the press count starts at
        // zero again.
        UiHarness ui(static_cast<int>(screen.x), static_cast<int>(screen.y),
                     SR_UI_TEST_CONTENT_DIR);
        ASSERT_TRUE(ui.H().LoadScene("Briefing"));
        ui.H().Frame();
        auto* controller = FindObjectOfType<BriefingController>();
        ASSERT_NE(controller, nullptr);
        // The OK button is at least a finger wide at either size.
        const Rect ok = GameObject::Find("Canvas/Information_pop/OK")
                            ->GetComponent<RectTransform>()
                            ->ScreenRect();
        EXPECT_GE(ok.height, 48.0f);
        EXPECT_FALSE(
            GameObject::Find("Canvas/Information_pop/OK/Label")->GetComponent<Text>()->IsCutOff());

        ASSERT_TRUE(ui.pointer->Click("Canvas/Information_pop/OK"));
        EXPECT_EQ(controller->okPresses, 1);
        // The window is gone; its button can no longer be pressed.
        EXPECT_FALSE(ui.pointer->Click("Canvas/Information_pop/OK"));
        EXPECT_EQ(controller->okPresses, 1);

        // Holding the fire button with a finger.
        Vector2 fire;
        ASSERT_TRUE(PointerScript::Locate("Canvas/Fire", fire));
        ui.pointer->FingerDown(0, fire);
        // The test runs no frame between the touch and this check, so FingerDown itself has to
        // carry the event through.
        EXPECT_TRUE(controller->firing);
        // A finger that merely rests must not cause a release, however many frames go by.
        ui.H().RunFrames(5);
        EXPECT_TRUE(controller->firing);
        ui.pointer->FingerUp(0);
        EXPECT_FALSE(controller->firing);
    }
}

TEST_F(ContentCanvas, BadWidgetFieldsAreReportedWithFileAndPlace) {
    UiHarness ui(1280, 720, SR_UI_TEST_CONTENT_DIR);
    EXPECT_FALSE(ui.H().LoadScene("Broken"));
    std::string all;
    for (const auto& e : ui.H().Log().Entries()) {
        all += e.message + "\n";
    }
    // The place is a path into the JSON: first object, its first child, that child's first
    // component, then the field.
    EXPECT_NE(all.find("Broken.json: /objects/0/children/0/components/0/alignment"),
              std::string::npos)
        << all;
    // Both problems must show up after a single load, so the first one found may not hide the
    // other.
    EXPECT_NE(all.find("Textures/Missing"), std::string::npos) << all;
    // A failed load leaves no half-built scene behind.
    EXPECT_EQ(GameObject::Find("Canvas"), nullptr);
}

}  // namespace
}  // namespace engine::testing
