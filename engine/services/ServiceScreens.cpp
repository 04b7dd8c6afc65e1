#include "engine/services/ServiceScreens.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/services/ClipboardShare.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Banner sizes are density-independent pixels; at the canvas's 720-unit height a phone's
// density makes one of them about 1.6 units.
constexpr float kDpToUnits = 1.6f;

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go && go->ActiveSelf() != active) {
        go->SetActive(active);
    }
}

void SetText(const Ref<Text>& text, const std::string& value) {
    if (text && text->GetText() != value) {
        text->SetText(value);
    }
}

RectTransform* Stretch(GameObject* go, float ax0, float ay0, float ax1, float ay1) {
    auto* r = go->AddComponent<RectTransform>();
    r->SetAnchorMin({ax0, ay0});
    r->SetAnchorMax({ax1, ay1});
    r->SetSizeDelta({0, 0});
    return r;
}

}  // namespace

GameObject* ServiceScreens::Panel(GameObject* parent, const char* name, float ax0, float ay0,
                                  float ax1, float ay1, float r, float g, float b, float a) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    Stretch(go, ax0, ay0, ax1, ay1);
    auto* image = go->AddComponent<Image>();
    image->color = {r, g, b, a};
    return go;
}

Text* ServiceScreens::Label(GameObject* parent, const char* name, int size, bool bold) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    Stretch(go, 0.0f, 0.0f, 1.0f, 1.0f);
    auto* text = go->AddComponent<Text>();
    text->raycastTarget = false;
    text->SetFontSize(size);
    text->SetFontStyle(bold ? FontStyle::Bold : FontStyle::Normal);
    text->SetAlignment(TextAnchor::MiddleCenter);
    return text;
}

Button* ServiceScreens::MakeButton(GameObject* parent, const char* name, const char* operation,
                                   Text*& label) {
    GameObject* go = Panel(parent, name, 0, 0, 0, 0, 0.93f, 0.93f, 0.95f, 1.0f);
    auto* button = go->AddComponent<Button>();
    const ComponentType& type = ComponentType::Of<ServiceScreens>();
    button->onClick.bindings.push_back(
        {Ref<GameObject>(&GetGameObject()), &type, type.Members().FindOperation(operation)});
    label = Label(go, "Label", 30, true);
    label->color = {0.1f, 0.1f, 0.12f, 1.0f};
    return button;
}

