#include <string>

#include "PlayerView.h"
#include "engine/core/KeyValueStore.h"
#include "engine/physics/Collider.h"
#include "game/level/Coll_target.h"

namespace range::testing {
namespace {

// A scene started directly (--scene), without the home screen before it, has what the home
// screen would have brought: the sounds of a hit and the advertisements.
class DirectStart : public PlayerView {
protected:
    std::string Errors() {
        std::string all;
        for (const std::string& line : game->Log().Messages(engine::LogLevel::Error)) {
            all += line + "\n";
        }
        return all;
    }
    // Holds the fire button with the view on the first standing target until it is counted.
    void ShootATarget() {
        Coll_target* target = nullptr;
        for (Coll_target* t : engine::FindObjectsOfType<Coll_target>()) {
            if (!t->iscoll) {
                target = t;
                break;
            }
        }
        ASSERT_NE(target, nullptr);
        engine::Ref<Coll_target> live = target;
        engine::Transform& eye = Object("Player/Main Camera")->GetTransform();
        const auto* collider = target->GetComponent<engine::Collider>();
        const engine::Vector3 at =
            collider ? collider->GetBounds().center : target->GetTransform().Position();
        engine::Vector2 fire;
        ASSERT_TRUE(engine::PointerScript::Locate("Canvas/HUD/Fire", fire));
        eye.LookAt(at);
        game->Pointer().MouseDown(fire);
        for (int i = 0; i < 120 && live && !live->iscoll; ++i) {
            eye.LookAt(at);
            game->Frame();
        }
        game->Pointer().MouseUp(fire);
        EXPECT_TRUE(!live || live->iscoll) << "the target was not counted";
    }
    void ExpectBannerShown(const std::string& what) {
        Shoot("direct_" + what);
        ASSERT_TRUE(Shown("Service Screens/Banner Bottom")) << what << ": no banner";
        const engine::Rect banner = RectOf("Service Screens/Banner Bottom");
        // The banner's dark strip is drawn, not only switched on.
        const Rgb c = At({banner.x + 6.0f, banner.y + 6.0f});
        EXPECT_LT(c.r + c.g + c.b, 150) << what;
    }
};

TEST_P(DirectStart, TheLevelSceneStartedDirectlySoundsItsHitsAndShowsItsBanner) {
    Utils_::Level = 1;
    ASSERT_TRUE(game->LoadScene("Scenes/Level"));
    Wait(2.0);
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Information_pop/Panel/OK"));
    ShootATarget();
    EXPECT_EQ(Errors(), "");
    ASSERT_TRUE(game->Pointer().Tap("Canvas/HUD/Pause"));
    Wait(0.3);
    ExpectBannerShown("level_pause");
}

// Leaving the level select by its back button shows a full-screen advertisement.
TEST_P(DirectStart, TheLevelSelectStartedDirectlyShowsItsAdvertisement) {
    ASSERT_TRUE(game->LoadScene("Scenes/LevelSelection"));
    Wait(2.0);
    ASSERT_TRUE(game->Pointer().Tap("Canvas/Back"));
    Shoot("direct_level_select_back");
    ASSERT_TRUE(Shown("Service Screens/Card")) << "no advertisement";
    const Rgb c = At(RectOf("Service Screens/Card/Advertisement").Center());
    EXPECT_GT(c.b, c.r + 60) << "the advertisement's blue card is drawn";
    EXPECT_EQ(Errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, DirectStart, ::testing::Values(std::make_pair(1280, 720)),
                         SizeName);

}  // namespace
}  // namespace range::testing
