#pragma once

namespace range {

// How the player likes to play, as chosen in the play settings window: look speed (one for
// touch drags, one for the mouse and controller), inverted vertical look, the field of view,
// the left-handed layout of the on-screen controls and the buzz on a hit. Kept in the
// key-value store with the other settings, so every scene and the next launch find them; the
// player, the on-screen layout and the hit count read them while a level runs, so a change
// shows at once. Without a running game the defaults hold.
class PlaySettings {
public:
    // Float, a factor on the look speed of touch drags.
    static constexpr const char* kTouchLookKey = "LookSpeedTouch";
    // Float, a factor on the look speed of the mouse (and a controller's look stick).
    static constexpr const char* kMouseLookKey = "LookSpeedMouse";
    // Integer: 1 pushing up looks down.
    static constexpr const char* kInvertLookKey = "InvertLook";
    // Float, degrees: the camera's vertical field of view when not aiming.
    static constexpr const char* kFieldOfViewKey = "FieldOfView";
    // Integer: 1 fire and aim sit on the left, the weapon switch on the right.
    static constexpr const char* kLeftHandedKey = "LeftHanded";
    // Integer: 1 a counted hit buzzes the device.
    static constexpr const char* kHitBuzzKey = "HitBuzz";

    static constexpr float kLookSpeedDefault = 1.0f;
    static constexpr float kLookSpeedMin = 0.25f;
    static constexpr float kLookSpeedMax = 3.0f;
    static constexpr bool kInvertLookDefault = false;
    // The player's camera as shipped; the weapons' sight views are set against it.
    static constexpr float kFieldOfViewDefault = 60.0f;
    static constexpr float kFieldOfViewMin = 50.0f;
    static constexpr float kFieldOfViewMax = 100.0f;
    static constexpr bool kLeftHandedDefault = false;
    static constexpr bool kHitBuzzDefault = true;

    // A stored value of the wrong kind or outside its range is reported once, naming the
    // store's file and the key, and the default is used. Setters clamp into the range.
    static float TouchLookSpeed();
    static void SetTouchLookSpeed(float factor);
    static float MouseLookSpeed();
    static void SetMouseLookSpeed(float factor);
    static bool InvertLook();
    static void SetInvertLook(bool on);
    static float FieldOfView();
    static void SetFieldOfView(float degrees);
    static bool LeftHanded();
    static void SetLeftHanded(bool on);
    static bool HitBuzz();
    static void SetHitBuzz(bool on);
    // Back to the shipped values (the keys are removed).
    static void Reset();

    // Grows with every change made here, so a reader can tell cheaply that it must read again.
    static int Revision();
};

}  // namespace range