void ServiceScreens::Awake() {
    GameObject* root = &GetGameObject();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    canvas->matchWidthOrHeight = 1.0f;
    canvas->sortingOrder = kSortingOrder;

    // Banners: a strip at the top or the bottom, the standard banner's size.
    for (int top = 0; top < 2; ++top) {
        GameObject* strip =
            Panel(root, top ? "Banner Top" : "Banner Bottom", 0.5f, top ? 1.0f : 0.0f, 0.5f,
                  top ? 1.0f : 0.0f, 0.12f, 0.13f, 0.16f, 0.95f);
        auto* rect = strip->GetComponent<RectTransform>();
        rect->SetPivot({0.5f, top ? 1.0f : 0.0f});
        rect->SetSizeDelta({320.0f * kDpToUnits, 50.0f * kDpToUnits});
        Text* text = Label(strip, "Text", 22, false);
        text->color = {0.85f, 0.87f, 0.9f, 1.0f};
        strip->SetActive(false);
        (top ? m_bannerTop : m_bannerBottom) = strip;
        (top ? m_bannerTopText : m_bannerBottomText) = text;
    }

    // The full-screen card: a dark veil over everything, and the advertisement on it.
    GameObject* card = Panel(root, "Card", 0, 0, 1, 1, 0.02f, 0.02f, 0.03f, 0.92f);
    GameObject* body =
        Panel(card, "Advertisement", 0.5f, 0.5f, 0.5f, 0.5f, 0.18f, 0.36f, 0.62f, 1.0f);
    body->GetComponent<RectTransform>()->SetSizeDelta({860, 480});
    auto* tap = body->AddComponent<Button>();
    {
        const ComponentType& type = ComponentType::Of<ServiceScreens>();
        tap->onClick.bindings.push_back(
            {Ref<GameObject>(&GetGameObject()), &type, type.Members().FindOperation("TapCard")});
    }
    m_cardTapArea = body;
    Text* title = Label(body, "Title", 44, true);
    title->GetComponent<RectTransform>()->SetAnchorMin({0.0f, 0.62f});
    m_cardTitle = title;
    Text* text = Label(body, "Body", 28, false);
    text->GetComponent<RectTransform>()->SetAnchorMin({0.06f, 0.25f});
    text->GetComponent<RectTransform>()->SetAnchorMax({0.94f, 0.62f});
    m_cardBody = text;
    Text* closeLabel = nullptr;
    Button* close = MakeButton(card, "Close", "CloseCard", closeLabel);
    auto* closeRect = close->GetComponent<RectTransform>();
    closeRect->SetAnchorMin({1, 1});
    closeRect->SetAnchorMax({1, 1});
    closeRect->SetPivot({1, 1});
    closeRect->SetAnchoredPosition({-24, -24});
    closeRect->SetSizeDelta({300, 84});
    m_cardClose = close;
    m_cardCloseLabel = closeLabel;
    card->SetActive(false);
    m_card = card;

    // Leaderboard and achievements.
    GameObject* board = Panel(root, "Board", 0, 0, 1, 1, 0.02f, 0.02f, 0.03f, 0.88f);
    GameObject* sheet = Panel(board, "Sheet", 0.5f, 0.5f, 0.5f, 0.5f, 0.95f, 0.95f, 0.96f, 1.0f);
    sheet->GetComponent<RectTransform>()->SetSizeDelta({820, 600});
    Text* boardTitle = Label(sheet, "Title", 40, true);
    boardTitle->color = {0.1f, 0.1f, 0.12f, 1.0f};
    boardTitle->GetComponent<RectTransform>()->SetAnchorMin({0.0f, 0.84f});
    m_boardTitle = boardTitle;
    Text* list = Label(sheet, "List", 28, false);
    list->color = {0.15f, 0.15f, 0.18f, 1.0f};
    list->SetAlignment(TextAnchor::UpperLeft);
    list->GetComponent<RectTransform>()->SetAnchorMin({0.08f, 0.2f});
    list->GetComponent<RectTransform>()->SetAnchorMax({0.92f, 0.82f});
    m_boardBody = list;
    Text* boardCloseLabel = nullptr;
    Button* boardClose = MakeButton(sheet, "Close", "CloseBoard", boardCloseLabel);
    auto* boardCloseRect = boardClose->GetComponent<RectTransform>();
    boardCloseRect->SetAnchorMin({0.5f, 0});
    boardCloseRect->SetAnchorMax({0.5f, 0});
    boardCloseRect->SetPivot({0.5f, 0});
    boardCloseRect->SetAnchoredPosition({0, 28});
    boardCloseRect->SetSizeDelta({280, 84});
    boardClose->GetComponent<Image>()->color = {0.2f, 0.45f, 0.85f, 1.0f};
    boardCloseLabel->color = Color::White();
    boardCloseLabel->SetText("Close");
    board->SetActive(false);
    m_board = board;

    // The share notice: a toast above the bottom edge.
    GameObject* notice = Panel(root, "Notice", 0.5f, 0.0f, 0.5f, 0.0f, 0.1f, 0.1f, 0.12f, 0.9f);
    auto* noticeRect = notice->GetComponent<RectTransform>();
    noticeRect->SetPivot({0.5f, 0});
    noticeRect->SetAnchoredPosition({0, 110});
    noticeRect->SetSizeDelta({520, 72});
    notice->GetComponent<Image>()->raycastTarget = false;
    Text* noticeText = Label(notice, "Text", 28, false);
    m_noticeText = noticeText;
    notice->SetActive(false);
    m_notice = notice;
}

void ServiceScreens::LateUpdate() {
    ShowAds();
    ShowBoards();
    ShowNotice();
}

