#include "engine/services/Clipboard.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser's SDL keeps clipboard text to itself. The page's clipboard: the asynchronous
// clipboard where the page may use it (a secure page), else a copy command on a hidden text
// field, which browsers allow shortly after a tap.
// clang-format off
EM_JS(int, sr_copy_to_clipboard, (const char* text), {
    const value = UTF8ToString(text);
    if (navigator.clipboard && window.isSecureContext) {
        navigator.clipboard.writeText(value).catch(function (e) {
            console.warn("the clipboard refused the text: " + e);
        });
        return 1;
    }
    const field = document.createElement("textarea");
    field.value = value;
    field.setAttribute("readonly", "");
    field.style.position = "fixed";
    field.style.opacity = "0";
    document.body.appendChild(field);
    field.select();
    let copied = false;
    try {
        copied = document.execCommand("copy");
    } catch (e) {
        copied = false;
    }
    document.body.removeChild(field);
    return copied ? 1 : 0;
});
// clang-format on
#endif

namespace engine {

bool SystemClipboard::SetText(const std::string& text) {
    m_fallback.SetText(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return true;
    }
#ifdef __EMSCRIPTEN__
    return sr_copy_to_clipboard(text.c_str()) != 0;
#else
    return SDL_SetClipboardText(text.c_str()) == 0;
#endif
}

std::string SystemClipboard::Text() const {
#ifdef __EMSCRIPTEN__
    // A page cannot read the clipboard without asking; what it wrote is what it knows.
    return m_fallback.Text();
#else
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return m_fallback.Text();
    }
    char* raw = SDL_GetClipboardText();
    std::string text = raw ? raw : "";
    SDL_free(raw);
    return text;
#endif
}

}  // namespace engine
