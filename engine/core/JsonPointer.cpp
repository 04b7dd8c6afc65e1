/*
 * Builds JSON pointers as links to a parent and writes them out on request, collecting the steps
 * from the last one up to the start and then spelling them in reverse.
 */
#include "engine/core/JsonPointer.h"

#include <vector>

namespace engine {

JsonPointer JsonPointer::Child(std::string_view key) const& {
    JsonPointer child;
    child.m_parent = this;
    child.m_key = key;
    return child;
}

JsonPointer JsonPointer::Child(size_t index) const& {
    JsonPointer child;
    child.m_parent = this;
    child.m_index = index;
    child.m_isIndex = true;
    return child;
}

std::string JsonPointer::ToString() const {
    std::vector<const JsonPointer*> steps;
    const JsonPointer* start = this;
    for (; start->m_parent; start = start->m_parent) {
        steps.push_back(start);
    }
    std::string out = start->m_start;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        const JsonPointer& step = **it;
        // As JsonChild has it: what follows "/" starts again from the top.
        if (out == "/") {
            out.clear();
        }
        out += '/';
        if (step.m_isIndex) {
            out += std::to_string(step.m_index);
            continue;
        }
        // Escaped in one pass, so the '~' that an escape brings in is not escaped again: the key
        // "a/b" gives "a~1b" and "m~n" gives "m~0n".
        for (char ch : step.m_key) {
            if (ch == '~') {
                out += "~0";
            } else if (ch == '/') {
                out += "~1";
            } else {
                out += ch;
            }
        }
    }
    return out;
}

}  // namespace engine
