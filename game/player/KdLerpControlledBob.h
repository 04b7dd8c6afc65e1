#pragma once

#include "engine/core/Routine.h"

namespace engine {
class TypeRegistry;
}

namespace Korvex {

// The short downward dip of the camera after a landing: the offset grows to `BobAmount` over
// `BobDuration` and shrinks back over as long again, stepped after physics steps. The
// controllers subtract Offset() from the camera's local height.
class KdLerpControlledBob {
public:
    // Seconds of each half of the dip.
    float BobDuration = 0.0f;
    // Depth of the dip in local units.
    float BobAmount = 0.0f;

    // Run with the owner's StartCoroutine; it lives as long as the owning component.
    engine::Routine DoBobCycle();
    float Offset() const { return m_Offset; }

    static void Register(engine::TypeRegistry& registry);

private:
    float m_Offset = 0.0f;
};

}  // namespace Korvex
