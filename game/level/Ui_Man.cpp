// Index of this file:
//   [SECTION] helpers and the windows' parts
//   [SECTION] level start and the frame's checks
//   [SECTION] completion and the continue offer
//   [SECTION] window buttons
//   [SECTION] weapon, fire and aim buttons
//   [SECTION] scene changes and registration

#include "game/level/Ui_Man.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/Input.h"
#include "engine/services/GameServices.h"
#include "engine/services/Reachability.h"
#include "game/level/AdTimeSpan.h"
#include "game/level/AdmobController.h"
#include "game/level/AdsCotroller.h"
#include "game/level/GlobalValue.h"
#include "game/level/LevelLoadError.h"
#include "game/level/LevelTemplates.h"
#include "game/level/Level_info.h"
#include "game/level/SceneLoadProgress.h"
#include "game/level/SoundManage.h"
#include "game/level/StoredKeys.h"
#include "game/level/TimeCount.h"
#include "game/level/Utils_.h"

namespace range {

// Statics keep their values across a scene load, which is why Start sets istouch, isaim and both
// counts again.
bool Ui_Man::isfire = false;
bool Ui_Man::isaim = false;
bool Ui_Man::istouch = true;
int32_t Ui_Man::bb_count = 0;
int32_t Ui_Man::tt_count = 0;

// =================================================================================================
// [SECTION] helpers and the windows' parts

namespace {

constexpr int kHomeScene = 0;
constexpr int kLevelScene = 1;
constexpr int kLastLevel = 15;
// Level_clear raises Utils_::Level from 15 to 16 after the last level, and Update then shows the
// final part of the completion window.
constexpr int kAfterLastLevel = 16;
// The completion and continue routines both wait this long and then judge the level by its state
// at that moment.
constexpr float kCheckDelay = 0.5f;
constexpr float kBannerDelay = 0.15f;
constexpr float kSpinDegreesPerSecond = -20.0f;
constexpr int32_t kRewardBullets = 2;
constexpr float kRewardSeconds = 20.0f;
// Must equal what TimeCount::Format gives for less than one second, since the check compares label
// text.
const char* const kTimeUp = "00:00";

struct AchievementRow {
    int threshold;
    const char* name;
};
// The threshold is compared for equality with the stored levelReached, so a row applies only while
// exactly that number is stored.
constexpr AchievementRow kAchievements[] = {
    {3, "training_begin"},  {5, "shooting_expert"}, {9, "sniper_master"},
    {13, "aim_spacialist"}, {15, "team_leader"},
};

bool IsOpen(const engine::Ref<engine::GameObject>& window) {
    return window && window->ActiveSelf();
}

void Show(const engine::Ref<engine::GameObject>& window, bool open) {
    if (window) {
        window->SetActive(open);
    }
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) {
        label->SetText(std::move(text));
    }
}

// Prefers the shared instance and searches the scene only without one. The result may be null, so
// callers test it before playing anything.
SoundManage* Sound() {
    if (SoundManage::instance) {
        return SoundManage::instance.Get();
    }
    return engine::FindObjectOfType<SoundManage>();
}

void Tap() {
    if (SoundManage* sound = Sound()) {
        sound->onButtonTap();
    }
}

// The parts of the windows that the level shows, hides and fills, by their path inside the
// window (the names of the level scene's content). A window without the part is left alone.
constexpr const char* kBriefingPicture = "Panel/Picture";
constexpr const char* kBriefingText = "Panel/Brief";
// The continue offer's panels, in the order of the reasons: more time, more bullets, both.
constexpr const char* kOfferPanels[] = {"Panel/Time", "Panel/Bullets", "Panel/Both"};
// These are indexes into kOfferPanels; the order there and the numbers here have to change
// together.
constexpr int kOfferTime = 0;
constexpr int kOfferBullets = 1;
constexpr int kOfferBoth = 2;
constexpr const char* kCompleteNormal = "Panel/Normal";
constexpr const char* kCompleteFinal = "Panel/Final";

// A missing window and a missing part both give null, so callers need a single test.
engine::GameObject* PartOf(const engine::Ref<engine::GameObject>& window, const char* path) {
    if (!window) {
        return nullptr;
    }
    engine::Transform* part = window->GetTransform().Find(path);
    return part ? &part->GetGameObject() : nullptr;
}

// Asks only for the part's own active flag; whether the window around it is open is not tested.
bool PartShown(const engine::Ref<engine::GameObject>& window, const char* path) {
    engine::GameObject* part = PartOf(window, path);
    return part && part->ActiveSelf();
}

std::string CountText(int32_t done, int32_t of) {
    return std::to_string(done) + "/" + std::to_string(of);
}

}  // namespace

