#pragma once

#include <cstdint>

namespace Korvex {

// Anything that can take damage. Weapon code asks an object for it at the moment of a hit and
// calls TakeDamage once; what follows is the implementer's business.
class IHealth {
public:
    virtual ~IHealth() = default;
    virtual int32_t Health() const = 0;
    virtual void Health(int32_t value) = 0;
    virtual int32_t MaxHealth() const = 0;
    virtual void MaxHealth(int32_t value) = 0;
    virtual bool IsAlive() const = 0;
    virtual void TakeDamage(int32_t damage) = 0;
};

}  // namespace Korvex
