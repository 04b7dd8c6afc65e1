#include "engine/services/Clipboard.h"

#include <SDL.h>

namespace engine {

bool SystemClipboard::SetText(const std::string& text) {
    m_fallback.SetText(text);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return true;
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SystemClipboard::Text() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return m_fallback.Text();
    }
    char* raw = SDL_GetClipboardText();
    std::string text = raw ? raw : "";
    SDL_free(raw);
    return text;
}

}  // namespace engine
