#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Korvex {

// Decides whether a UTF-8 text is a well-formed XML 1.0 document, because the parser we read
// the mapping file with lets through much that is not (duplicate attributes, several root
// elements, text outside the root, undefined entities, characters XML does not allow, '<' in an
// attribute value, a declaration that is not at the very start).
//
// The document type declaration is checked for its outer form only (its declarations are
// skipped over their quoted literals); general entities it declares are remembered, and a
// reference to one is refused since nothing here expands them. Namespaces are not checked:
// XML 1.0 does not require them. The walk keeps its open elements in a list, not on the call
// stack, so any depth is safe.
class XmlWellFormedCheck {
public:
    struct Problem {
        size_t offset = 0;  // bytes from the start of the text
        std::string text;
    };

    // The first problem in the text, or none when it is well-formed.
    static std::optional<Problem> Run(std::string_view text);
    // Whether the text is valid UTF-8 of characters XML allows, so a writer can tell text that
    // no document could hold (not even as a character reference) before it writes any.
    static std::optional<Problem> Characters(std::string_view text);
};

}  // namespace Korvex
