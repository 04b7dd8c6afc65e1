#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class CursorLockMode : uint8_t { None, Locked, Confined };

// Hands a web address to the system's browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

// Starts "xdg-open" with the address as its one argument; no shell is involved.
class SystemUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Keeps what it was asked to open; for tests and headless runs.
class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Whether `url` is an http or https address fit to hand to a browser; `why` says why not.
bool IsOpenableUrl(std::string_view url, std::string& why);

// The persistent data folder of a product by the XDG rules: $XDG_DATA_HOME/<product>, else
// ~/.local/share/<product>.
std::filesystem::path DefaultDataDir(std::string_view productName);

// Application-level state of one runtime: what the window layer reads and the game sets.
struct ApplicationState {
    bool quitRequested = false;
    // The window has the keyboard and pointer; false while the player is in another window.
    bool focused = true;
    int targetFrameRate = -1;  // -1: as fast as the platform allows
    int sleepTimeout = -2;     // Screen::kSystemSetting
    CursorLockMode lockState = CursorLockMode::None;
    bool cursorVisible = true;
    int screenWidth = 1280;
    int screenHeight = 720;
    std::filesystem::path dataDir;
    std::unique_ptr<UrlOpener> urlOpener;
};

class Application {
public:
    static void Quit();
    static bool IsQuitRequested();
    // Whether the game's window has the focus (always true without a window).
    static bool IsFocused();
    // Opens an http or https address in the system browser. Anything else is refused with a
    // warning and false.
    static bool OpenURL(std::string_view url);
    static const std::string& ProductName();
    static const std::string& Identifier();
    static const std::string& Version();
    static std::string PersistentDataPath();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // A free-form setting of the content's settings file, or `fallback`.
    static std::string Setting(std::string_view key, std::string_view fallback = {});
};

class Screen {
public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;
    static int Width();
    static int Height();
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
};

class Cursor {
public:
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
    static bool Visible();
    static void SetVisible(bool visible);
};

}  // namespace engine
