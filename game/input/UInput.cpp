/*
 * Passes the static input queries on to one InputController, which Source looks up on first use
 * and remembers for the current runtime. A query that gets no controller is logged and answers 0
 * or false.
 */
#include "game/input/UInput.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "game/input/InputController.h"

namespace Korvex {

namespace {

struct Binding {
    uint64_t runtime = 0;
    // Kept apart from the controller because a lookup that found nothing counts too: it is not
    // repeated within the same runtime.
    bool bound = false;
    engine::Ref<InputController> controller;
};

InputController* Source(const char* operation, std::string_view name) {
    static Binding binding;
    InputController* source = nullptr;
    if (const engine::Runtime* rt = engine::Runtime::TryCurrent()) {
        // Another serial means another runtime, so the remembered controller is dropped and looked
        // up afresh.
        if (binding.runtime != rt->Serial()) {
            binding = Binding{rt->Serial(), false, nullptr};
        }
        if (!binding.bound) {
            binding.bound = true;
            binding.controller = InputController::Instance();
        }
        source = binding.controller.Get();
    }
    if (!source && operation) {
        engine::Log::Error(engine::Format(
            "UInput.{0}('{1}'): there is no input controller to read from", operation, name));
    }
    return source;
}

}  // namespace

float UInput::GetAxis(std::string_view axisName) {
    InputController* c = Source("GetAxis", axisName);
    return c ? c->GetAxis(axisName) : 0.0f;
}

float UInput::GetAxisRaw(std::string_view axisName) {
    InputController* c = Source("GetAxisRaw", axisName);
    return c ? c->GetAxisRaw(axisName) : 0.0f;
}

bool UInput::GetButtonDown(std::string_view butoonName) {
    InputController* c = Source("GetButtonDown", butoonName);
    return c && c->GetButtonDown(butoonName);
}

bool UInput::GetButton(std::string_view buttonName) {
    InputController* c = Source("GetButton", buttonName);
    return c && c->GetButton(buttonName);
}

bool UInput::GetButtonUp(std::string_view buttonName) {
    InputController* c = Source("GetButtonUp", buttonName);
    return c && c->GetButtonUp(buttonName);
}

InputController* UInput::inputController() {
    // A null operation keeps Source from logging, so callers can test for a controller without an
    // error line.
    return Source(nullptr, {});
}

}  // namespace Korvex
