/*
 * Translates between call kinds and the names that stand for them in recordings. One table serves
 * both directions: a kind is the index of its name, and a name is found by a linear search that
 * yields the index.
 */
#include "engine/device/InputCall.h"

#include <array>

namespace engine {

namespace {

// Must list the names in the order of the Kind enumerators, since position is the only link:
// TouchBegan is enumerator 6 and kNames[6]. A new kind needs its name at the same place and a
// larger array size.
constexpr std::array<const char*, 17> kNames = {"KeyDown",
                                                "KeyUp",
                                                "MouseMovedTo",
                                                "MouseMovedBy",
                                                "MouseWheel",
                                                "MousePresent",
                                                "TouchBegan",
                                                "TouchMoved",
                                                "TouchEnded",
                                                "TouchCanceled",
                                                "TouchSupported",
                                                "JoystickConnected",
                                                "JoystickDisconnected",
                                                "JoystickButton",
                                                "JoystickAxis",
                                                "TextTyped",
                                                "CompositionChanged"};

}  // namespace

// Indexes without a range check, so `kind` must be a declared enumerator.
const char* InputCall::KindName(Kind kind) {
    return kNames[static_cast<size_t>(kind)];
}

// Matching is exact, including case. On failure `kind` keeps its former value.
bool InputCall::KindFromName(const std::string& name, Kind& kind) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            kind = static_cast<Kind>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine
