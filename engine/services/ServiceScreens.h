#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RuntimeModule.h"

namespace engine {

class GameObject;
class Text;
class Button;
class TypeRegistry;

// Shows what the simulated advertising, the local game services and the share notice hold:
// banner strips, the full-screen card of an interstitial or a rewarded video (with its close
// rule and reward countdown), the leaderboard and achievement screens, and the share toast.
// They sit on a canvas above every game canvas, so a card also keeps the player's finger off
// the game underneath, as a real advertisement view does. The leaderboard and achievement
// screens name each entry by its title and description from the settings and show its
// progress, in the look of the game's own windows.
class ServiceScreens final : public Component {
public:
    static constexpr int kSortingOrder = 30000;

    void Awake() override;
    void LateUpdate() override;

    // The buttons of the screens.
    void CloseCard();
    void TapCard();
    void CloseBoard();

    static void Register(TypeRegistry& registry);

private:
    // One entry of the leaderboard or achievements screen.
    struct BoardRow {
        Ref<GameObject> root;
        Ref<Text> title;
        Ref<Text> description;
        Ref<Text> progress;
    };
    struct BoardEntry {
        std::string title;
        std::string description;
        std::string progress;
        bool done = false;
    };

    GameObject* Panel(GameObject* parent, const char* name, float ax0, float ay0, float ax1,
                      float ay1, float r, float g, float b, float a);
    Text* Label(GameObject* parent, const char* name, int size, bool bold);
    Button* MakeButton(GameObject* parent, const char* name, const char* operation, Text*& label);
    void ShowAds();
    void ShowBoards();
    void ShowNotice();
    void FillBoard(const std::string& title, const std::string& summary,
                   const std::vector<BoardEntry>& entries);
    BoardRow& Row(size_t index);
    // The entry's title and description from the settings ("gameServices.<name>.title" and
    // ".description"); a missing one is reported once and the identifier stands in.
    std::string Described(const std::string& name, const char* what);

    Ref<GameObject> m_bannerTop;
    Ref<GameObject> m_bannerBottom;
    Ref<Text> m_bannerTopText;
    Ref<Text> m_bannerBottomText;
    Ref<GameObject> m_card;
    Ref<Text> m_cardTitle;
    Ref<Text> m_cardBody;
    Ref<Button> m_cardClose;
    Ref<Text> m_cardCloseLabel;
    Ref<GameObject> m_cardTapArea;
    Ref<GameObject> m_board;
    Ref<GameObject> m_boardSheet;
    Ref<Text> m_boardTitle;
    Ref<Text> m_boardSummary;
    std::vector<BoardRow> m_boardRows;
    std::set<std::string> m_reported;
    Ref<GameObject> m_notice;
    Ref<Text> m_noticeText;
};

// Keeps one ServiceScreens alive for the whole run, across scene changes.
class ServiceScreensModule final : public RuntimeModule {
public:
    void OnFrameStart() override;

private:
    Ref<ServiceScreens> m_screens;
};

}  // namespace engine
