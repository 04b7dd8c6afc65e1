#pragma once

namespace engine {

// A runtime service with a place in the frame loop (device input, physics, animation,
// rendering). Modules are stepped in the order they were added.
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;

    // Start of the frame, before any physics step: poll device input.
    virtual void OnFrameStart() {}
    // Each physics step, before the components' physics steps (what input they see).
    virtual void OnPhysicsStepBegin() {}
    // Each physics step, after the components' physics steps: simulate and report triggers
    // and contacts.
    virtual void OnPhysicsStep(float /*stepSeconds*/) {}
    // After the frame steps and the routines waiting for the frame: animation, root motion, IK.
    virtual void OnAnimate() {}
    // After the late steps: draw the scene.
    virtual void OnRender() {}
    // Around the components' overlay pass.
    virtual void OnOverlayBegin() {}
    virtual void OnOverlayEnd() {}
    // Very end of the frame, after destroys and scene loads: present the frame.
    virtual void OnFrameEnd() {}
};

}  // namespace engine
