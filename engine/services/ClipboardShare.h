#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/RuntimeModule.h"
#include "engine/services/Clipboard.h"
#include "engine/services/SendIntent.h"

namespace engine {

// The desktop's share sheet: a plain-text send puts its text on the clipboard and raises a
// short notice saying so.
class ClipboardShare final : public RuntimeModule, public IShareService {
public:
    static constexpr const char* kNotice = "Copied to the clipboard";
    static constexpr double kNoticeSeconds = 3.0;

    explicit ClipboardShare(std::unique_ptr<Clipboard> clipboard = nullptr);

    bool StartActivity(const SendIntent& intent) override;

    // The notice while it is shown (runtime real time), for the overlay to draw.
    std::optional<std::string> Notice() const;
    Clipboard& GetClipboard() { return *m_clipboard; }

private:
    std::unique_ptr<Clipboard> m_clipboard;
    double m_noticeUntil = -1.0;
};

}  // namespace engine