// =================================================================================================
// [SECTION] level start and the frame's checks

// Any of the six windows. The other lists of windows below leave some out on purpose; each says
// why.
bool Ui_Man::IsLevelBlocked() const {
    // An unassigned window counts as closed, because IsOpen tests the reference first. TimeCount
    // relies on this answer to hold its clocks while a window is up.
    return IsOpen(Information_pop) || IsOpen(Pause_pop) || IsOpen(Levelfail_pop) ||
           IsOpen(Continues_pop) || IsOpen(NoInternet_pop) || IsOpen(LevelComplate_pop);
}

// The order matters: windows are closed before LoadLevel opens the briefing, the range is created
// before Level_info is asked, and the totals are copied only after level_count has run.
void Ui_Man::Start() {
    levelno = Utils_::Level;
    istouch = true;
    isaim = false;
    bb_count = 0;
    tt_count = 0;

    // Every window but the briefing, which LoadLevel opens next.
    Show(Pause_pop, false);
    Show(Levelfail_pop, false);
    Show(Continues_pop, false);
    Show(NoInternet_pop, false);
    Show(LevelComplate_pop, false);

    if (shooterStatus) {
        shooterStatus->SetActive(false);
    }
    // The weapon box names the gun in hand from the start, not only after a switch.
    if (igun >= 0 && static_cast<size_t>(igun) < gun_list.size()) {
        ShowGun(static_cast<size_t>(igun));
    }

    LoadLevel();

    if (Level_info* info = engine::FindObjectOfType<Level_info>()) {
        info->level_count();
    } else {
        engine::Log::Error("Ui_Man: the level scene has no Level_info; the authored budget applies",
                           this);
    }
    // tb and tr keep the starting amounts for the "/" labels and the results, while Total_buttlets
    // and Total_target go on as the live numbers that Update tests against zero.
    tb = Total_buttlets;
    tr = Total_target;
    if (!m_clock) {
        m_clock = engine::FindObjectOfType<TimeCount>();
    }
    // The time the level began with, kept because timer itself runs down; RecordResult passes it
    // on for the stars. Without a clock it is 0.
    m_levelSeconds = m_clock ? m_clock->timer : 0.0f;

    if (SoundManage* sound = Sound()) {
        sound->play_m();
    }
}

