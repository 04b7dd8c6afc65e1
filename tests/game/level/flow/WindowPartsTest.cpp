#include <gtest/gtest.h>

#include "GameFlow.h"

namespace range::testing {
namespace {

// The level reaches the parts of its windows by name, so a designer may reorder them.
class WindowParts : public GameFlow {
protected:
    // Moves the object at `path` to the end of its siblings.
    static void MoveLast(std::string_view path) {
        engine::GameObject* part = Object(path);
        ASSERT_NE(part, nullptr) << path;
        part->GetTransform().SetAsLastSibling();
    }
};

TEST_F(WindowParts, TheBriefingFillsItsPictureAndTextWhereverTheyStand) {
    Utils_::Level = 2;
    ASSERT_TRUE(game->LoadScene(1));
    // Picture, Brief, Title, OK becomes Title, OK, Picture, Brief.
    MoveLast("Canvas/Information_pop/Panel/Picture");
    MoveLast("Canvas/Information_pop/Panel/Brief");
    game->Frame();
    ASSERT_NE(Man(), nullptr);
    EXPECT_EQ(TextOf("Canvas/Information_pop/Panel/Title"), "LEVEL: 2");
    EXPECT_EQ(TextOf("Canvas/Information_pop/Panel/Brief"), Man()->info_txt[2]);
}

TEST_F(WindowParts, TheOfferShowsThePanelOfItsReasonWhereverItStands) {
    PlayLevel(5);
    ASSERT_FALSE(HasFatalFailure());
    // Time, Bullets, Both becomes Bullets, Both, Time.
    MoveLast("Canvas/Continues_pop/Panel/Time");
    while (Man()->Total_buttlets > 0) {
        Shoot();
    }
    game->RunSeconds(0.7);
    ASSERT_TRUE(Shown("Canvas/Continues_pop"));
    EXPECT_TRUE(Shown("Canvas/Continues_pop/Panel/Bullets"));
    EXPECT_FALSE(Shown("Canvas/Continues_pop/Panel/Both"));
    EXPECT_FALSE(Shown("Canvas/Continues_pop/Panel/Time"));
    // The reward reads the shown panel by name too: bullets only, the clock as it was.
    const float timer = Clock()->timer;
    Man()->after_video();
    EXPECT_EQ(LogCount("bullet"), 1);
    EXPECT_EQ(LogCount("time&bullet"), 0);
    EXPECT_EQ(Man()->Total_buttlets, 2);
    EXPECT_EQ(Clock()->timer, timer);
}

TEST_F(WindowParts, TheCompleteWindowPicksItsNormalOrFinalPanelWhereverTheyStand) {
    PlayLevel(1);
    ASSERT_FALSE(HasFatalFailure());
    // Header, Normal, Final becomes Header, Final, Normal.
    MoveLast("Canvas/LevelComplate_pop/Panel/Normal");
    game->Frame();
    EXPECT_TRUE(Object("Canvas/LevelComplate_pop/Panel/Normal")->ActiveSelf());
    EXPECT_FALSE(Object("Canvas/LevelComplate_pop/Panel/Final")->ActiveSelf());
}

}  // namespace
}  // namespace range::testing
