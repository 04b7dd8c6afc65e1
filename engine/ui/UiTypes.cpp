/*
 * Makes the interface's enumerations, style record, font assets and components known by name to
 * the type registry, and supplies the built-in fonts. RegisterUiTypes fills the registry it is
 * given, but also installs a font file loader through a static call on ResourceCache, which is
 * tied to no single cache. AddBuiltinUiAssets, by contrast, works on one cache and has to be
 * called for each cache that needs the fonts.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/LoadContext.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceTypes.h"
#include "engine/ui/BuiltinFonts.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyBinding.h"
#include "engine/ui/Overlay.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& r) {
    // Each name is paired with its value explicitly, so reordering the C++ enumeration does not
    // change what a name means. A new enumerator has no name here until it is added to the list.
    r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                      {"UpperCenter", TextAnchor::UpperCenter},
                                      {"UpperRight", TextAnchor::UpperRight},
                                      {"MiddleLeft", TextAnchor::MiddleLeft},
                                      {"MiddleCenter", TextAnchor::MiddleCenter},
                                      {"MiddleRight", TextAnchor::MiddleRight},
                                      {"LowerLeft", TextAnchor::LowerLeft},
                                      {"LowerCenter", TextAnchor::LowerCenter},
                                      {"LowerRight", TextAnchor::LowerRight}});
    r.Enum<HorizontalWrapMode>("HorizontalWrapMode", {{"Wrap", HorizontalWrapMode::Wrap},
                                                      {"Overflow", HorizontalWrapMode::Overflow}});
    // "Overflow" is also a name in HorizontalWrapMode; the entries belong to separate enumeration
    // types, so each gives its own type's value.
    r.Enum<VerticalWrapMode>("VerticalWrapMode", {{"Truncate", VerticalWrapMode::Truncate},
                                                  {"Overflow", VerticalWrapMode::Overflow}});
    r.Enum<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal}, {"Bold", FontStyle::Bold}});
    r.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                    {"Sliced", ImageType::Sliced},
                                    {"Filled", ImageType::Filled}});
    r.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                      {"Vertical", FillMethod::Vertical},
                                      {"Radial90", FillMethod::Radial90},
                                      {"Radial180", FillMethod::Radial180},
                                      {"Radial360", FillMethod::Radial360}});
    r.Enum<SlideDirection>("SlideDirection", {{"LeftToRight", SlideDirection::LeftToRight},
                                              {"RightToLeft", SlideDirection::RightToLeft},
                                              {"BottomToTop", SlideDirection::BottomToTop},
                                              {"TopToBottom", SlideDirection::TopToBottom}});
    // Fields are bound by member pointer, so renaming a member in C++ leaves the registered name
    // as it is as long as the string stays the same.
    r.Record<GuiStyle>("GuiStyle")
        .Field("fontSize", &GuiStyle::fontSize)
        .Field("textColor", &GuiStyle::textColor)
        .Field("alignment", &GuiStyle::alignment)
        .Field("wordWrap", &GuiStyle::wordWrap)
        .Field("background", &GuiStyle::background)
        .Field("outline", &GuiStyle::outline);
    r.Asset<Font>("Font");
    ResourceCache::RegisterFileLoader(
        ".ttf", [](const std::filesystem::path& file, LoadContext& ctx) -> std::shared_ptr<Asset> {
            std::string error;
            auto font = Font::Load(file, error);
            if (!font) {
                // The loader's reason is passed on to the load context, and the null font is then
                // returned as the result, so a failed load yields both a message and no asset.
                ctx.Error("", error);
            }
            return font;
        });
    RectTransform::Register(r);
    Canvas::Register(r);
    Graphic::Register(r);
    Text::Register(r);
    Image::Register(r);
    Selectable::Register(r);
    Button::Register(r);
    Slider::Register(r);
    Scrollbar::Register(r);
    EventTrigger::Register(r);
    // The device types are registered from here too, so a caller that registers the interface gets
    // them along with it.
    RegisterDeviceTypes(r);
    KeyBinding::Register(r);
}

void AddBuiltinUiAssets(ResourceCache& cache) {
    AddBuiltinFonts(cache);
}

}  // namespace engine
