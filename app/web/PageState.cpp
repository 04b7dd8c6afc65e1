/*
 * Takes a JSON snapshot of the running game, computed afresh from the live objects on each call,
 * with nothing kept in between. PageStateJson collects the plain values itself, has AddControl
 * describe buttons and event triggers, and has Targets project the remaining targets through the
 * main camera. Positions of controls and targets are whole pixels counted from the top-left.
 * Without a main camera the target list is empty and the camera entry is missing; without a
 * renderer the render entry is missing, so a reader must allow for both.
 */
#include "web/PageState.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "TargetSight.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Objects.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/services/SimulatedAdvertising.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerScript.h"
#include "engine/ui/RectTransform.h"
#include "game/level/Coll_target.h"
#include "game/level/GlobalValue.h"
#include "game/level/LevelPick.h"
#include "game/level/Utils_.h"

namespace range {

namespace {

using nlohmann::json;

// Starts with the object's own name and puts each parent's in front: "Fire", then "HUD/Fire", then
// "Canvas/HUD/Fire".
std::string PathOf(const engine::GameObject& go) {
    std::string path = go.Name();
    for (const engine::Transform* t = go.GetTransform().Parent(); t; t = t->Parent()) {
        path = t->GetGameObject().Name() + "/" + path;
    }
    return path;
}

void AddControl(json& controls, const engine::GameObject& go) {
    // Hidden controls and those without a rectangle are left out altogether, not listed as
    // unreachable.
    const auto* rect = go.GetComponent<engine::RectTransform>();
    if (!rect || !go.ActiveInHierarchy()) {
        return;
    }
    const std::string path = PathOf(go);
    const engine::Rect r = rect->ScreenRectFromTop();
    engine::Vector2 centre;
    // The lookup goes by the same path string that the page receives, so the answer holds for that
    // path.
    const engine::PointerResult reach = engine::PointerScript::Locate(path, centre);
    json control = {{"path", path},
                    {"x", std::lround(r.x)},
                    {"y", std::lround(r.y)},
                    {"width", std::lround(r.width)},
                    {"height", std::lround(r.height)},
                    {"reachable", static_cast<bool>(reach)}};
    if (!reach) {
        control["problem"] = reach.problem;
    }
    controls.push_back(std::move(control));
}

json Targets() {
    json out = json::array();
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        return out;
    }
    const float height = static_cast<float>(engine::Screen::Height());
    for (Coll_target* t : engine::FindObjectsOfType<Coll_target>()) {
        // Targets whose iscoll is set are no longer offered as something to aim at.
        if (t->iscoll) {
            continue;
        }
        engine::GameObject& go = t->GetGameObject();
        engine::Vector3 point;
        float radius = 0.0f;
        TargetAimPoint(go, point, radius);
        const engine::Vector3 screen = camera->WorldToScreenPoint(point);
        // A depth of zero or less means the point is not in front of the camera, where its
        // projected position would be meaningless.
        if (screen.z <= 0.0f) {
            continue;
        }
        // The radius seen from the camera, in pixels.
        const engine::Vector3 edge =
            camera->WorldToScreenPoint(point + camera->GetTransform().Right() * radius);
        // The edge point lies one radius along the camera's right axis, so it differs from the aim
        // point horizontally and the x difference alone gives the radius. Screen y counts from the
        // bottom and is flipped: at height 1080, 560 becomes 520.
        out.push_back({{"x", std::lround(screen.x)},
                       {"y", std::lround(height - screen.y)},
                       {"z", std::round(screen.z * 100.0f) / 100.0f},
                       {"radius", std::lround(std::fabs(edge.x - screen.x))},
                       {"visible", TargetVisible(go, point)}});
    }
    return out;
}

const char* AdCard(engine::Runtime& runtime) {
    const auto* ads = runtime.GetModule<engine::SimulatedAdvertising>();
    // A runtime without the advertising module reports the same as one showing no card.
    const auto card = ads ? ads->Screen().card : engine::AdScreenState::Card::None;
    switch (card) {
        case engine::AdScreenState::Card::Interstitial:
            return "interstitial";
        case engine::AdScreenState::Card::RewardedVideo:
            return "rewarded";
        case engine::AdScreenState::Card::None:
            break;
    }
    return "none";
}

}  // namespace

std::string PageStateJson(engine::Runtime& runtime) {
    json state;
    state["scene"] = engine::SceneManager::GetActiveScene().name;
    state["level"] = Utils_::Level;
    state["frame"] = runtime.GetTime().frameCount;
    state["focused"] = runtime.App().focused;

    json open = json::array();
    for (LevelPick* pick : engine::FindObjectsOfType<LevelPick>(true)) {
        if (pick->available) {
            open.push_back(pick->levelNumber);
        }
    }
    // The two values have different sources: levelReached is read from the store, 0 when nothing
    // is stored, while levelsOpen comes from the LevelPick objects found now and is empty when
    // there are none.
    state["progress"] = {{"levelReached", runtime.Store().GetInt(GlobalValue::levelReached, 0)},
                         {"levelsOpen", open}};
    state["screen"] = {{"width", engine::Screen::Width()}, {"height", engine::Screen::Height()}};

    // Buttons come first, then triggers, so an object carrying both components can appear twice.
    json controls = json::array();
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        if (b->IsInteractable()) {
            AddControl(controls, b->GetGameObject());
        }
    }
    for (engine::EventTrigger* t : engine::FindObjectsOfType<engine::EventTrigger>()) {
        if (t->IsActiveAndEnabled()) {
            AddControl(controls, t->GetGameObject());
        }
    }
    state["controls"] = std::move(controls);
    state["targets"] = Targets();
    if (const engine::Camera* camera = engine::Camera::Main()) {
        const engine::Transform& t = camera->GetTransform();
        const engine::Vector3 p = t.Position();
        const engine::Vector3 e = t.EulerAngles();
        // Keeps two decimals: 1.604 becomes 160.4, then 160, then 1.6.
        const auto r = [](float v) {
            return std::round(v * 100.0f) / 100.0f;
        };
        // Yaw is the turn about the y axis and pitch the one about x, hence e.y before e.x.
        state["camera"] = {
            {"x", r(p.x)}, {"y", r(p.y)}, {"z", r(p.z)}, {"yaw", r(e.y)}, {"pitch", r(e.x)}};
    }
    state["ad"] = AdCard(runtime);
    if (const auto* renderer = runtime.GetModule<engine::gl::GlRenderer>()) {
        state["render"] = {{"samples", renderer->GrantedSamples()},
                           {"shadows", renderer->LastFrameHadShadows()},
                           {"renderScale", engine::QualitySettings::RenderScale()},
                           {"drawCalls", renderer->LastDrawCalls()}};
    }
    // By default dump throws on text that is not valid UTF-8, so object and scene names must be
    // valid.
    return state.dump();
}

}  // namespace range
