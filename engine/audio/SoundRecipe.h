#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Asset.h"

namespace engine {

class LoadContext;

// Loudness over the life of one sound event, from 0 to 1. Times in seconds.
struct Envelope {
    double attack = 0.002;   // linear rise from 0
    double hold = 0.0;       // at full level
    double decay = 0.0;      // time constant of the exponential fall toward `sustain`; 0: none
    double sustain = 0.0;    // level the decay falls toward
    double release = 0.005;  // linear fade at the very end, so no sound ends in a click

    // Level `t` seconds into an event lasting `duration` seconds.
    double Level(double t, double duration) const;
};

// A resonant filter (two-pole) whose corner may glide from `frequency` to `endFrequency`.
struct FilterShape {
    enum class Type : uint8_t { None, Lowpass, Highpass, Bandpass };
    Type type = Type::None;
    double frequency = 1000.0;  // Hz
    double endFrequency = 0.0;  // Hz; 0 keeps `frequency`
    double q = 0.7071;
};

enum class Waveform : uint8_t { Sine, Triangle, Square, Saw };
enum class NoiseColor : uint8_t { White, Pink, Brown };

// An extra sine above a tone's fundamental (bells, steel plates).
struct Partial {
    double ratio = 1.0;
    double volume = 1.0;
    double decay = -1.0;  // own decay time constant; negative: the layer's envelope decay
};

// One note of a sequence; a chord is several notes on the same step.
struct SequenceNote {
    double frequency = 0.0;  // Hz
    int startStep = 0;
    int steps = 1;
};

struct RecipeLayer {
    enum class Kind : uint8_t { Tone, Noise, Click, Grains, Notes };
    Kind kind = Kind::Tone;
    double start = 0.0;     // seconds from the start of the sound
    double duration = 0.0;  // seconds; computed for Notes
    double volume = 1.0;
    // The layer sounds `times` times, `every` seconds apart (drum hits, clock ticks).
    int times = 1;
    double every = 0.0;
    Envelope envelope;
    FilterShape filter;

    // Tone and Notes
    Waveform wave = Waveform::Sine;
    double frequency = 440.0;
    double endFrequency = 0.0;  // exponential glide target (a chirp); 0 keeps `frequency`
    std::vector<Partial> partials;
    // Noise
    NoiseColor color = NoiseColor::White;
    // Click: width of the pulse in seconds
    double width = 0.0008;
    // Grains: short decaying sines scattered over the layer
    int count = 0;
    double minFrequency = 2000.0, maxFrequency = 8000.0;
    double minGrain = 0.01, maxGrain = 0.05;
    // Notes
    double tempo = 120.0;    // beats per minute
    double stepBeats = 0.5;  // beats per step
    int repeat = 1;
    int stepCount = 0;
    std::vector<SequenceNote> notes;

    double StepSeconds() const { return 60.0 / tempo * stepBeats; }
    // When its last repetition ends.
    double End() const { return start + (times - 1) * every + duration; }
};

// A sound described by layers of tones, noise, clicks, grains and note sequences, synthesised
// into an AudioClip when the content file ({"kind": "SoundRecipe", ...}) is loaded.
class SoundRecipe final : public Asset {
public:
    int sampleRate = 44100;
    double length = -1.0;  // seconds; negative: the end of the last layer
    double peak = 0.8;     // the mix is scaled so its loudest sample reaches this
    uint32_t seed = 1;     // noise and grains are the same on every load
    std::vector<RecipeLayer> layers;

    double LengthSeconds() const;

    // Reads a recipe document; each problem is reported through `ctx` with its JSON pointer.
    // True when there were none.
    static bool Parse(const nlohmann::json& doc, SoundRecipe& out, LoadContext& ctx);
};

}  // namespace engine
