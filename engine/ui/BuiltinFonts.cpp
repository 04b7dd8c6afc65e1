/*
 * Loads three system fonts on first use and shares them for the life of the process. Default text
 * and the resource cache draw on the same static pointers, so each file is read once.
 */
#include "engine/ui/BuiltinFonts.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ResourceCache.h"

namespace engine {

namespace {

std::shared_ptr<Font> LoadSystemFont(const char* file) {
    std::string error;
    auto font = Font::Load(std::filesystem::path(kSystemFontDir) / file, error);
    // A failed load still yields a font, so callers may dereference the result. The static
    // pointers keep the fallback, so the load is not tried again.
    if (!font) {
        Log::Error(error + "; text is laid out with stand-in metrics and not drawn");
        font = Font::Fallback();
    }
    return font;
}

const std::shared_ptr<Font>& Regular() {
    static const std::shared_ptr<Font> font = LoadSystemFont("DejaVuSans.ttf");
    return font;
}

const std::shared_ptr<Font>& Bold() {
    static const std::shared_ptr<Font> font = LoadSystemFont("DejaVuSans-Bold.ttf");
    return font;
}

const std::shared_ptr<Font>& Mono() {
    static const std::shared_ptr<Font> font = LoadSystemFont("DejaVuSansMono.ttf");
    return font;
}

}  // namespace

Font& BuiltinFont(bool bold) {
    return bold ? *Bold() : *Regular();
}

void AddBuiltinFonts(ResourceCache& cache) {
    cache.AddBuiltin("Fonts/DejaVuSans", Regular());
    cache.AddBuiltin("Fonts/DejaVuSans-Bold", Bold());
    cache.AddBuiltin("Fonts/DejaVuSansMono", Mono());
}

}  // namespace engine