void ServiceScreens::ShowAds() {
    const auto* ads = Runtime::Current().GetModule<SimulatedAdvertising>();
    if (!ads) {
        SetActive(m_bannerTop, false);
        SetActive(m_bannerBottom, false);
        SetActive(m_card, false);
        return;
    }
    const AdScreenState screen = ads->Screen();
    bool top = false;
    bool bottom = false;
    for (const AdScreenState::Banner& b : screen.banners) {
        if (!b.loaded || !b.visible) {
            continue;
        }
        const bool atTop = b.position == AdPosition::Top || b.position == AdPosition::TopLeft ||
                           b.position == AdPosition::TopRight;
        const Ref<GameObject>& strip = atTop ? m_bannerTop : m_bannerBottom;
        (atTop ? top : bottom) = true;
        strip->GetComponent<RectTransform>()->SetSizeDelta(
            {static_cast<float>(b.size.width) * kDpToUnits,
             static_cast<float>(b.size.height) * kDpToUnits});
        SetText(atTop ? m_bannerTopText : m_bannerBottomText, "Advertisement");
    }
    SetActive(m_bannerTop, top);
    SetActive(m_bannerBottom, bottom);

    const bool shown = screen.card != AdScreenState::Card::None;
    SetActive(m_card, shown);
    if (!shown) {
        return;
    }
    if (screen.card == AdScreenState::Card::Interstitial) {
        const double wait = ads->SecondsUntilClosable();
        SetText(m_cardTitle, "Advertisement");
        SetText(m_cardBody,
                "Thanks for playing! This full-screen advertisement can be closed "
                "in a moment.");
        SetText(m_cardCloseLabel,
                wait > 0.0 ? Format("Close in {0}", static_cast<int>(std::ceil(wait))) : "Close");
        if (m_cardClose) {
            m_cardClose->SetInteractable(wait <= 0.0);
        }
        return;
    }
    const double left = ads->RewardCountdown();
    SetText(m_cardTitle, "Rewarded video");
    SetText(m_cardBody, left > 0.0
                            ? Format("Your reward arrives in {0} s. Closing now forfeits it.",
                                     static_cast<int>(std::ceil(left)))
                            : std::string("Reward earned. You may close the video."));
    SetText(m_cardCloseLabel, left > 0.0 ? "Skip (no reward)" : "Close");
    if (m_cardClose) {
        m_cardClose->SetInteractable(true);
    }
}

void ServiceScreens::ShowBoards() {
    const auto* services = Runtime::Current().GetModule<LocalGameServices>();
    const auto kind = services ? services->ShownScreen() : LocalGameServices::ScreenKind::None;
    SetActive(m_board, kind != LocalGameServices::ScreenKind::None);
    if (kind == LocalGameServices::ScreenKind::Leaderboard) {
        std::string text;
        for (const auto& board : services->Leaderboards()) {
            text += board.name + ":  " +
                    (board.best ? std::to_string(*board.best) : std::string("no score yet")) + "\n";
        }
        SetText(m_boardTitle, "Leaderboard");
        SetText(m_boardBody, text.empty() ? std::string("No leaderboards") : text);
    } else if (kind == LocalGameServices::ScreenKind::Achievements) {
        std::string text;
        for (const auto& a : services->Achievements()) {
            text += (a.unlocked ? "[x]  " : "[ ]  ") + a.name + "\n";
        }
        SetText(m_boardTitle, "Achievements");
        SetText(m_boardBody, text.empty() ? std::string("No achievements") : text);
    }
}

void ServiceScreens::ShowNotice() {
    const auto* share = Runtime::Current().GetModule<ClipboardShare>();
    const auto notice = share ? share->Notice() : std::nullopt;
    SetActive(m_notice, notice.has_value());
    if (notice) {
        SetText(m_noticeText, *notice);
    }
}

void ServiceScreens::CloseCard() {
    if (auto* ads = Runtime::Current().GetModule<SimulatedAdvertising>()) {
        ads->PressClose();
    }
}

void ServiceScreens::TapCard() {
    if (auto* ads = Runtime::Current().GetModule<SimulatedAdvertising>()) {
        ads->PressAdvertisement();
    }
}

void ServiceScreens::CloseBoard() {
    if (auto* services = Runtime::Current().GetModule<LocalGameServices>()) {
        services->CloseScreen();
    }
}

void ServiceScreens::Register(TypeRegistry& registry) {
    registry.Component<ServiceScreens>("ServiceScreens")
        .Operation("CloseCard", &ServiceScreens::CloseCard)
        .Operation("TapCard", &ServiceScreens::TapCard)
        .Operation("CloseBoard", &ServiceScreens::CloseBoard);
}

void ServiceScreensModule::OnFrameStart() {
    if (m_screens) {
        return;
    }
    GameObject* go = GameObject::Create("Service Screens");
    DontDestroyOnLoad(*go);
    m_screens = go->AddComponent<ServiceScreens>();
}

}  // namespace engine