// Opens and fills the briefing, then creates the range for Utils_::Level. The briefing comes first
// so that there is a window to carry the message when the range cannot be created.
void Ui_Man::LoadLevel() {
    const int32_t n = Utils_::Level;
    Show(Information_pop, true);
    SetText(Info_levelno, "LEVEL: " + std::to_string(n));

    engine::GameObject* pictureObject = PartOf(Information_pop, kBriefingPicture);
    engine::GameObject* textObject = PartOf(Information_pop, kBriefingText);
    // The level number is used directly as the index, so level 3 needs at least four entries in
    // both lists. If either list is too short, neither picture nor text is set.
    const bool hasRow = n >= 0 && static_cast<size_t>(n) < img_level.size() &&
                        static_cast<size_t>(n) < info_txt.size();
    if (hasRow) {
        if (auto* picture =
                pictureObject ? pictureObject->GetComponent<engine::Image>() : nullptr) {
            picture->SetSprite(img_level[static_cast<size_t>(n)]);
        }
        if (auto* text = textObject ? textObject->GetComponent<engine::Text>() : nullptr) {
            text->SetText(info_txt[static_cast<size_t>(n)]);
        }
    }

    const std::string path = LevelTemplates::PathOf(n);
    std::shared_ptr<engine::Prefab> prefab = engine::Resources::Load<engine::Prefab>(path);
    // A prefab that did not load and one that could not be instantiated both end as null and share
    // the handling below.
    engine::GameObject* instance = prefab ? engine::Instantiate(prefab) : nullptr;
    if (!instance) {
        // A number without a range: say so on the briefing and let its OK button lead home
        // instead of into an empty range. After the last level that is the end of the game; a
        // level of the game without its range is a content fault, said as one in a window of
        // its own over the briefing.
        m_levelMissing = true;
        engine::Log::Error(engine::Format("Ui_Man: level {0} has no template \"{1}\"", n, path),
                           this);
        // Numbers from 1 to kLevelCount get the fault text and the extra window; anything outside
        // gets only the notice on the briefing.
        const bool ofTheGame = n >= 1 && n <= Level_info::kLevelCount;
        if (auto* text = textObject ? textObject->GetComponent<engine::Text>() : nullptr) {
            text->SetText(ofTheGame ? "This level cannot be played: its range is missing or "
                                      "broken.\nPress OK to return to the home screen."
                                    : "This range is not open yet.\nPress OK to return to the "
                                      "home screen.");
        }
        if (ofTheGame) {
            LevelLoadError::Open(n, path);
        }
        return;
    }
    // Reached only when the range exists, so a missing row is logged and the level can still be
    // played.
    if (!hasRow) {
        engine::Log::Error(engine::Format("Ui_Man: level {0} has no briefing picture or text", n),
                           this);
    }
    instance->SetName("level" + std::to_string(n));
    level = instance;
}

// Refreshes the labels from the live numbers, then checks for pause, for running out of time or
// bullets, and for completion. The checks only start routines; the decision falls in those after
// their wait.
void Ui_Man::Update() {
    SetText(Remaining_bullets, std::to_string(Total_buttlets));
    SetText(All_bullets, "/" + std::to_string(tb));
    SetText(all_target, "/" + std::to_string(tr));
    SetText(Remainig_target, std::to_string(Total_target));

    if (IsOpen(loadingCanvas)) {
        // The spinner is looked up by name only while the loading canvas is open, and again on
        // later frames until it is found.
        if (!m_spinner) {
            m_spinner = engine::GameObject::Find("cricle");
        }
        if (m_spinner) {
            // Scaled by the frame time, so the speed does not depend on the frame rate: a frame of
            // 0.05 seconds turns it by -1 degree.
            m_spinner->GetTransform().Rotate(
                engine::Vector3{0.0f, 0.0f, kSpinDegreesPerSecond * engine::Time::DeltaTime()});
        }
    }

    SetText(levelcomplate_target, CountText(tt_count, tr));
    SetText(levelcomplate_bullet, CountText(bb_count, tb));

    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
        // Escape takes the same path as the pause button, so level_pause refuses it while a window
        // is open.
        level_pause();
    }

    // This holds for many frames in a row, and each of them starts another routine. The counters
    // and window tests inside the routine keep its one-time work from repeating; the completion
    // check below works the same way.
    if (!IsOpen(Levelfail_pop) && (Total_buttlets == 0 || CountdownReadsTimeUp())) {
        StartCoroutine(iswait_continues());
    }

    {
        // Level_clear has already raised the number by the frame after the window opens, so
        // clearing level 15 is seen here as 16 and swaps the normal part for the final one.
        const bool final = Utils_::Level == kAfterLastLevel;
        if (engine::GameObject* normal = PartOf(LevelComplate_pop, kCompleteNormal)) {
            normal->SetActive(!final);
        }
        if (engine::GameObject* last = PartOf(LevelComplate_pop, kCompleteFinal)) {
            last->SetActive(final);
        }
    }

    if (Total_target == 0) {
        // Taken now, before the routine's half-second wait, so that the result holds the time and
        // bullets of the moment the last target fell.
        NoteClear();
        StartCoroutine(iswait_levelcomplate());
    }
}

