#include "game/level/Utils_.h"

namespace range {

int32_t Utils_::Level = 1;

}  // namespace range
