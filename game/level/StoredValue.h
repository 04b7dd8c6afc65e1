#pragma once

#include <optional>
#include <string_view>

namespace range {

// Reads one stored setting of the game's own with its range checked. An absent key reads as
// nothing; a value of another type, or outside its range, is reported once as a warning naming
// the store's file, the key and the problem, and also reads as nothing, so its reader goes on
// with its default and the value stays in the file until a good one replaces it.
class StoredValue {
public:
    static std::optional<int> Int(std::string_view key, int min, int max);
    static std::optional<float> Float(std::string_view key, float min, float max);
};

}  // namespace range
