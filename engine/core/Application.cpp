/*
 * Gives game code static access to the state and settings of the current runtime, and opens web
 * addresses. Most calls here just read or store a field of ApplicationState, which the window
 * layer acts on. OpenURL checks the address first and then passes it to the installed opener,
 * which runs either a browser call on the web or a separate process elsewhere.
 */
#include "engine/core/Application.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

// POSIX leaves this declaration to the program; it is handed to the spawned process so that it
// inherits the environment.
extern char** environ;

namespace engine {

#ifdef __EMSCRIPTEN__

// A new tab of the page's browser, given the address as one string. With "noopener" the
// browser tells nothing back, so only a refusal that throws is seen.
// clang-format off
EM_JS(int, sr_open_in_new_tab, (const char* url), {
    try {
        window.open(UTF8ToString(url), "_blank", "noopener");
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

bool SystemUrlOpener::Open(const std::string& url) {
    if (!sr_open_in_new_tab(url.c_str())) {
        Log::Warning(Format("Could not start the browser for '{0}'", url));
        return false;
    }
    return true;
}

#else

bool SystemUrlOpener::Open(const std::string& url) {
    // A modifiable string, because argv takes non-const pointers. The list must end with a null
    // pointer, and both strings must live until the spawn call returns.
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Reports only whether the process could be started; what the opener does with the address
    // afterwards is not known here.
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        Log::Warning(Format("Could not start the browser for '{0}'", url));
        return false;
    }
    // Reap the opener whenever it ends, without holding up the frame.
    std::thread([pid] {
        int status = 0;
        // An ended child stays in the process table until it is waited for. The thread is detached
        // and copies pid, as this function returns long before.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

#endif

bool IsOpenableUrl(std::string_view url, std::string& why) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) {
            return false;
        }
        for (size_t i = 0; i < prefix.size(); ++i) {
            const char c = url[i];
            const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    size_t hostStart = 0;
    if (startsWith("https://")) {
        hostStart = 8;
    } else if (startsWith("http://")) {
        hostStart = 7;
    } else {
        why = "only http and https addresses are opened";
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/') {
        why = "the address has no host";
        return false;
    }
    for (char c : url) {
        // With a signed char, the bytes of UTF-8 letters would be negative and be taken for
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            why = "the address contains spaces or control characters";
            return false;
        }
    }
    return true;
}

// Only builds the path and creates nothing. An empty variable counts as unset, and with neither
// variable usable the folder falls under the working directory.
std::filesystem::path DefaultDataDir(std::string_view productName) {
    // A relative value is invalid by the XDG rules and ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / std::string(productName);
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / std::string(productName);
    }
    return std::filesystem::current_path() / std::string(productName);
}

namespace {
// Looked up anew on each call rather than kept, so the calls below follow whichever runtime is
// current.
ApplicationState& App() {
    return Runtime::Current().App();
}
}  // namespace

void Application::Quit() {
    // Only raises a flag; the caller carries on, and whoever polls IsQuitRequested decides when to
    // stop.
    App().quitRequested = true;
}
bool Application::IsFocused() {
    return App().focused;
}

bool Application::IsQuitRequested() {
    return App().quitRequested;
}

bool Application::OpenURL(std::string_view url) {
    std::string why;
    if (!IsOpenableUrl(url, why)) {
        Log::Warning(Format("Refused to open '{0}': {1}", url, why));
        return false;
    }
    ApplicationState& app = App();
    // The system opener is created on first use, so one placed in the state beforehand, such as a
    // recording one, is kept. Refused addresses never get this far.
    if (!app.urlOpener) {
        app.urlOpener = std::make_unique<SystemUrlOpener>();
    }
    return app.urlOpener->Open(std::string(url));
}

const std::string& Application::ProductName() {
    return Runtime::Current().Settings().productName;
}
const std::string& Application::Identifier() {
    return Runtime::Current().Settings().packageIdentifier;
}
const std::string& Application::Version() {
    return Runtime::Current().Settings().version;
}
std::string Application::PersistentDataPath() {
    return App().dataDir.string();
}
int Application::TargetFrameRate() {
    return App().targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    // Stored without a range check; -1 stands for no limit.
    App().targetFrameRate = framesPerSecond;
}
std::string Application::Setting(std::string_view key, std::string_view fallback) {
    return Runtime::Current().Settings().Value(key, fallback);
}

int Screen::Width() {
    return App().screenWidth;
}
int Screen::Height() {
    return App().screenHeight;
}
int Screen::SleepTimeout() {
    return App().sleepTimeout;
}
void Screen::SetSleepTimeout(int value) {
    App().sleepTimeout = value;
}

CursorLockMode Cursor::LockState() {
    return App().lockState;
}
void Cursor::SetLockState(CursorLockMode mode) {
    App().lockState = mode;
}
bool Cursor::Visible() {
    return App().cursorVisible;
}
void Cursor::SetVisible(bool visible) {
    App().cursorVisible = visible;
}

}  // namespace engine