// Freezes the run's figures on the first call and ignores later ones, so both Update and
// RecordResult may call it.
void Ui_Man::NoteClear() {
    if (m_cleared) {
        return;
    }
    m_cleared = true;
    if (!m_clock) {
        m_clock = engine::FindObjectOfType<TimeCount>();
    }
    // time_temp is the time played and goes into the result, while timer is the time left and only
    // feeds the stars.
    m_clearRun.seconds = m_clock ? m_clock->time_temp : 0.0f;
    m_clearRun.bullets = bb_count;
    m_clearSecondsLeft = m_clock ? m_clock->timer : 0.0f;
    m_clearBulletsLeft = Total_buttlets;
}

// Must run before Level_clear, which raises Utils_::Level; afterwards the run would be stored
// under the next level's number.
void Ui_Man::RecordResult() {
    NoteClear();
    BestResults::Run run = m_clearRun;
    run.stars =
        BestResults::Stars(m_clearBulletsLeft, m_clearSecondsLeft, m_levelSeconds, m_continued);
    // The old best is read before Record is called, so the panel can show the run against what
    // stood before it.
    const BestResults::Best before = BestResults::Read(Utils_::Level);
    const BestResults::Beaten beaten = BestResults::Record(Utils_::Level, run);
    if (resultPanel) {
        resultPanel->Show(run, before, beaten);
    }
}

// Goes by the label and not by timer, so whoever gives time back must also change the text.
// Without a clock or a label the answer is false and the level cannot run out of time.
bool Ui_Man::CountdownReadsTimeUp() {
    if (!m_clock) {
        m_clock = engine::FindObjectOfType<TimeCount>();
    }
    return m_clock && m_clock->Countdown_Text && m_clock->Countdown_Text->GetText() == kTimeUp;
}

// =================================================================================================
// [SECTION] completion and the continue offer

engine::Routine Ui_Man::iswait_levelcomplate() {
    co_await engine::WaitForSeconds{kCheckDelay};
    // Update starts a routine on every frame with no targets left; only the first to arrive plays
    // the clear sound and asks for ads.
    if (l_c++ == 0) {
        StartCoroutine(is_showads());
        if (SoundManage* sound = Sound()) {
            sound->onClear();
        }
        // Without an AdTimeSpan the ad is shown; with one, it has to agree.
        if (AdTimeSpan* gate = AdTimeSpan::Instance(); !gate || gate->CanShowAdNow()) {
            AdsCotroller::ShowAds();
        }
    }
    // If another window is open, this routine gives up. Update keeps starting new ones while no
    // targets are left, so the completion window opens once the other is closed. Once it is open
    // itself, the same test ends the routines still waiting.
    if (IsLevelBlocked()) {
        co_return;
    }
    Show(LevelComplate_pop, true);
    // Keeps the result and the progress from being written twice, even if the window is shown
    // again.
    if (temp_levelc) {
        co_return;
    }
    temp_levelc = true;
    SetText(levelcomplate_text, "LEVEL:" + std::to_string(Utils_::Level));
    RecordResult();
    // Comes last because the label and the record above still need the number of the level just
    // played.
    Level_clear();
}

