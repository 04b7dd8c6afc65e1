// Index of this file:
//   [SECTION] helpers
//   [SECTION] building the screens
//   [SECTION] advertisements
//   [SECTION] leaderboards and achievements
//   [SECTION] notices, buttons and registration

#include "engine/services/ServiceScreens.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/TextureGenerator.h"
#include "engine/services/ClipboardShare.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// =================================================================================================
// [SECTION] helpers

namespace {

// Banner sizes are density-independent pixels; at the canvas's 720-unit height a phone's
// density makes one of them about 1.6 units.
constexpr float kDpToUnits = 1.6f;

// Does nothing for an empty reference or when the state already matches, so the per-frame code can
// call it freely without switching an object again.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go && go->ActiveSelf() != active) {
        go->SetActive(active);
    }
}

// Writes only a changed string, since LateUpdate asks for the same texts frame after frame.
void SetText(const Ref<Text>& text, const std::string& value) {
    if (text && text->GetText() != value) {
        text->SetText(value);
    }
}

// The rounded, nine-sliced shape of the game's panels and buttons, made once.
const std::shared_ptr<Texture>& RoundedSprite() {
    // A function-local static, so the texture is generated on the first call and the later ones
    // share it.
    static const std::shared_ptr<Texture> sprite = [] {
        TextureDescription d;
        d.width = 64;
        d.height = 64;
        TextureLayer shape;
        shape.shape = TextureShape::RoundedRectangle;
        shape.radius = 0.3f;
        d.layers.push_back(shape);
        // Borders of 20 on each side of a 64-wide texture leave a middle of 24 to stretch; the
        // rounded corners keep their shape at whatever size the panel has.
        d.border = {20.0f, 20.0f, 20.0f, 20.0f};
        return GenerateTexture(d);
    }();
    return sprite;
}

// Expects an Image on the object already, so it is called on what Panel returns.
void Round(GameObject* go) {
    auto* image = go->GetComponent<Image>();
    image->SetSprite(RoundedSprite());
    image->type = ImageType::Sliced;
}

// Light letters with the dark edge the game's labels have.
void Edge(Text* text) {
    text->outlineWidth = 2.0f;
    text->outlineColor = {0.0f, 0.0f, 0.0f, 0.69f};
}

// With a zero size delta the rectangle is exactly the box between the two anchors, given as
// fractions of the parent. Where both anchors are the same point, it has no size until the caller
// sets a size delta.
RectTransform* Stretch(GameObject* go, float ax0, float ay0, float ax1, float ay1) {
    auto* r = go->AddComponent<RectTransform>();
    r->SetAnchorMin({ax0, ay0});
    r->SetAnchorMax({ax1, ay1});
    r->SetSizeDelta({0, 0});
    return r;
}

}  // namespace

// The four anchor values go to Stretch: 0, 0, 1, 1 fills the parent, while an equal pair such as
// 0.5, 0.5, 0.5, 0.5 pins the panel to a point, and the caller must then give it a size. The Image
// added here is what Round later reshapes.
GameObject* ServiceScreens::Panel(GameObject* parent, const char* name, float ax0, float ay0,
                                  float ax1, float ay1, float r, float g, float b, float a) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    Stretch(go, ax0, ay0, ax1, ay1);
    auto* image = go->AddComponent<Image>();
    image->color = {r, g, b, a};
    return go;
}

// =================================================================================================
// [SECTION] building the screens

Text* ServiceScreens::Label(GameObject* parent, const char* name, int size, bool bold) {
    // A label fills its parent at first; callers that want only a part of it narrow the anchors
    // afterwards.
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetParent(&parent->GetTransform(), false);
    Stretch(go, 0.0f, 0.0f, 1.0f, 1.0f);
    auto* text = go->AddComponent<Text>();
    // The label covers the whole of its parent, so it must not take the taps meant for a button
    // beneath it.
    text->raycastTarget = false;
    text->SetFontSize(size);
    text->SetFontStyle(bold ? FontStyle::Bold : FontStyle::Normal);
    text->SetAlignment(TextAnchor::MiddleCenter);
    return text;
}

