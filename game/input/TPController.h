#pragma once

#include "engine/core/Component.h"

namespace Korvex {

// A scene component with no fields and no behaviour; scenes may carry it.
class TPController final : public engine::Component {};

}  // namespace Korvex
