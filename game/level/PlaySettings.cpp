/*
 * Reads and writes the play settings through the key-value store of the current runtime. The
 * public getters and setters only pair a key with its range and default; the helpers for numbers
 * and switches do the work. Values are not cached: a getter checks the stored one on each call and
 * falls back to the default. Setters and Reset raise a revision counter, and without a runtime
 * they do nothing.
 */
#include "game/level/PlaySettings.h"

#include <cmath>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace range {

namespace {

// Counts writes made through this class, even one that stores the same value again. It lives in
// memory only and starts from 0 at each launch.
int g_revision = 0;

// One report per distinct problem, not one per frame.
void ReportOnce(const engine::KeyValueStore& store, const std::string& problem) {
    // The last text logged; reading the same bad value again right away builds the same text and
    // stays silent.
    static std::string last;
    const std::string text =
        engine::Format("{0}: stored setting {1}", store.File().string(), problem);
    if (text != last) {
        last = text;
        engine::Log::Warning(text);
    }
}

std::string Shown(float v) {
    return fmt::format("{}", v);
}

// The stored number at `key` within [min, max], else `fallback` (reported when a value is there).
float ReadNumber(const char* key, float min, float max, float fallback, const char* unit) {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    if (!rt || !rt->Store().HasKey(key)) {
        return fallback;
    }
    const engine::KeyValueStore& store = rt->Store();
    // NaN serves as the mark for "no float here", since no valid setting can equal it.
    float value = store.GetFloat(key, std::nanf(""));
    if (std::isnan(value)) {
        // An integer under the key is accepted too: 2 becomes 2.0f. The marker lies outside both
        // ranges used here, so it cannot hide a valid value.
        constexpr int kNotInt = -999999;
        const int whole = store.GetInt(key, kNotInt);
        if (whole != kNotInt) {
            value = static_cast<float>(whole);
        }
    }
    // Negated on purpose: comparisons with NaN are false, so NaN fails this test, while "value <
    // min || value > max" would let it through.
    if (!(value >= min && value <= max)) {
        ReportOnce(store, engine::Format(
                              "'{0}' is {1}, not a number from {2} to {3}; using {4}{5}", key,
                              std::isnan(value) ? store.GetString(key, "no number") : Shown(value),
                              Shown(min), Shown(max), Shown(fallback), unit));
        // Only the result is replaced; the stored value stays as it is.
        return fallback;
    }
    return value;
}

bool ReadSwitch(const char* key, bool fallback) {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    if (!rt || !rt->Store().HasKey(key)) {
        return fallback;
    }
    const engine::KeyValueStore& store = rt->Store();
    // Neither 0 nor 1, so an entry that gives no integer is reported like a wrong number.
    constexpr int kUnset = -1;
    const int value = store.GetInt(key, kUnset);
    if (value != 0 && value != 1) {
        ReportOnce(store, engine::Format("'{0}' is not 0 (off) or 1 (on); it is {1}", key,
                                         fallback ? "on" : "off"));
        return fallback;
    }
    return value == 1;
}

void WriteNumber(const char* key, float value, float min, float max, float fallback) {
    if (engine::Runtime* rt = engine::Runtime::TryCurrent()) {
        // NaN would slip through both comparisons of the clamp and be stored, so it is replaced
        // first. A look speed of 5.0 is stored as 3.0.
        const float v = std::isnan(value) ? fallback : value;
        rt->Store().SetFloat(key, v < min ? min : v > max ? max : v);
        ++g_revision;
    }
}

void WriteSwitch(const char* key, bool on) {
    if (engine::Runtime* rt = engine::Runtime::TryCurrent()) {
        rt->Store().SetInt(key, on ? 1 : 0);
        ++g_revision;
    }
}

}  // namespace

float PlaySettings::TouchLookSpeed() {
    return ReadNumber(kTouchLookKey, kLookSpeedMin, kLookSpeedMax, kLookSpeedDefault, "x");
}

void PlaySettings::SetTouchLookSpeed(float factor) {
    WriteNumber(kTouchLookKey, factor, kLookSpeedMin, kLookSpeedMax, kLookSpeedDefault);
}

float PlaySettings::MouseLookSpeed() {
    return ReadNumber(kMouseLookKey, kLookSpeedMin, kLookSpeedMax, kLookSpeedDefault, "x");
}

void PlaySettings::SetMouseLookSpeed(float factor) {
    WriteNumber(kMouseLookKey, factor, kLookSpeedMin, kLookSpeedMax, kLookSpeedDefault);
}

bool PlaySettings::InvertLook() {
    return ReadSwitch(kInvertLookKey, kInvertLookDefault);
}

void PlaySettings::SetInvertLook(bool on) {
    WriteSwitch(kInvertLookKey, on);
}

float PlaySettings::FieldOfView() {
    return ReadNumber(kFieldOfViewKey, kFieldOfViewMin, kFieldOfViewMax, kFieldOfViewDefault,
                      " degrees");
}

void PlaySettings::SetFieldOfView(float degrees) {
    WriteNumber(kFieldOfViewKey, degrees, kFieldOfViewMin, kFieldOfViewMax, kFieldOfViewDefault);
}

bool PlaySettings::LeftHanded() {
    return ReadSwitch(kLeftHandedKey, kLeftHandedDefault);
}

void PlaySettings::SetLeftHanded(bool on) {
    WriteSwitch(kLeftHandedKey, on);
}

bool PlaySettings::HitBuzz() {
    return ReadSwitch(kHitBuzzKey, kHitBuzzDefault);
}

void PlaySettings::SetHitBuzz(bool on) {
    WriteSwitch(kHitBuzzKey, on);
}

void PlaySettings::Reset() {
    if (engine::Runtime* rt = engine::Runtime::TryCurrent()) {
        // Removing the keys makes the getters return their defaults without a report. A new
        // setting has to be added to this list, or Reset leaves it unchanged.
        for (const char* key : {kTouchLookKey, kMouseLookKey, kInvertLookKey, kFieldOfViewKey,
                                kLeftHandedKey, kHitBuzzKey}) {
            rt->Store().DeleteKey(key);
        }
        // One step covers the whole reset, as readers only compare the number.
        ++g_revision;
    }
}

int PlaySettings::Revision() {
    return g_revision;
}

}  // namespace range
