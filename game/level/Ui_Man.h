#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/ResultPanel.h"

namespace engine {
class GameObject;
class TypeRegistry;
}  // namespace engine

namespace range {

class TimeCount;

// The level scene's controller: loads the selected level, watches bullets, targets and the
// countdown every frame, opens the complete window or the continue offer, records progress,
// and owns the flags through which the on-screen buttons drive the weapon and the camera.
class Ui_Man final : public engine::Component {
public:
    // Fire button held; not reset when a level starts.
    static bool isfire;
    static bool isaim;
    // Touch drags may turn the view.
    static bool istouch;
    // Shots fired and targets counted in this run.
    static int32_t bb_count;
    static int32_t tt_count;

    std::vector<engine::Ref<engine::GameObject>> gun_list;
    engine::Ref<engine::Image> Main_gun;
    int32_t igun = 0;
    int32_t cnt = 0;
    int32_t Total_buttlets = 0;
    int32_t tb = 0;
    int32_t Total_target = 0;
    int32_t tr = 0;
    engine::Ref<engine::Text> gun_name;
    bool not_change = true;
    // One picture per gun; the picture's name is the weapon name shown.
    std::vector<std::shared_ptr<engine::Texture>> img_list;
    engine::Ref<engine::Text> Remaining_bullets;
    engine::Ref<engine::Text> All_bullets;
    engine::Ref<engine::Text> Remainig_target;
    engine::Ref<engine::Text> all_target;
    // The windows. Their parts are found by name: the briefing's "Panel/Picture" and
    // "Panel/Brief", the offer's "Panel/Time", "Panel/Bullets" and "Panel/Both", the complete
    // window's "Panel/Normal" and "Panel/Final"; a part a window lacks is left alone.
    engine::Ref<engine::GameObject> Information_pop;
    engine::Ref<engine::GameObject> Levelfail_pop;
    engine::Ref<engine::GameObject> Continues_pop;
    engine::Ref<engine::GameObject> NoInternet_pop;
    engine::Ref<engine::GameObject> LevelComplate_pop;
    engine::Ref<engine::GameObject> level;
    engine::Ref<engine::GameObject> Pause_pop;
    // Indexed by level number; entry 0 is unused.
    std::vector<std::shared_ptr<engine::Texture>> img_level;
    std::vector<std::string> info_txt;
    engine::Ref<engine::Text> pause_text;
    engine::Ref<engine::Text> levelfailed_text;
    engine::Ref<engine::Text> levelcomplate_text;
    engine::Ref<engine::Text> Info_levelno;
    engine::Ref<engine::Text> levelcomplate_target;
    engine::Ref<engine::Text> levelcomplate_bullet;
    engine::Ref<engine::GameObject> loadingCanvas;
    engine::Ref<engine::Image> loadingImg;
    engine::Ref<engine::Text> loadingText;
    int32_t levelno = 0;
    int32_t cc = 0;
    int32_t lf = 0;
    bool temp_levelc = false;
    int32_t l_c = 0;
    // The shooter layer's own status panel (health, magazine and spare rounds), hidden while a
    // level runs: in a range the bullets are the level's budget, and its read-out says so.
    // May be empty.
    engine::Ref<engine::GameObject> shooterStatus;
    // The complete window's result and best results of the level. May be empty.
    engine::Ref<ResultPanel> resultPanel;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void LoadLevel();
    engine::Routine iswait_levelcomplate();
    engine::Routine iswait_continues();
    void Level_clear();
    engine::Routine is_showads();
    void level_pause();

    void info_ok();
    void level_resume();
    void go_home();
    void level_next();
    void level_rety();
    void level_rety_clear();
    void start_reward();
    void video_cancel();
    void No_internet_ok();
    void after_video();
    void gun_change();
    void fire();
    void firenot();
    void Aim();
    void p_enter();
    void p_exit();
    engine::Routine waitforStart(int32_t sceneIndex);

    // Any of the six windows is open: the countdown and the look stand still.
    bool IsLevelBlocked() const;

    static void Register(engine::TypeRegistry& registry);

private:
    bool CountdownReadsTimeUp();
    // Notes the run's time, bullets and time left the frame its last target falls.
    void NoteClear();
    // Stores the level's best results and shows them in the complete window.
    void RecordResult();
    // Puts gun `index`'s picture and name in the weapon box.
    void ShowGun(size_t index);

    // The selected level has no template; the briefing's OK leads home.
    bool m_levelMissing = false;
    engine::Ref<engine::GameObject> m_spinner;
    engine::Ref<TimeCount> m_clock;
    // The countdown's start, for the time star.
    float m_levelSeconds = 0.0f;
    // A continue topped up the bullets or the time.
    bool m_continued = false;
    bool m_cleared = false;
    BestResults::Run m_clearRun;
    float m_clearSecondsLeft = 0.0f;
    int32_t m_clearBulletsLeft = 0;
};

}  // namespace range