engine::Routine Ui_Man::iswait_continues() {
    engine::Log::Info("before", this);
    co_await engine::WaitForSeconds{kCheckDelay};
    engine::Log::Info("after", this);
    // Routines from earlier frames end here once one of them has opened the offer.
    if (IsOpen(Continues_pop)) {
        co_return;
    }
    if (lf++ == 0) {
        StartCoroutine(is_showads());
        if (AdTimeSpan* gate = AdTimeSpan::Instance(); !gate || gate->CanShowAdNow()) {
            AdsCotroller::ShowAds();
        }
    }
    // Read after the wait, since the last shot may still have hit. With 0 bullets and 0 targets
    // left no panel is chosen and the completion routine takes over; with 0 bullets, 2 targets and
    // time left it is the bullets panel.
    const int32_t bullets = Total_buttlets;
    const int32_t targets = Total_target;
    const bool timeUp = CountdownReadsTimeUp();
    int panel = -1;
    if (bullets == 0 && timeUp && targets > 0) {
        panel = kOfferBoth;
    } else if (timeUp && bullets > 0 && targets > 0) {
        panel = kOfferTime;
    } else if (!timeUp && bullets == 0 && targets > 0) {
        panel = kOfferBullets;
    }
    if (panel < 0) {
        co_return;
    }
    // The offer itself ended the routine above, and the no-internet notice only ever opens over
    // the offer, so neither is asked again.
    if (IsOpen(Information_pop) || IsOpen(Pause_pop) || IsOpen(Levelfail_pop) ||
        IsOpen(LevelComplate_pop)) {
        co_return;
    }
    if (panel != kOfferBullets) {
        engine::Log::Info("Level Fail", this);
    }
    // Exactly one panel is left on. after_video later reads which one it is to know what to give
    // back.
    for (int i = 0; i < static_cast<int>(std::size(kOfferPanels)); ++i) {
        if (engine::GameObject* p = PartOf(Continues_pop, kOfferPanels[i])) {
            p->SetActive(i == panel);
        }
    }
    Show(Continues_pop, true);
    // The sound plays once until start_reward sets cc back to 0, so an offer that follows a video
    // request is heard again.
    if (cc++ == 0) {
        if (SoundManage* sound = Sound()) {
            sound->onCountinues();
        }
    }
}

// Moves Utils_::Level to the next level and stores it as reached if the player has got further
// than before, then reports the stored number. level_next relies on this step having been done.
void Ui_Man::Level_clear() {
    const int reached =
        engine::Prefs::GetInt(GlobalValue::levelReached, StoredKeys::kLevelReachedForCompletion);
    const int32_t played = Utils_::Level;
    Utils_::Level += 1;
    engine::Log::Info("lv" + std::to_string(Utils_::Level), this);
    // Clearing level 4 with 4 stored writes 5; replaying level 2 with 7 stored writes nothing.
    // Once 15 is stored it stays, although Utils_::Level itself goes on to 16.
    if (played >= reached &&
        engine::Prefs::GetInt(GlobalValue::levelReached, StoredKeys::kLevelReachedForCompletion) <
            kLastLevel) {
        engine::Prefs::SetInt(GlobalValue::levelReached, Utils_::Level);
    }
    engine::IGameServices* services = engine::GameServices::Service();
    if (services) {
        // Read again rather than taken from reached, because the value may just have been raised.
        services->ReportScore(engine::Prefs::GetInt(GlobalValue::levelReached,
                                                    StoredKeys::kLevelReachedForCompletion),
                              "leaderboard_levels");
    }
    // The stored number is the level now open, not the one cleared: clearing level 4 stores 5 and
    // unlocks "shooting_expert". The log line appears even without a game service.
    for (const AchievementRow& row : kAchievements) {
        const int stored = engine::Prefs::GetInt(GlobalValue::levelReached,
                                                 StoredKeys::kLevelReachedForCompletion);
        if (stored == row.threshold) {
            engine::Log::Info("level" + std::to_string(stored), this);
            if (services) {
                services->UnlockAchievement(row.name);
            }
        }
    }
}

// Runs beside its caller, so the window opens at once and the banner follows 0.15 seconds later.
engine::Routine Ui_Man::is_showads() {
    co_await engine::WaitForSeconds{kBannerDelay};
    AdsCotroller::ShowAdsBanner();
}

// =================================================================================================
// [SECTION] window buttons

void Ui_Man::level_pause() {
    // The tap sounds before the test, so a press that is refused because a window is open is still
    // heard.
    Tap();
    if (IsLevelBlocked()) {
        return;
    }
    // levelno is the number this scene started with; Utils_::Level may already have moved on after
    // a clear.
    SetText(pause_text, "LEVEL: " + std::to_string(levelno));
    StartCoroutine(is_showads());
    Show(Pause_pop, true);
}