// Makes a button of no size at the parent's 0, 0 anchor, so the caller has to place and size it.
// The label comes back through the last parameter with no text set yet.
Button* ServiceScreens::MakeButton(GameObject* parent, const char* name, const char* operation,
                                   Text*& label) {
    GameObject* go = Panel(parent, name, 0, 0, 0, 0, 0.18f, 0.63f, 0.31f, 1.0f);
    Round(go);
    auto* button = go->AddComponent<Button>();
    const ComponentType& type = ComponentType::Of<ServiceScreens>();
    // The click is bound by operation name and not by function pointer: the name is looked up
    // among this component's registered operations. Register must therefore have run before Awake,
    // and must list the same name.
    button->onClick.bindings.push_back(
        {Ref<GameObject>(&GetGameObject()), &type, type.Members().FindOperation(operation)});
    label = Label(go, "Label", 30, true);
    label->color = Color::White();
    Edge(label);
    return button;
}

// Builds the whole tree once and leaves every screen hidden; LateUpdate then only shows, hides and
// fills it. The rows of the board are the exception, made by Row when first needed.
void ServiceScreens::Awake() {
    GameObject* root = &GetGameObject();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280.0f, 720.0f};
    // Matching the height alone keeps the canvas 720 units high on every screen shape, which the
    // fixed sizes below and kDpToUnits count on; only the width varies.
    canvas->matchWidthOrHeight = 1.0f;
    canvas->sortingOrder = kSortingOrder;

    // Banners: a strip at the top or the bottom, the standard banner's size.
    for (int top = 0; top < 2; ++top) {
        GameObject* strip =
            Panel(root, top ? "Banner Top" : "Banner Bottom", 0.5f, top ? 1.0f : 0.0f, 0.5f,
                  top ? 1.0f : 0.0f, 0.12f, 0.13f, 0.16f, 0.95f);
        auto* rect = strip->GetComponent<RectTransform>();
        // The pivot lies on the same edge as the anchor, so the strip grows inwards from the edge
        // of the screen and not half beyond it.
        rect->SetPivot({0.5f, top ? 1.0f : 0.0f});
        // 320 by 50 becomes 512 by 80 units. ShowAds replaces this with the size of the banner it
        // shows.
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
    // The button is on the advertisement and not on the veil around it, so a tap on the veil runs
    // no operation.
    auto* tap = body->AddComponent<Button>();
    {
        const ComponentType& type = ComponentType::Of<ServiceScreens>();
        tap->onClick.bindings.push_back(
            {Ref<GameObject>(&GetGameObject()), &type, type.Members().FindOperation("TapCard")});
    }
    m_cardTapArea = body;
    Text* title = Label(body, "Title", 44, true);
    // Only the lower anchor moves; the upper one stays at 1 from Label. The title thus has the top
    // 38 percent of the card, and the body text starts right below it at 0.62.
    title->GetComponent<RectTransform>()->SetAnchorMin({0.0f, 0.62f});
    m_cardTitle = title;
    Text* text = Label(body, "Body", 28, false);
    text->GetComponent<RectTransform>()->SetAnchorMin({0.06f, 0.25f});
    text->GetComponent<RectTransform>()->SetAnchorMax({0.94f, 0.62f});
    m_cardBody = text;
    Text* closeLabel = nullptr;
    // Parented to the full-screen card and not to the advertisement, so its place is counted from
    // the corner of the screen.
    Button* close = MakeButton(card, "Close", "CloseCard", closeLabel);
    auto* closeRect = close->GetComponent<RectTransform>();
    closeRect->SetAnchorMin({1, 1});
    closeRect->SetAnchorMax({1, 1});
    closeRect->SetPivot({1, 1});
    // Anchor and pivot are both the top right corner, so negative offsets move the button 24 units
    // inwards.
    closeRect->SetAnchoredPosition({-24, -24});
    closeRect->SetSizeDelta({300, 84});
    m_cardClose = close;
    m_cardCloseLabel = closeLabel;
    card->SetActive(false);
    m_card = card;

    // Leaderboard and achievements, in the look of the game's windows: a dark rounded sheet,
    // a row per entry, and the close button.
    GameObject* board = Panel(root, "Board", 0, 0, 1, 1, 0.02f, 0.02f, 0.03f, 0.75f);
    GameObject* sheet = Panel(board, "Sheet", 0.5f, 0.5f, 0.5f, 0.5f, 0.08f, 0.11f, 0.15f, 1.0f);
    Round(sheet);
    sheet->GetComponent<RectTransform>()->SetSizeDelta({900, 640});
    m_boardSheet = sheet;
    Text* boardTitle = Label(sheet, "Title", 40, true);
    Edge(boardTitle);
    boardTitle->GetComponent<RectTransform>()->SetAnchorMin({0.0f, 0.88f});
    boardTitle->GetComponent<RectTransform>()->SetAnchorMax({1.0f, 0.98f});
    m_boardTitle = boardTitle;
    Text* summary = Label(sheet, "Summary", 24, false);
    summary->color = {0.78f, 0.82f, 0.88f, 1.0f};
    // The summary ends at 0.82 of the sheet's height of 640, which is 115.2 units below its top.
    // The first row starts at 116, so a change here needs a matching change of kTop in Row.
    summary->GetComponent<RectTransform>()->SetAnchorMin({0.0f, 0.82f});
    summary->GetComponent<RectTransform>()->SetAnchorMax({1.0f, 0.88f});
    m_boardSummary = summary;
    Text* boardCloseLabel = nullptr;
    Button* boardClose = MakeButton(sheet, "Close", "CloseBoard", boardCloseLabel);
    auto* boardCloseRect = boardClose->GetComponent<RectTransform>();
    boardCloseRect->SetAnchorMin({0.5f, 0});
    boardCloseRect->SetAnchorMax({0.5f, 0});
    boardCloseRect->SetPivot({0.5f, 0});
    boardCloseRect->SetAnchoredPosition({0, 24});
    boardCloseRect->SetSizeDelta({280, 80});
    boardCloseLabel->SetText("CLOSE");
    board->SetActive(false);
    m_board = board;

    // The share notice: a toast above the bottom edge.
    GameObject* notice = Panel(root, "Notice", 0.5f, 0.0f, 0.5f, 0.0f, 0.1f, 0.1f, 0.12f, 0.9f);
    auto* noticeRect = notice->GetComponent<RectTransform>();
    noticeRect->SetPivot({0.5f, 0});
    // A standard banner at the bottom takes 80 units, so the toast clears it by 30.
    noticeRect->SetAnchoredPosition({0, 110});
    noticeRect->SetSizeDelta({520, 72});
    // The toast only informs, so neither its panel nor its label takes a tap from what lies under
    // it.
    notice->GetComponent<Image>()->raycastTarget = false;
    Text* noticeText = Label(notice, "Text", 28, false);
    m_noticeText = noticeText;
    notice->SetActive(false);
    m_notice = notice;
}

