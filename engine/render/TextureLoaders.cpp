/*
 * Turns texture content into pictures along two paths: JSON descriptions, which are checked and
 * then painted by GenerateTexture, and .png files, which are decoded at once.
 * RegisterTextureLoaders describes the fields to the type registry first, and the JSON loader then
 * reads documents through that same record. Both loaders report a problem through the load context
 * and return null.
 */
#include "engine/render/TextureLoaders.h"

#include <stb_image.h>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/ReadFile.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/TextureGenerator.h"

namespace engine {

// Returns null and fills `error` when the file cannot be read or decoded; on success `error` is
// left untouched.
std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, std::string& error) {
    const FileContents read = ReadFile(file);
    if (!read) {
        error = read.Problem();
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the result is w * h * 4 bytes, the
    // layout Texture keeps; `channels` receives the file's own count and is not used.
    stbi_uc* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(read.bytes.data()),
                              static_cast<int>(read.bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        // The reason may be null, and building a string from a null pointer is undefined, hence
        // the substitute text.
        const char* why = stbi_failure_reason();
        error = std::string("not a readable picture (") + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    auto tex = std::make_shared<Texture>(w, h, Color::Clear());
    std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4,
              tex->MutablePixels().begin());
    // The decoder's buffer is ours to release, and only after its pixels are copied.
    stbi_image_free(data);
    return tex;
}

void RegisterTextureLoaders() {
    TypeRegistry& r = TypeRegistry::Get();
    r.Enum<TextureShape>("TextureShape", {{"Rectangle", TextureShape::Rectangle},
                                          {"RoundedRectangle", TextureShape::RoundedRectangle},
                                          {"Circle", TextureShape::Circle},
                                          {"Ring", TextureShape::Ring},
                                          {"Noise", TextureShape::Noise},
                                          {"Streaks", TextureShape::Streaks},
                                          {"Grain", TextureShape::Grain}});
    r.Record<TextureLayer>("TextureLayer")
        .Field("shape", &TextureLayer::shape)
        .Field("center", &TextureLayer::center)
        .Field("size", &TextureLayer::size)
        .Field("radius", &TextureLayer::radius)
        .Field("thickness", &TextureLayer::thickness)
        .Field("color", &TextureLayer::color)
        .Field("scale", &TextureLayer::scale)
        .Field("octaves", &TextureLayer::octaves)
        .Field("seed", &TextureLayer::seed)
        .Field("threshold", &TextureLayer::threshold)
        .Field("softness", &TextureLayer::softness)
        .Field("warp", &TextureLayer::warp);
    r.Record<TextureDescription>("TextureDescription")
        .Field("width", &TextureDescription::width)
        .Field("height", &TextureDescription::height)
        .Field("background", &TextureDescription::background)
        .Field("backgroundTop", &TextureDescription::backgroundTop)
        .Field("layers", &TextureDescription::layers)
        .Field("border", &TextureDescription::border)
        .Field("pointFilter", &TextureDescription::pointFilter)
        .Field("repeat", &TextureDescription::repeat);
    // Checks limits that GenerateTexture would otherwise clamp without a word, so that whoever
    // wrote the content learns of the mistake instead of getting a different picture.
    r.Asset<Texture>(
        "Texture", [](const nlohmann::json& doc, LoadContext& ctx) -> std::shared_ptr<Asset> {
            TextureDescription desc;
            // "kind" appears in the document but is no field of the description, so it is named
            // separately.
            if (!ctx.ReadMembers(doc, RecordTypeOf<TextureDescription>().members, &desc, "",
                                 {"kind"})) {
                return nullptr;
            }
            if (desc.width < 1 || desc.width > 4096 || desc.height < 1 || desc.height > 4096) {
                ctx.Error("/width", "a picture is 1 to 4096 pixels wide and high");
                return nullptr;
            }
            // Leaving the border out is fine and means no fixed edges; a partial one is refused
            // rather than filled up.
            if (!desc.border.empty() && desc.border.size() != 4) {
                ctx.Error("/border", "expected [left, bottom, right, top]");
                return nullptr;
            }
            // Stops at the first bad layer; its index goes into the error's path, so the third
            // layer's scale is reported at /layers/2/scale.
            for (size_t i = 0; i < desc.layers.size(); ++i) {
                const TextureLayer& l = desc.layers[i];
                const std::string at = "/layers/" + std::to_string(i);
                // Scale, octaves, threshold and softness are used by patterns alone, so other
                // shapes may carry any values there.
                if (!IsPattern(l.shape)) {
                    continue;
                }
                if (l.scale < 1 || l.scale > 256) {
                    ctx.Error(at + "/scale", "a pattern has 1 to 256 cells across the picture");
                    return nullptr;
                }
                if (l.octaves < 1 || l.octaves > 8) {
                    ctx.Error(at + "/octaves", "a pattern has 1 to 8 octaves");
                    return nullptr;
                }
                // The negated comparisons also refuse NaN, which a plain test for softness <= 0
                // would let through.
                if (!(l.softness > 0.0f) || !(l.threshold >= 0.0f && l.threshold <= 1.0f)) {
                    // Softness is named first when both are wrong: softness 0 with threshold 2
                    // points to /softness.
                    ctx.Error(at + (l.softness > 0.0f ? "/threshold" : "/softness"),
                              "threshold is 0 to 1 and softness more than 0");
                    return nullptr;
                }
            }
            // Returns before the picture is painted; the checks above have run by then, so their
            // errors still reach the load context.
            return GenerateTexture(desc);
        });
    // Unlike the JSON path, the decoding happens inside this call, so a damaged file is reported
    // during the load.
    ResourceCache::RegisterFileLoader(
        ".png", [](const std::filesystem::path& file, LoadContext& ctx) -> std::shared_ptr<Asset> {
            std::string error;
            auto tex = LoadTextureFile(file, error);
            if (!tex) {
                // The path is empty because the problem concerns the whole file, not a member in
                // it.
                ctx.Error("", error);
            }
            return tex;
        });
}

}  // namespace engine
