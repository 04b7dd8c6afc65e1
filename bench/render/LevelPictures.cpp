// Pictures of a level in play and of its complete window, written by the GL renderer's own
// screenshot code (the game's --screenshot), for the README and for judging a change of looks:
//   level-pictures OUT_DIR [LEVEL=1] [WxH=2340x1080] [shadows 1|0]
// writes OUT_DIR/level<N>-play.png half a second after the briefing is dismissed,
// OUT_DIR/level<N>-hit.png a moment after the first target is hit, and
// OUT_DIR/level<N>-complete.png when the complete window shows. The autoplay
// player plays, through the device input as a person would; the content folder can be given by
// SR_BENCH_CONTENT.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AutoPlayer.h"
#include "EngineSetup.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/device/DeviceInput.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/ui/Text.h"
#include "game/level/GlobalValue.h"

namespace {

using namespace engine;

bool Shown(const char* path) {
    const GameObject* go = GameObject::Find(path);
    return go && go->ActiveInHierarchy();
}

std::string TextOf(const char* path) {
    const GameObject* go = GameObject::Find(path);
    const Text* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? t->GetText() : "";
}

bool Save(const gl::GlRenderer& renderer, const std::filesystem::path& file) {
    std::string error;
    if (!renderer.SavePng(file, error)) {
        std::fprintf(stderr, "level-pictures: %s\n", error.c_str());
        return false;
    }
    std::printf("level-pictures: %s\n", file.string().c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: level-pictures OUT_DIR [LEVEL] [WxH] [shadows 1|0]\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const int level = argc > 2 ? std::atoi(argv[2]) : 1;
    int width = 2340, height = 1080;
    if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "level-pictures: expected WxH, got '%s'\n", argv[3]);
        return 2;
    }
    const bool shadows = argc > 4 ? std::atoi(argv[4]) != 0 : QualitySettings::kShadowsDefault;
    if (!std::getenv("DISPLAY")) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);
    }
    std::filesystem::create_directories(out);
    std::string error;
    WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.hidden = true;
    wo.vsync = false;
    auto window = SdlWindow::Create(wo, error);
    if (!window) {
        std::fprintf(stderr, "level-pictures: no GL context: %s\n", error.c_str());
        return 3;
    }
    range::RegisterAllTypes();
    RuntimeOptions o;
    const char* content = std::getenv("SR_BENCH_CONTENT");
    o.contentDir = content && *content ? content : SR_BENCH_CONTENT_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / "sr-level-pictures";
    std::filesystem::remove_all(o.dataDir);
    auto clockOwned = std::make_unique<SimulatedClock>();
    SimulatedClock* clock = clockOwned.get();
    o.clock = std::move(clockOwned);
    int code = 1;
    {
        Runtime rt(std::move(o));
        rt.App().screenWidth = width;
        rt.App().screenHeight = height;
        range::InstallModules(rt, false);
        QualitySettings::SetShadows(shadows);
        auto owned = std::make_unique<gl::GlRenderer>(rt.GetWorld());
        gl::GlRenderer& renderer = *owned;
        if (!renderer.Ok()) {
            std::fprintf(stderr, "level-pictures: %s\n", renderer.Problem().c_str());
            return 3;
        }
        rt.AddModule(std::move(owned));
        // The levels before this one count as played, so the level select offers it.
        Prefs::SetInt(range::GlobalValue::levelReached, level);
        if (!rt.Scenes().LoadNow(0)) {
            return 1;
        }
        auto player = range::StartAutoplay(rt, *rt.GetModule<DeviceInput>(),
                                           range::AutoplayOptions{level, level, true, 0, true});
        const std::string prefix = "level" + std::to_string(level);
        bool play = false;
        int inPlay = 0;
        std::string targets;
        int sinceHit = -1;
        int completeInSight = 0;
        for (int frame = 0; frame < 60 * 240; ++frame) {
            // Once its run is over the player is let go; the frames go on to the picture.
            if (player && !player->BeforeFrame()) {
                player.reset();
            }
            clock->Advance(1.0 / 60.0);
            rt.Tick();
            window->Swap();
            if (rt.Scenes().Active().name != "Level") {
                continue;
            }
            inPlay = Shown("Canvas/Information_pop") ? 0 : inPlay + 1;
            if (!play && inPlay == 30) {
                play = Save(renderer, out / (prefix + "-play.png"));
                targets = TextOf("Canvas/HUD/Targets/Remainig_target");
            }
            if (play && sinceHit < 0 && TextOf("Canvas/HUD/Targets/Remainig_target") != targets) {
                sinceHit = 0;
            }
            if (sinceHit >= 0 && ++sinceHit == 2) {
                Save(renderer, out / (prefix + "-hit.png"));
            }
            // The complete window once no advertisement covers it and its opening has played.
            const auto* ads = rt.GetModule<SimulatedAdvertising>();
            const bool covered = ads && ads->Screen().card != AdScreenState::Card::None;
            completeInSight =
                Shown("Canvas/LevelComplate_pop") && !covered ? completeInSight + 1 : 0;
            if (completeInSight == 60) {
                code = Save(renderer, out / (prefix + "-complete.png")) && play ? 0 : 1;
                break;
            }
        }
    }
    return code;
}
