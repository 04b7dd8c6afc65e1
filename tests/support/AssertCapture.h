#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assert.h"

namespace engine::testing {

// Collects the messages of failed assertions instead of aborting, for as long as it lives, so a
// test can show that a misuse is refused and what the refusal says.
class AssertCapture {
public:
    AssertCapture() {
        SetAssertHandler([this](std::string_view, int, std::string_view, std::string_view msg) {
            m_messages.emplace_back(msg);
        });
    }
    ~AssertCapture() { SetAssertHandler(nullptr); }
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    const std::vector<std::string>& Messages() const { return m_messages; }
    // The one message caught, or a note that there was not exactly one.
    std::string Only() const {
        if (m_messages.size() != 1) {
            return "(" + std::to_string(m_messages.size()) + " assertion messages)";
        }
        return m_messages.front();
    }

private:
    std::vector<std::string> m_messages;
};

}  // namespace engine::testing
