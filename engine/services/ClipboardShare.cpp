/*
 * Shares text by checking a send, copying its text to the clipboard and only then starting a timed
 * notice. A refused send logs a warning and leaves an earlier notice running.
 */
#include "engine/services/ClipboardShare.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
// Without a runtime this is 0, already past the initial m_noticeUntil of -1, so no notice shows
// before a send.
double RuntimeNow() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetTime().realtimeSinceStartup : 0.0;
}
}  // namespace

IShareService* Sharing::Service() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetModule<IShareService>() : nullptr;
}

ClipboardShare::ClipboardShare(std::unique_ptr<Clipboard> clipboard)
    : m_clipboard(clipboard ? std::move(clipboard) : std::make_unique<SystemClipboard>()) {}

bool ClipboardShare::StartActivity(const SendIntent& intent) {
    if (intent.action != SendIntent::kActionSend || intent.type != "text/plain") {
        Log::Warning(
            Format("Sharing: only plain-text sends can be shared here, not '{0}' of "
                   "type '{1}'",
                   intent.action, intent.type));
        return false;
    }
    if (!intent.extras.count(SendIntent::kExtraText)) {
        Log::Warning("Sharing: the send carries no text");
        return false;
    }
    if (!m_clipboard->SetText(intent.Extra(SendIntent::kExtraText))) {
        Log::Warning("Sharing: the clipboard refused the text");
        return false;
    }
    // A send at 10.0 s is announced until just before 13.0 s; another one restarts the time.
    m_noticeUntil = RuntimeNow() + kNoticeSeconds;
    return true;
}

std::optional<std::string> ClipboardShare::Notice() const {
    if (RuntimeNow() < m_noticeUntil) {
        return std::string(kNotice);
    }
    return std::nullopt;
}

}  // namespace engine
