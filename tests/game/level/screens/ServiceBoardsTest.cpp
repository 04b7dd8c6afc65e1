/*
 * Feeds a score and two unlocked achievements to the local game services, opens each board from
 * the home screen and compares the text on it with the titles and descriptions in the settings.
 * BoardText gathers what is shown, Setting supplies what is expected, and CheckCloseButton tests
 * the button by tap, by component and by pixel. Shoot has to run before CheckCloseButton, because
 * At reads the last picture taken. Both boards appear under the same object path, so the first is
 * closed before the second is opened.
 */
#include <string>
#include <vector>

#include "PlayerView.h"
#include "engine/core/ProjectSettings.h"
#include "engine/services/LocalGameServices.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace range::testing {
namespace {

// The leaderboard and achievement screens as the home screen's buttons open them: each entry
// by its title and description from the settings, with its progress, never by its
// identifier, and closed by a button styled like the game's own.
class ServiceBoards : public PlayerView {
protected:
    // Every text shown on the board, each checked not to be cut off.
    static std::string BoardText() {
        std::string all;
        engine::GameObject* board = Object("Service Screens/Board");
        EXPECT_TRUE(board && board->ActiveInHierarchy()) << "no board is shown";
        if (!board) {
            return all;
        }
        for (engine::Text* text : board->GetComponentsInChildren<engine::Text>()) {
            if (text->GetText().empty()) {
                continue;
            }
            EXPECT_FALSE(text->IsCutOff())
                << PathOf(text->GetGameObject()) << ": \"" << text->GetText() << "\" is cut off";
            // The line break keeps a search from matching across the end of one label and the
            // start of the next.
            all += text->GetText() + "\n";
        }
        return all;
    }
    void CheckCloseButton(const std::string& what) {
        SCOPED_TRACE(what);
        engine::GameObject* close = Object("Service Screens/Board/Sheet/Close");
        // A fatal check here leaves only this function; the calling test carries on.
        ASSERT_NE(close, nullptr);
        for (const std::string& problem : Unreachable({close})) {
            ADD_FAILURE() << problem;
        }
        const auto* image = close->GetComponent<engine::Image>();
        EXPECT_NE(image->GetSprite(), nullptr) << "a bare rectangle";
        auto* label =
            Object("Service Screens/Board/Sheet/Close/Label")->GetComponent<engine::Text>();
        EXPECT_EQ(label->GetFontStyle(), engine::FontStyle::Bold);
        EXPECT_GT(label->outlineWidth, 0.0f) << "the game's labels have a dark edge";
        // Drawn with round corners: the very corner shows the sheet, the edge's middle the
        // button.
        const engine::Rect r = RectOf("Service Screens/Board/Sheet/Close");
        const Rgb corner = At({r.x + 1.0f, r.y + 1.0f});
        const Rgb edge = At({r.x + 2.0f, r.Center().y});
        // Distance adds up the three channels, so 60 means an average of 20 in each. With square
        // corners both points would lie on the button and differ by little.
        EXPECT_GT(Distance(corner, edge), 60) << "square corners";
    }
    engine::LocalGameServices* Services() {
        return game->Rt().GetModule<engine::LocalGameServices>();
    }
    // Expected texts come from the running game's own settings, so rewording an entry there needs
    // no change here.
    std::string Setting(const std::string& key) { return game->Rt().Settings().Value(key); }
};

TEST_P(ServiceBoards, EntriesShowTheirTitlesDescriptionsAndProgress) {
    ASSERT_TRUE(game->LoadScene("Scenes/Home"));
    // Ten frames of a tenth of a second give the services time to start; the calls below need them
    // initialized.
    Wait(1.0);
    ASSERT_TRUE(Services()->IsInitialized());
    // The score and the unlocks are reported before a board is opened, so each board has them from
    // its first frame.
    Services()->ReportScore(7, "leaderboard_levels");
    Services()->UnlockAchievement("training_begin");
    Services()->UnlockAchievement("shooting_expert");

    ASSERT_TRUE(game->Pointer().Tap("Canvas/Leaderboard"));
    Shoot("board_leaderboard");
    std::string shown = BoardText();
    EXPECT_EQ(shown.find("leaderboard_levels"), std::string::npos) << shown;
    for (const char* key : {"title", "description"}) {
        const std::string text = Setting(std::string("gameServices.leaderboard_levels.") + key);
        // An empty text has to stop the test, since searching for an empty string succeeds in any
        // text and the next check would prove nothing.
        ASSERT_FALSE(text.empty()) << "settings.json has no " << key;
        EXPECT_NE(shown.find(text), std::string::npos) << shown;
    }
    EXPECT_NE(shown.find("7"), std::string::npos) << "the best score\n" << shown;
    CheckCloseButton("leaderboard");
    ASSERT_TRUE(game->Pointer().Tap("Service Screens/Board/Sheet/Close"));
    game->Frame();
    EXPECT_FALSE(Shown("Service Screens/Board"));

    ASSERT_TRUE(game->Pointer().Tap("Canvas/Achievements"));
    Shoot("board_achievements");
    shown = BoardText();
    // Goes through locked achievements as well as unlocked ones: each needs its title and
    // description on the board, and none may show its identifier.
    for (const auto& a : Services()->Achievements()) {
        SCOPED_TRACE(a.name);
        EXPECT_EQ(shown.find(a.name), std::string::npos) << shown;
        for (const char* key : {"title", "description"}) {
            const std::string text = Setting("gameServices." + a.name + "." + key);
            ASSERT_FALSE(text.empty()) << "settings.json has no " << key;
            EXPECT_NE(shown.find(text), std::string::npos) << shown;
        }
    }
    // Two is the number of UnlockAchievement calls above; five is the number of achievements the
    // game defines, so adding one changes this text.
    EXPECT_NE(shown.find("2 of 5 unlocked"), std::string::npos) << shown;
    CheckCloseButton("achievements");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ServiceBoards,
                         ::testing::Values(std::make_pair(1280, 720), std::make_pair(2340, 1080)),
                         SizeName);

}  // namespace
}  // namespace range::testing
