#pragma once

#include <string>

namespace range {

class GlobalValue {
public:
    // Key of the highest unlocked level; progress is read and written through this name only.
    static inline const std::string levelReached = "levelReached";
};

}  // namespace range
