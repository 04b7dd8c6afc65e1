#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/input/AxisConfiguration.h"

namespace Korvex {

// The named set of axis records one player uses ("KeyboardAndMouse", "Gamepad").
class InputConfiguration {
public:
    std::string name = "New Configuration";
    // In order; names are meant to be unique (the manager's tables keep the first of a name).
    std::vector<std::shared_ptr<AxisConfiguration>> axes;
    // An editor display flag; nothing at run time reads or copies it.
    bool isExpanded = false;

    InputConfiguration() = default;
    explicit InputConfiguration(std::string configurationName)
        : name(std::move(configurationName)) {}
    InputConfiguration(const InputConfiguration&) = delete;
    InputConfiguration& operator=(const InputConfiguration&) = delete;

    // A deep copy: the same name and a duplicate of every axis, in order.
    static std::shared_ptr<InputConfiguration> Duplicate(const InputConfiguration& source);
};

using ConfigurationList = std::vector<std::shared_ptr<InputConfiguration>>;

}  // namespace Korvex
