#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// What keeps a JSON text from being read: the place (a JSON pointer, empty for the whole text)
// and the problem.
struct JsonReadProblem {
    std::string where;
    std::string problem;
};

// Reads the JSON of content files. Before anything is built, one pass over the text refuses
// what would make a later step slow or deep, each with its place, line and column: values
// nested more than kMaxDepth deep, numbers longer than kMaxNumberChars, numbers beyond the
// range of a double. A syntax error keeps the parser's own words, with the token it quotes cut
// to a short excerpt.
class JsonReader {
public:
    // Far above what content needs (64 nested objects of a template take about 130 levels),
    // low enough that every recursive walk over a value is safe.
    static constexpr size_t kMaxDepth = 256;
    // A double needs 17 significant digits; even a long-hand literal stays far below this.
    static constexpr size_t kMaxNumberChars = 256;

    static std::optional<JsonReadProblem> Parse(std::string_view text, nlohmann::json& out);
    // Parse of a whole file; a file that cannot be read is a problem of the whole file.
    static std::optional<JsonReadProblem> ReadFile(const std::filesystem::path& file,
                                                   nlohmann::json& out);
};

}  // namespace engine
