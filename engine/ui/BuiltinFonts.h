#pragma once

#include <filesystem>

#include "engine/ui/Font.h"

namespace engine {

class ResourceCache;

// Folder of the DejaVu fonts that Debian's fonts-dejavu-core installs.
inline constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

// The sans-serif font text uses when it names none (DejaVu Sans, or DejaVu Sans Bold). Loaded
// once; when the file is missing the problem is logged once and text keeps its layout with
// stand-in metrics but draws nothing.
Font& BuiltinFont(bool bold);
// Puts "Fonts/DejaVuSans", "Fonts/DejaVuSans-Bold" and "Fonts/DejaVuSansMono" in the cache, so
// content can name them.
void AddBuiltinFonts(ResourceCache& cache);

}  // namespace engine
