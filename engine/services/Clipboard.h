#pragma once

#include <string>

namespace engine {

// The system clipboard, or a stand-in.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual bool SetText(const std::string& text) = 0;
    virtual std::string Text() const = 0;
};

// Keeps the text in memory (headless runs, tests).
class MemoryClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override {
        m_text = text;
        return true;
    }
    std::string Text() const override { return m_text; }

private:
    std::string m_text;
};

// The desktop's clipboard through SDL once a window has started SDL's video (the page's clipboard
// in the browser build); until then (and headless) the text is kept in memory.
class SystemClipboard final : public Clipboard {
public:
    bool SetText(const std::string& text) override;
    std::string Text() const override;

private:
    MemoryClipboard m_fallback;
};

}  // namespace engine