void Ui_Man::info_ok() {
    AdsCotroller::HideAds();
    // With no range there is nothing to play, so OK leads home. go_home plays the tap itself,
    // hence the return before the one below.
    if (m_levelMissing) {
        go_home();
        return;
    }
    Show(Information_pop, false);
    Tap();
}

void Ui_Man::level_resume() {
    AdsCotroller::HideAds();
    Tap();
    Show(Pause_pop, false);
}

void Ui_Man::go_home() {
    Tap();
    engine::SceneManager::LoadScene(kHomeScene);
    AdsCotroller::HideAds();
    engine::Resources::UnloadUnusedAssets();
}

// Loads the same scene again. Level_clear has already raised Utils_::Level, so the new scene's
// Start picks up the next level.
void Ui_Man::level_next() {
    Tap();
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
}

// For a level not yet cleared: Utils_::Level still names it, so loading the level scene again is
// enough.
void Ui_Man::level_rety() {
    Tap();
    isaim = false;
    Show(loadingCanvas, true);
    StartCoroutine(waitforStart(kLevelScene));
    engine::Resources::UnloadUnusedAssets();
}

void Ui_Man::level_rety_clear() {
    Tap();
    isaim = false;
    Show(loadingCanvas, true);
    StartCoroutine(waitforStart(kLevelScene));
    // Level_clear has moved the number on, so it is taken back: after clearing level 4 it reads 5
    // and becomes 4 again. Called without a clear before it, this would lead one level too far
    // back.
    Utils_::Level -= 1;
    engine::Resources::UnloadUnusedAssets();
}

// Clears both sound counters, so the offer and the ticking clock can sound again, then asks for
// the video. Nothing is given back here and the offer stays open; that is left to after_video.
void Ui_Man::start_reward() {
    cc = 0;
    if (TimeCount* clock = engine::FindObjectOfType<TimeCount>()) {
        clock->cc = 0;
    }
    if (engine::Reachability::IsReachable()) {
        engine::Log::Info("Video", this);
        if (AdmobController::instance) {
            AdmobController::instance->ShowRewardBasedVideo();
        }
    } else {
        engine::Log::Info("not connection", this);
        // Opens over the offer, which stays in place so the player can try again or decline.
        Show(NoInternet_pop, true);
        if (SoundManage* sound = Sound()) {
            sound->onNoIntrnt();
        }
    }
    Tap();
}

// Gives back what the open offer named, judged by the panel that is on, and closes the offer. With
// no panel on, only the ads are hidden.
void Ui_Man::after_video() {
    AdsCotroller::HideAds();
    TimeCount* clock = engine::FindObjectOfType<TimeCount>();
    const auto restoreTime = [clock] {
        if (clock) {
            clock->timer = kRewardSeconds;
            if (clock->Countdown_Text) {
                // Update would still see "00:00" and start another offer, as TimeCount rewrites
                // the label only on its next unblocked step. That step replaces this text with
                // "00:19", since 20 less one step rounds down.
                clock->Countdown_Text->SetText("00:01");
            }
        }
    };
    for (const char* offer : kOfferPanels) {
        if (PartShown(Continues_pop, offer)) {
            // Noted before the panels are acted on; RecordResult passes it to the star rating.
            m_continued = true;
        }
    }
    if (PartShown(Continues_pop, kOfferPanels[kOfferBoth])) {
        // Set, not added: both offers that give bullets are made only when none are left.
        Total_buttlets = kRewardBullets;
        restoreTime();
        engine::Log::Info("time&bullet", this);
        Show(Continues_pop, false);
    } else if (PartShown(Continues_pop, kOfferPanels[kOfferTime])) {
        restoreTime();
        Show(Continues_pop, false);
        engine::Log::Info("time", this);
    } else if (PartShown(Continues_pop, kOfferPanels[kOfferBullets])) {
        Total_buttlets = kRewardBullets;
        Show(Continues_pop, false);
        engine::Log::Info("bullet", this);
    }
}

