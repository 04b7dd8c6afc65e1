#pragma once

#include "engine/core/Routine.h"

namespace engine {
class Component;
class TypeRegistry;
}  // namespace engine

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
    // Starts a dip as a routine of `owner`. A dip started this way that stops before its end
    // (the owner stops its routines, is switched off) leaves no offset behind.
    void Play(engine::Component& owner);
    float Offset() const { return m_Played && !m_Playing.IsRunning() ? 0.0f : m_Offset; }

    static void Register(engine::TypeRegistry& registry);

private:
    float m_Offset = 0.0f;
    engine::RoutineHandle m_Playing;
    bool m_Played = false;
};

}  // namespace Korvex
