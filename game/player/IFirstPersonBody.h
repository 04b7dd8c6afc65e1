#pragma once

#include "engine/math/Vector3.h"

namespace Korvex {

// What the head-bob component reads of the body whose camera it bobs: the rigid-body
// first-person controller's velocity, grounded and running state.
class IFirstPersonBody {
public:
    virtual ~IFirstPersonBody() = default;
    virtual engine::Vector3 Velocity() const = 0;
    virtual bool Grounded() const = 0;
    virtual bool Running() const = 0;
};

}  // namespace Korvex
