#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

class FPController;

// A keyboard-and-mouse player, next to an FPController: the pointer is locked at start, the
// back key frees it and a click in the view locks it again; while it is locked the "Fire" and
// "Sight" buttons hold the level's fire and aim flags, which the on-screen buttons hold on a
// phone. Pair it with the controller's `m_PointerLockLook`.
class FPDesktopControls : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnDisable() override;

    static void Register(engine::TypeRegistry& registry);

private:
    engine::Ref<FPController> controller;
};

}  // namespace Korvex
