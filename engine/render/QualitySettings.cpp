/*
 * Reads and writes the player's drawing choices straight through the current runtime's key-value
 * store. Nothing is cached between calls, so a getter checks the stored value each time and falls
 * back to the default when there is no runtime, no key or a bad value. The only state kept here is
 * the last problem reported for each setting: a getter fills it on a bad value and empties it on a
 * good one. The setters store only values that the getters accept.
 */
#include "engine/render/QualitySettings.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {

// The last report of each setting: read every frame, a bad value is reported once, not once a
// frame, even while the other setting is bad too; mended and broken again, it is told again.
std::string& LastReport(const char* key) {
    // The key is compared by address, not by text, so callers pass the class's own constant; a
    // pointer other than kShadowsKey gets the render scale's slot.
    static std::string shadows;
    static std::string renderScale;
    return key == QualitySettings::kShadowsKey ? shadows : renderScale;
}

void ReportOnce(const KeyValueStore& store, const char* key, const std::string& problem) {
    std::string& last = LastReport(key);
    std::string text = Format("{0}: stored setting {1}", store.File().string(), problem);
    if (text != last) {
        Log::Warning(text);
        last = std::move(text);
    }
}

}  // namespace

bool QualitySettings::Shadows() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt || !rt->Store().HasKey(kShadowsKey)) {
        return kShadowsDefault;
    }
    const KeyValueStore& store = rt->Store();
    constexpr int kUnset = -1;
    // The fallback of -1 is neither 0 nor 1, so if the store hands it back for a value it cannot
    // read, the check below reports it.
    const int value = store.GetInt(kShadowsKey, kUnset);
    if (value != 0 && value != 1) {
        ReportOnce(store, kShadowsKey,
                   Format("'{0}' is not 0 (off) or 1 (on); shadows are {1}", kShadowsKey,
                          kShadowsDefault ? "on" : "off"));
        return kShadowsDefault;
    }
    LastReport(kShadowsKey).clear();
    return value == 1;
}

void QualitySettings::SetShadows(bool on) {
    if (Runtime* rt = Runtime::TryCurrent()) {
        rt->Store().SetInt(kShadowsKey, on ? 1 : 0);
    }
}

float QualitySettings::RenderScale() {
    Runtime* rt = Runtime::TryCurrent();
    if (!rt || !rt->Store().HasKey(kRenderScaleKey)) {
        return kRenderScaleDefault;
    }
    const KeyValueStore& store = rt->Store();
    const float value = store.GetFloat(kRenderScaleKey, std::nanf(""));
    // Written as a negated range test so that NaN, which fails every comparison, also counts as
    // bad. A stored 1.5 is reported and the view is drawn at 1.
    if (!(value >= kRenderScaleMin && value <= kRenderScaleMax)) {
        ReportOnce(
            store, kRenderScaleKey,
            Format("'{0}' is {1}, not a number from {2} to {3}; drawing at {4}", kRenderScaleKey,
                   std::isnan(value) ? store.GetString(kRenderScaleKey, "no number")
                                     : fmt::format("{}", value),
                   kRenderScaleMin, kRenderScaleMax, kRenderScaleDefault));
        return kRenderScaleDefault;
    }
    LastReport(kRenderScaleKey).clear();
    return value;
}

void QualitySettings::SetRenderScale(float scale) {
    if (Runtime* rt = Runtime::TryCurrent()) {
        // NaN would slip through both comparisons below and be stored, so it becomes the default
        // first. Other values go to the nearer limit: 0.3 is stored as 0.5.
        const float s = std::isnan(scale) ? kRenderScaleDefault : scale;
        rt->Store().SetFloat(kRenderScaleKey, s < kRenderScaleMin   ? kRenderScaleMin
                                              : s > kRenderScaleMax ? kRenderScaleMax
                                                                    : s);
    }
}

}  // namespace engine