void Ui_Man::video_cancel() {
    if (TimeCount* clock = engine::FindObjectOfType<TimeCount>()) {
        clock->cc = 0;
    }
    Tap();
    // Every window but the offer being declined.
    if (IsOpen(Information_pop) || IsOpen(Pause_pop) || IsOpen(Levelfail_pop) ||
        IsOpen(LevelComplate_pop) || IsOpen(NoInternet_pop)) {
        return;
    }
    Show(Continues_pop, false);
    SetText(levelfailed_text, "LEVEL: " + std::to_string(levelno));
    Show(Levelfail_pop, true);
    if (SoundManage* sound = Sound()) {
        sound->onFail();
    }
}

void Ui_Man::No_internet_ok() {
    if (TimeCount* clock = engine::FindObjectOfType<TimeCount>()) {
        clock->cc = 0;
    }
    Tap();
    // Closes only the notice, so the offer beneath it is in front again.
    if (IsOpen(NoInternet_pop)) {
        Show(NoInternet_pop, false);
    }
}

// =================================================================================================
// [SECTION] weapon, fire and aim buttons

void Ui_Man::gun_change() {
    // Despite its name, not_change is true while changing is allowed; Aim clears it as long as the
    // player aims.
    if (!not_change || gun_list.empty()) {
        return;
    }
    igun += 1;
    // Wraps round: with three guns, index 2 goes to 3 and back to 0.
    if (igun >= static_cast<int32_t>(gun_list.size())) {
        igun = 0;
    }
    // Goes through the whole list so that the previous gun is switched off as the new one comes
    // on. An empty slot is skipped, but the weapon box still shows its picture and name.
    for (size_t i = 0; i < gun_list.size(); ++i) {
        const bool current = static_cast<int32_t>(i) == igun;
        if (gun_list[i]) {
            gun_list[i]->SetActive(current);
        }
        if (current) {
            ShowGun(i);
        }
    }
}

void Ui_Man::ShowGun(size_t index) {
    // img_list may be shorter than gun_list; a gun without an entry leaves the box as it was.
    if (index >= img_list.size()) {
        return;
    }
    const std::shared_ptr<engine::Texture>& picture = img_list[index];
    if (Main_gun) {
        Main_gun->SetSprite(picture);
    }
    // The label shows the texture's own name, so renaming a picture renames the gun on screen. An
    // empty entry clears the label.
    SetText(gun_name, picture ? picture->Name() : std::string());
}

void Ui_Man::fire() {
    // Only raises a flag, which firenot lowers again; no shot is made here.
    isfire = true;
}

void Ui_Man::firenot() {
    isfire = false;
}

void Ui_Man::Aim() {
    cnt += 1;
    // Each press flips the state: the first makes cnt 1, which turns aiming on and blocks gun
    // changes, and the second makes it 2, which undoes both.
    const bool odd = cnt % 2 != 0;
    isaim = odd;
    not_change = !odd;
}

void Ui_Man::p_enter() {
    // Cleared on entering and set again by p_exit; Start sets it too, so a scene left in between
    // does not begin with it false.
    istouch = false;
}

void Ui_Man::p_exit() {
    istouch = true;
}

// =================================================================================================
// [SECTION] scene changes and registration

engine::Routine Ui_Man::waitforStart(int32_t sceneIndex) {
    // Not a coroutine itself: it hands on the routine that LoadSceneWithProgress makes, and
    // StartCoroutine runs that one.
    return LoadSceneWithProgress(sceneIndex, loadingImg, loadingText, this);
}

void Ui_Man::OnDestroy() {
    // The routines use this object's windows and counters after their waits, so none may resume
    // once it is gone.
    StopAllCoroutines();
    engine::Resources::ClearDownloadCache();
}

