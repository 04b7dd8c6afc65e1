#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// A place in a JSON document (RFC 6901 pointer), kept as a chain of steps from a written-out
// start so that nothing is spelled out until a message needs it: walking a deep document costs
// one small step per level instead of a copy of the whole path per level.
//
// A child refers to its parent and to its key, which must both outlive it: children live on
// the stack of the walk that made them, or in storage that keeps them (ObjectBuilder's).
class JsonPointer {
public:
    // The whole document, "".
    JsonPointer() = default;
    // A place already written out ("/objects/3").
    explicit JsonPointer(std::string start) : m_start(std::move(start)) {}

    JsonPointer Child(std::string_view key) const&;
    JsonPointer Child(size_t index) const&;
    // A child of a temporary would outlive its parent.
    JsonPointer Child(std::string_view key) const&& = delete;
    JsonPointer Child(size_t index) const&& = delete;

    // The pointer written out, as JsonChild writes it step by step.
    std::string ToString() const;

private:
    const JsonPointer* m_parent = nullptr;
    std::string m_start;
    std::string_view m_key;
    size_t m_index = 0;
    bool m_isIndex = false;
};

}  // namespace engine