// =================================================================================================
// [SECTION] advertisements

void ServiceScreens::LateUpdate() {
    // The screens are polled: each of the three calls reads its module's present state and brings
    // the objects into line with it. A button only tells the module, and a later pass shows the
    // result.
    ShowAds();
    ShowBoards();
    ShowNotice();
}

void ServiceScreens::ShowAds() {
    const auto* ads = Runtime::Current().GetModule<SimulatedAdvertising>();
    // Without the module there is nothing to advertise, so all three objects are hidden rather
    // than left as they were.
    if (!ads) {
        SetActive(m_bannerTop, false);
        SetActive(m_bannerBottom, false);
        SetActive(m_card, false);
        return;
    }
    // A local copy, so the banners and the choice of card below come from one and the same state.
    const AdScreenState screen = ads->Screen();
    bool top = false;
    bool bottom = false;
    for (const AdScreenState::Banner& b : screen.banners) {
        if (!b.loaded || !b.visible) {
            continue;
        }
        // Every position other than the three top ones goes to the bottom strip. There is one
        // strip per edge, so of several visible banners at the same edge the last one sets the
        // size.
        const bool atTop = b.position == AdPosition::Top || b.position == AdPosition::TopLeft ||
                           b.position == AdPosition::TopRight;
        const Ref<GameObject>& strip = atTop ? m_bannerTop : m_bannerBottom;
        (atTop ? top : bottom) = true;
        // A banner of 728 by 90, for example, becomes 1164.8 by 144 units.
        strip->GetComponent<RectTransform>()->SetSizeDelta(
            {static_cast<float>(b.size.width) * kDpToUnits,
             static_cast<float>(b.size.height) * kDpToUnits});
        SetText(atTop ? m_bannerTopText : m_bannerBottomText, "Advertisement");
    }
    // Applied after the loop, so that one visible banner is enough to keep a strip up, and a strip
    // that no banner asked for is hidden.
    SetActive(m_bannerTop, top);
    SetActive(m_bannerBottom, bottom);

    const bool shown = screen.card != AdScreenState::Card::None;
    SetActive(m_card, shown);
    if (!shown) {
        return;
    }
    if (screen.card == AdScreenState::Card::Interstitial) {
        // The wait is rounded up for the label: 2.1 seconds reads "Close in 3", and the count
        // never shows 0 while the button is still blocked. Label and button test the same value,
        // so "Close" appears just when it can be pressed.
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
    // Any card that is neither None nor Interstitial is handled as a rewarded video. It can be
    // closed at any time; the texts only say whether the reward has been earned by then.
    const double left = ads->RewardCountdown();
    SetText(m_cardTitle, "Rewarded video");
    SetText(m_cardBody, left > 0.0
                            ? Format("Your reward arrives in {0} s. Closing now forfeits it.",
                                     static_cast<int>(std::ceil(left)))
                            : std::string("Reward earned. You may close the video."));
    SetText(m_cardCloseLabel, left > 0.0 ? "Skip (no reward)" : "Close");
    if (m_cardClose) {
        // The interstitial uses the same button and may have left it disabled, so it has to be
        // enabled again here.
        m_cardClose->SetInteractable(true);
    }
}

// =================================================================================================
// [SECTION] leaderboards and achievements

std::string ServiceScreens::Described(const std::string& name, const char* what) {
    const std::string key = "gameServices." + name + "." + what;
    const std::string text = Runtime::Current().Settings().Value(key);
    // An empty value counts as missing.
    if (!text.empty()) {
        return text;
    }
    // The insertion succeeds only the first time for a key. This runs in every frame while a board
    // is open, so without the set the warning would fill the log.
    if (m_reported.insert(key).second) {
        Log::Warning(
            Format("settings.json: /values/{0}: missing; the game services' screen shows "
                   "the identifier '{1}' instead",
                   key, name));
    }
    // Compared as strings, since comparing the pointers would not compare the text. A missing
    // title gives the identifier, any other missing part gives an empty string.
    return std::string(what) == std::string("title") ? name : std::string();
}

// Creates rows until the index exists, then reuses them; they are never removed. The reference
// points into the vector, so a later call that adds a row can invalidate it: use it before asking
// for the next. The sheet from Awake must exist.
ServiceScreens::BoardRow& ServiceScreens::Row(size_t index) {
    // Rows below the summary, 68 units high with 8 between them.
    constexpr float kTop = 116.0f;
    constexpr float kHeight = 68.0f;
    constexpr float kGap = 8.0f;
    while (m_boardRows.size() <= index) {
        const size_t i = m_boardRows.size();
        const std::string name = "Row " + std::to_string(i);
        GameObject* row = Panel(m_boardSheet.Get(), name.c_str(), 0.5f, 1, 0.5f, 1, 1, 1, 1, 0.07f);
        Round(row);
        auto* rect = row->GetComponent<RectTransform>();
        rect->SetPivot({0.5f, 1.0f});
        // Rows hang from the top of the sheet, so they go down with negative offsets, 76 units
        // apart: row 0 at -116, row 1 at -192, row 2 at -268.
        rect->SetAnchoredPosition({0, -kTop - static_cast<float>(i) * (kHeight + kGap)});
        rect->SetSizeDelta({840, kHeight});
        BoardRow r;
        r.root = row;
        Text* title = Label(row, "Title", 26, true);
        title->SetAlignment(TextAnchor::LowerLeft);
        Edge(title);
        title->GetComponent<RectTransform>()->SetAnchorMin({0.03f, 0.5f});
        title->GetComponent<RectTransform>()->SetAnchorMax({0.66f, 0.95f});
        r.title = title;
        Text* description = Label(row, "Description", 20, false);
        description->SetAlignment(TextAnchor::UpperLeft);
        description->color = {0.78f, 0.82f, 0.88f, 1.0f};
        description->GetComponent<RectTransform>()->SetAnchorMin({0.03f, 0.05f});
        description->GetComponent<RectTransform>()->SetAnchorMax({0.66f, 0.5f});
        r.description = description;
        Text* progress = Label(row, "Progress", 21, true);
        progress->SetAlignment(TextAnchor::MiddleRight);
        Edge(progress);
        progress->GetComponent<RectTransform>()->SetAnchorMin({0.62f, 0.0f});
        progress->GetComponent<RectTransform>()->SetAnchorMax({0.97f, 1.0f});
        r.progress = progress;
        m_boardRows.push_back(r);
    }
    return m_boardRows[index];
}

// Writes the entries into the rows in their given order. The rows are shared by both kinds of
// board, so each text and the colour are set again for every entry.
void ServiceScreens::FillBoard(const std::string& title, const std::string& summary,
                               const std::vector<BoardEntry>& entries) {
    SetText(m_boardTitle, title);
    SetText(m_boardSummary, summary);
    for (size_t i = 0; i < entries.size(); ++i) {
        BoardRow& row = Row(i);
        SetActive(row.root, true);
        SetText(row.title, entries[i].title);
        SetText(row.description, entries[i].description);
        SetText(row.progress, entries[i].progress);
        if (row.progress) {
            row.progress->color =
                entries[i].done ? Color{0.45f, 0.9f, 0.5f, 1.0f} : Color{0.7f, 0.74f, 0.8f, 1.0f};
        }
    }
    // Rows left from a longer list are hidden, not destroyed. After five entries, a list of two
    // hides rows 2 to 4.
    for (size_t i = entries.size(); i < m_boardRows.size(); ++i) {
        SetActive(m_boardRows[i].root, false);
    }
}

void ServiceScreens::ShowBoards() {
    const auto* services = Runtime::Current().GetModule<LocalGameServices>();
    // A runtime without the module counts as showing no screen, so the pointer is valid in both
    // branches below.
    const auto kind = services ? services->ShownScreen() : LocalGameServices::ScreenKind::None;
    SetActive(m_board, kind != LocalGameServices::ScreenKind::None);
    std::vector<BoardEntry> entries;
    if (kind == LocalGameServices::ScreenKind::Leaderboard) {
        // The best score is optional, so a score of 0 still reads "Best: 0" and is coloured as
        // done; only an absent one reads "No score yet".
        for (const auto& board : services->Leaderboards()) {
            entries.push_back(
                {Described(board.name, "title"), Described(board.name, "description"),
                 board.best ? "Best: " + std::to_string(*board.best) : std::string("No score yet"),
                 board.best.has_value()});
        }
        FillBoard("LEADERBOARD",
                  entries.empty() ? std::string("No leaderboards")
                                  : std::string("Your best on this device"),
                  entries);
    } else if (kind == LocalGameServices::ScreenKind::Achievements) {
        int unlocked = 0;
        for (const auto& a : services->Achievements()) {
            // Counted for the summary line, for instance "3 of 8 unlocked".
            unlocked += a.unlocked ? 1 : 0;
            // The day of an unlock: the date part of its ISO 8601 time.
            entries.push_back(
                {Described(a.name, "title"), Described(a.name, "description"),
                 a.unlocked ? "Unlocked\n" + a.unlockedAt.substr(0, 10) : std::string("Locked"),
                 a.unlocked});
        }
        // The total is the number of entries, so locked achievements count in it too.
        FillBoard("ACHIEVEMENTS",
                  entries.empty() ? std::string("No achievements")
                                  : Format("{0} of {1} unlocked", unlocked, entries.size()),
                  entries);
    }
}

// =================================================================================================
// [SECTION] notices, buttons and registration

void ServiceScreens::ShowNotice() {
    const auto* share = Runtime::Current().GetModule<ClipboardShare>();
    // No sharing module and no current notice come to the same thing: the toast is hidden.
    const auto notice = share ? share->Notice() : std::nullopt;
    SetActive(m_notice, notice.has_value());
    // The text is touched only while there is a notice; a hidden toast keeps its last one.
    if (notice) {
        SetText(m_noticeText, *notice);
    }
}

// Serves both kinds of card and only passes the press on. The card is not hidden here: ShowAds
// does that once the module's state is None.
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

// Like the card, the board disappears through the module's state, when ShowBoards next reads it.
void ServiceScreens::CloseBoard() {
    if (auto* services = Runtime::Current().GetModule<LocalGameServices>()) {
        services->CloseScreen();
    }
}

// These names are the ones Awake binds its buttons to, so a renamed operation must be changed in
// both places.
void ServiceScreens::Register(TypeRegistry& registry) {
    registry.Component<ServiceScreens>("ServiceScreens")
        .Operation("CloseCard", &ServiceScreens::CloseCard)
        .Operation("TapCard", &ServiceScreens::TapCard)
        .Operation("CloseBoard", &ServiceScreens::CloseBoard);
}

// Runs at every frame start but builds only while the reference is empty. The component type must
// be registered by then, because the buttons look up their operations as they are built.
void ServiceScreensModule::OnFrameStart() {
    if (m_screens) {
        return;
    }
    GameObject* go = GameObject::Create("Service Screens");
    DontDestroyOnLoad(*go);
    m_screens = go->AddComponent<ServiceScreens>();
}

}  // namespace engine