// The strings match the member names and are what the registry knows them by, so a renamed member
// needs its string considered too. The m_ fields are run-time state and stay out of the list.
void Ui_Man::Register(engine::TypeRegistry& registry) {
    registry.Component<Ui_Man>("Ui_Man")
        .Field("gun_list", &Ui_Man::gun_list)
        .Field("Main_gun", &Ui_Man::Main_gun)
        .Field("igun", &Ui_Man::igun)
        .Field("cnt", &Ui_Man::cnt)
        .Field("Total_buttlets", &Ui_Man::Total_buttlets)
        .Field("tb", &Ui_Man::tb)
        .Field("Total_target", &Ui_Man::Total_target)
        .Field("tr", &Ui_Man::tr)
        .Field("gun_name", &Ui_Man::gun_name)
        .Field("not_change", &Ui_Man::not_change)
        .Field("img_list", &Ui_Man::img_list)
        .Field("Remaining_bullets", &Ui_Man::Remaining_bullets)
        .Field("All_bullets", &Ui_Man::All_bullets)
        .Field("Remainig_target", &Ui_Man::Remainig_target)
        .Field("all_target", &Ui_Man::all_target)
        .Field("Information_pop", &Ui_Man::Information_pop)
        .Field("Levelfail_pop", &Ui_Man::Levelfail_pop)
        .Field("Continues_pop", &Ui_Man::Continues_pop)
        .Field("NoInternet_pop", &Ui_Man::NoInternet_pop)
        .Field("LevelComplate_pop", &Ui_Man::LevelComplate_pop)
        .Field("level", &Ui_Man::level)
        .Field("Pause_pop", &Ui_Man::Pause_pop)
        .Field("img_level", &Ui_Man::img_level)
        .Field("info_txt", &Ui_Man::info_txt)
        .Field("pause_text", &Ui_Man::pause_text)
        .Field("levelfailed_text", &Ui_Man::levelfailed_text)
        .Field("levelcomplate_text", &Ui_Man::levelcomplate_text)
        .Field("Info_levelno", &Ui_Man::Info_levelno)
        .Field("levelcomplate_target", &Ui_Man::levelcomplate_target)
        .Field("levelcomplate_bullet", &Ui_Man::levelcomplate_bullet)
        .Field("loadingCanvas", &Ui_Man::loadingCanvas)
        .Field("loadingImg", &Ui_Man::loadingImg)
        .Field("loadingText", &Ui_Man::loadingText)
        .Field("levelno", &Ui_Man::levelno)
        .Field("cc", &Ui_Man::cc)
        .Field("lf", &Ui_Man::lf)
        .Field("temp_levelc", &Ui_Man::temp_levelc)
        .Field("l_c", &Ui_Man::l_c)
        .Field("shooterStatus", &Ui_Man::shooterStatus)
        .Field("resultPanel", &Ui_Man::resultPanel)
        .Operation("LoadLevel", &Ui_Man::LoadLevel)
        .Operation("Level_clear", &Ui_Man::Level_clear)
        .Operation("level_pause", &Ui_Man::level_pause)
        .Operation("info_ok", &Ui_Man::info_ok)
        .Operation("level_resume", &Ui_Man::level_resume)
        .Operation("go_home", &Ui_Man::go_home)
        .Operation("level_next", &Ui_Man::level_next)
        .Operation("level_rety", &Ui_Man::level_rety)
        .Operation("level_rety_clear", &Ui_Man::level_rety_clear)
        .Operation("start_reward", &Ui_Man::start_reward)
        .Operation("video_cancel", &Ui_Man::video_cancel)
        .Operation("No_internet_ok", &Ui_Man::No_internet_ok)
        .Operation("after_video", &Ui_Man::after_video)
        .Operation("gun_change", &Ui_Man::gun_change)
        .Operation("fire", &Ui_Man::fire)
        .Operation("firenot", &Ui_Man::firenot)
        .Operation("Aim", &Ui_Man::Aim)
        .Operation("p_enter", &Ui_Man::p_enter)
        .Operation("p_exit", &Ui_Man::p_exit);
}

}  // namespace range
