/*
 * Connects audio content to the engine by registering the source component and the loaders for
 * recipe documents and .wav files. A loader that fails reports the problem through its LoadContext
 * and returns null.
 */
#include "engine/audio/AudioTypes.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundSynthesizer.h"
#include "engine/audio/WavFile.h"
#include "engine/core/LoadContext.h"
#include "engine/core/ResourceCache.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes(TypeRegistry& registry) {
    AudioSource::Register(registry);
    // This loader refuses whatever it is given; the kind is registered so that a document naming
    // it gets a message pointing to the two accepted forms.
    registry.Asset<AudioClip>(
        "AudioClip", [](const nlohmann::json&, LoadContext& ctx) -> std::shared_ptr<Asset> {
            ctx.Error("/kind",
                      "an audio clip is a .wav file or a \"SoundRecipe\" file, not a JSON "
                      "\"AudioClip\"");
            return nullptr;
        });
    registry.Asset<SoundRecipe>(
        "SoundRecipe", [](const nlohmann::json& doc, LoadContext& ctx) -> std::shared_ptr<Asset> {
            SoundRecipe recipe;
            if (!SoundRecipe::Parse(doc, recipe, ctx)) {
                return nullptr;
            }
            // The recipe is only a local: the asset handed back is the synthesized result, not the
            // description.
            return SoundSynthesizer::Synthesize(recipe);
        });
    ResourceCache::RegisterFileLoader(
        ".wav", [](const std::filesystem::path& file, LoadContext& ctx) -> std::shared_ptr<Asset> {
            WavData data;
            std::string error;
            if (!WavFile::Read(file, data, error)) {
                ctx.Error("", error);
                return nullptr;
            }
            return std::make_shared<AudioClip>(data.frequency, data.channels,
                                               std::move(data.samples));
        });
}

}  // namespace engine
