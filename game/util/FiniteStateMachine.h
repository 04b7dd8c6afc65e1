#pragma once

#include "game/util/ActiveState.h"

namespace Korvex::Utility {

// A one-slot state machine whose state is a callable; the owner calls UpdateState once per
// frame and a state moves on by setting the next one.
class FiniteStateMachine {
public:
    void SetState(ActiveState newActiveState) { activeState = newActiveState; }
    // Calls the active state once, if there is one.
    void UpdateState() const { activeState(); }
    ActiveState GetActiveState() const { return activeState; }
    bool StateEquals(const ActiveState& state) const { return state == activeState; }

    ActiveState activeState;
};

}  // namespace Korvex::Utility
