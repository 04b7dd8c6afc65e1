/*
 * Copies a configuration deeply, so changing the copy's axes leaves the source alone; no entry of
 * `axes` may be null.
 */
#include "game/input/InputConfiguration.h"

namespace Korvex {

std::shared_ptr<InputConfiguration> InputConfiguration::Duplicate(
    const InputConfiguration& source) {
    auto copy = std::make_shared<InputConfiguration>(source.name);
    copy->axes.reserve(source.axes.size());
    for (const auto& axis : source.axes) {
        copy->axes.push_back(AxisConfiguration::Duplicate(*axis));
    }
    return copy;
}

}  // namespace Korvex
