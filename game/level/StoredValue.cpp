/*
 * Reads numbers from the key-value store and accepts them only with the right type and range. Both
 * readers first look for the key, then tell a wrong type from a real value by the defaults they
 * pass to the store, and last compare with the inclusive limits. Each rejection goes through
 * Report and returns nothing.
 */
#include "game/level/StoredValue.h"

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace range {

namespace {

// One report per distinct problem, not one per read (some are read every frame).
void Report(const engine::KeyValueStore& store, std::string_view key, const std::string& found,
            const std::string& wanted) {
    // Lives as long as the process and holds whole messages, so the same key is reported again if
    // it later holds a different bad value.
    static std::set<std::string> reported;
    const std::string text =
        engine::Format("{0}: stored setting '{1}' is {2}, not {3}; it is ignored",
                       store.File().string(), key, found, wanted);
    if (reported.insert(text).second) {
        engine::Log::Warning(text);
    }
}

// What a stored value of a type other than the one wanted holds, for the report.
std::string Describe(const engine::KeyValueStore& store, std::string_view key) {
    constexpr int kProbe1 = std::numeric_limits<int>::min();
    constexpr int kProbe2 = std::numeric_limits<int>::max();
    // Whole numbers are tested first because Float also comes here, with values it could not read
    // as a number.
    if (store.GetInt(key, kProbe1) == store.GetInt(key, kProbe2)) {
        return engine::Format("the whole number {0}", store.GetInt(key));
    }
    const float f = store.GetFloat(key, std::nanf(""));
    if (!std::isnan(f)) {
        return engine::Format("the number {0}", f);
    }
    return engine::Format("the text \"{0}\"", store.GetString(key));
}

const engine::KeyValueStore* Store(std::string_view key) {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    // Without a running engine there is no store to ask, which counts as an absent key and is not
    // reported.
    if (!rt || !rt->Store().HasKey(key)) {
        return nullptr;
    }
    return &rt->Store();
}

}  // namespace

std::optional<int> StoredValue::Int(std::string_view key, int min, int max) {
    const engine::KeyValueStore* store = Store(key);
    if (!store) {
        return std::nullopt;
    }
    // Formatted only for a report: some values are read every frame.
    const auto wanted = [min, max] {
        return engine::Format("a whole number from {0} to {1}", min, max);
    };
    constexpr int kProbe1 = std::numeric_limits<int>::min();
    constexpr int kProbe2 = std::numeric_limits<int>::max();
    // A default comes back only when no whole number can be read, so two different defaults give
    // two different answers. A stored 12 gives 12 twice, and even a stored value equal to one
    // probe gives equal answers; a single default could not tell that case apart.
    if (store->GetInt(key, kProbe1) != store->GetInt(key, kProbe2)) {
        Report(*store, key, Describe(*store, key), wanted());
        return std::nullopt;
    }
    const int value = store->GetInt(key);
    if (value < min || value > max) {
        Report(*store, key, std::to_string(value), wanted());
        return std::nullopt;
    }
    return value;
}

std::optional<float> StoredValue::Float(std::string_view key, float min, float max) {
    const engine::KeyValueStore* store = Store(key);
    if (!store) {
        return std::nullopt;
    }
    const auto wanted = [min, max] {
        return engine::Format("a number from {0} to {1}", min, max);
    };
    // NaN marks "not readable as a number", since no limits could accept it as a value anyway.
    const float value = store->GetFloat(key, std::nanf(""));
    if (std::isnan(value)) {
        Report(*store, key, Describe(*store, key), wanted());
        return std::nullopt;
    }
    if (!(value >= min && value <= max)) {
        Report(*store, key, engine::Format("{0}", value), wanted());
        return std::nullopt;
    }
    return value;
}

}  // namespace range
