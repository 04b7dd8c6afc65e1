/*
 * Turns a recipe of layers into mono float samples. Render gives a layer its own buffer, fills it
 * with the generator for the layer's kind, filters it, adds it into a shared mix once per repeat,
 * and finally scales the mix to the recipe's peak. Tones and notes share AddTone, which sums
 * oscillators shaped by envelope cursors; noise, clicks and grains write their samples themselves
 * and apply the layer envelope directly. Because scaling comes last, layer volumes matter only
 * relative to each other. Synthesize wraps the same rendering in a callback for a clip.
 */
#include "engine/audio/SoundSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Band-limiting correction for the jumps of square and saw waves (polynomial BLEP), so bright
// tones do not alias into whistles.
double PolyBlep(double phase, double step) {
    // Phase runs over [0, 1) and step is its advance per sample, so only samples within one step
    // of the wrap are changed. The value climbs from 0 to 1 before the wrap and from -1 to 0 after
    // it, which suits an upward jump of 2: a square's +1 at phase 0 becomes 0, the midpoint of the
    // jump.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator(Waveform wave, double phase, double step) {
    switch (wave) {
        case Waveform::Sine:
            return std::sin(kTwoPi * phase);
        case Waveform::Triangle:
            // Falls from 1 at phase 0 to -1 at phase 0.5 and climbs back; with no jump in level it
            // needs no correction.
            return 4.0 * std::abs(phase - 0.5) - 1.0;
        case Waveform::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            v += PolyBlep(phase, step);
            // The falling edge sits at phase 0.5, so half a cycle is added to bring it to the
            // wrap, and the sign is flipped for a downward jump.
            v -= PolyBlep(std::fmod(phase + 0.5, 1.0), step);
            return v;
        }
        case Waveform::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, step);
    }
    return 0.0;
}

// Two-pole filter after the cookbook formulas; the corner may move while it runs.
class Biquad {
public:
    Biquad(FilterShape::Type type, double q, double sampleRate)
        : m_type(type), m_q(q), m_rate(sampleRate) {}

    // Replaces the coefficients but keeps the sample history, since clearing it would click at
    // each step of a glide. Dividing by a0 here spares Process a division per sample. The q and
    // the sample rate must be above zero.
    void SetFrequency(double hz) {
        const double w = kTwoPi * hz / m_rate;
        const double cosw = std::cos(w), alpha = std::sin(w) / (2.0 * m_q);
        double b0 = 0, b1 = 0, b2 = 0;
        switch (m_type) {
            case FilterShape::Type::Lowpass:
                b0 = b2 = (1.0 - cosw) / 2.0;
                b1 = 1.0 - cosw;
                break;
            case FilterShape::Type::Highpass:
                b0 = b2 = (1.0 + cosw) / 2.0;
                b1 = -(1.0 + cosw);
                break;
            case FilterShape::Type::Bandpass:
                b0 = alpha;
                b2 = -alpha;
                break;
            case FilterShape::Type::None:
                b0 = 1.0;
                break;
        }
        const double a0 = 1.0 + alpha;
        m_b0 = b0 / a0;
        m_b1 = b1 / a0;
        m_b2 = b2 / a0;
        m_a1 = -2.0 * cosw / a0;
        m_a2 = (1.0 - alpha) / a0;
    }

    double Process(double x) {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    FilterShape::Type m_type;
    double m_q, m_rate;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

void ApplyFilter(const FilterShape& shape, double rate, std::vector<double>& buf) {
    if (shape.type == FilterShape::Type::None || buf.empty()) {
        return;
    }
    Biquad f(shape.type, shape.q, rate);
    // Without an end frequency the ratio is 1 and the corner stays put. The glide is geometric:
    // from 8000 to 500 Hz the ratio is 1/16, so halfway through the buffer the corner is 8000 *
    // (1/16)^0.5 = 2000 Hz. The start frequency is a divisor and must not be zero.
    const double end = shape.endFrequency > 0.0 ? shape.endFrequency : shape.frequency;
    const double ratio = end / shape.frequency;
    constexpr size_t kBlock = 32;  // coefficient updates while gliding
    for (size_t i = 0; i < buf.size(); ++i) {
        if (i % kBlock == 0) {
            const double u = static_cast<double>(i) / static_cast<double>(buf.size());
            f.SetFrequency(shape.frequency * std::pow(ratio, u));
        }
        buf[i] = f.Process(buf[i]);
    }
}

// Walks an envelope one sample at a time with multiplications only; the same levels as
// Envelope::Level, at a fraction of the cost over long sequences.
class EnvelopeCursor {
public:
    // Holds a reference, so the envelope must outlive the cursor. m_releaseStart is computed from
    // m_n, which therefore has to stay declared before it. The decay is a time constant: after
    // that many seconds m_fall has dropped to 1/e, about 0.37.
    EnvelopeCursor(const Envelope& e, double duration, double rate)
        : m_env(e),
          m_rate(rate),
          m_n(static_cast<size_t>(duration * rate)),
          m_attackEnd(static_cast<size_t>(e.attack * rate)),
          m_decayStart(static_cast<size_t>((e.attack + e.hold) * rate)),
          m_releaseStart(e.release > 0.0
                             ? static_cast<size_t>(std::max(0.0, duration - e.release) * rate)
                             : m_n),
          m_step(e.decay > 0.0 ? std::exp(-1.0 / (e.decay * rate)) : 1.0) {}

    // Ramps up from 0, holds 1, then falls towards the sustain level; without a decay it stays at
    // 1. The release multiplies the level reached so far, so it may start during the attack or
    // decay. Call this at most m_n times: m_n - m_i is unsigned and would wrap during a release.
    double Next() {
        double level = 1.0;
        if (m_i < m_attackEnd) {
            level = static_cast<double>(m_i) / (m_env.attack * m_rate);
        } else if (m_env.decay > 0.0 && m_i >= m_decayStart) {
            level = m_env.sustain + (1.0 - m_env.sustain) * m_fall;
            m_fall *= m_step;
        }
        if (m_i >= m_releaseStart && m_n > m_releaseStart) {
            level *= static_cast<double>(m_n - m_i) / (m_env.release * m_rate);
        }
        ++m_i;
        return level;
    }

private:
    const Envelope& m_env;
    double m_rate;
    size_t m_n, m_attackEnd, m_decayStart, m_releaseStart;
    double m_step;
    double m_fall = 1.0;
    size_t m_i = 0;
};

// Adds one tone event (with its partials) of `duration` s into `buf` from sample `offset`.
void AddTone(const RecipeLayer& layer, double f0, double f1, double duration, size_t offset,
             double rate, double gain, std::vector<double>& buf) {
    const size_t n = static_cast<size_t>(duration * rate);
    struct Voice {
        double ratio, volume;
        Envelope env;
        double phase = 0.0;
    };
    std::vector<Voice> voices{{1.0, 1.0, layer.envelope}};
    for (const Partial& p : layer.partials) {
        Voice v{p.ratio, p.volume, layer.envelope};
        // A negative decay keeps the layer's own; zero replaces it with no decay at all.
        if (p.decay >= 0.0) {
            v.env.decay = p.decay;
        }
        voices.push_back(v);
    }
    // The cursors refer to the envelopes inside voices, so voices must be complete by now; a later
    // push_back could move them and leave the references dangling.
    std::vector<EnvelopeCursor> envelopes;
    envelopes.reserve(voices.size());
    for (const Voice& v : voices) {
        envelopes.emplace_back(v.env, duration, rate);
    }
    // An exponential glide is a constant ratio from one sample to the next.
    const double glide = f1 > 0.0 && n > 0 ? std::pow(f1 / f0, 1.0 / static_cast<double>(n)) : 1.0;
    double hz = f0;
    for (size_t i = 0; i < n && offset + i < buf.size(); ++i) {
        double s = 0.0;
        for (size_t k = 0; k < voices.size(); ++k) {
            Voice& v = voices[k];
            // The envelope and phase advance even while a partial is muted, so it comes back in
            // step if a falling glide brings it under the limit.
            const double level = envelopes[k].Next();
            const double step = std::min(0.5, hz * v.ratio / rate);
            // Partials above the limit of the sample rate are left out rather than folded back.
            if (hz * v.ratio < rate * 0.48) {
                const Waveform w = k == 0 ? layer.wave : Waveform::Sine;
                s += v.volume * level * Oscillator(w, v.phase, step);
            }
            v.phase += step;
            v.phase -= std::floor(v.phase);
        }
        buf[offset + i] += gain * s;
        hz *= glide;
    }
}

void RenderNoise(const RecipeLayer& layer, double rate, std::mt19937& rng,
                 std::vector<double>& buf) {
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double b0 = 0, b1 = 0, b2 = 0, brown = 0;
    for (size_t i = 0; i < buf.size(); ++i) {
        const double w = white(rng);
        double s = w;
        if (layer.color == NoiseColor::Pink) {
            // Three leaky sums with different memory lengths add up to a spectrum that falls
            // gently with frequency; the last factor brings the sum back to a usable level.
            b0 = 0.99765 * b0 + w * 0.0990460;
            b1 = 0.96300 * b1 + w * 0.2965164;
            b2 = 0.57000 * b2 + w * 1.0526913;
            s = (b0 + b1 + b2 + w * 0.1848) * 0.25;
        } else if (layer.color == NoiseColor::Brown) {
            // The division makes the running sum leak: with w held at 1 it settles at 1, so it
            // cannot drift away however long the layer is.
            brown = (brown + 0.02 * w) / 1.02;
            s = brown * 3.5;
        }
        buf[i] = s * layer.envelope.Level(static_cast<double>(i) / rate, layer.duration);
    }
}

void RenderClick(const RecipeLayer& layer, double rate, std::vector<double>& buf) {
    // At least one sample wide, so a very short click still sounds. The half-sample shift centres
    // the half sine: a width of 1 gives a single 1.0, a width of 4 gives about 0.38, 0.92, 0.92,
    // 0.38.
    const size_t width = std::max<size_t>(1, static_cast<size_t>(layer.width * rate));
    for (size_t i = 0; i < width && i < buf.size(); ++i) {
        buf[i] = std::sin(std::numbers::pi * (static_cast<double>(i) + 0.5) /
                          static_cast<double>(width));
    }
    for (size_t i = 0; i < buf.size(); ++i) {
        buf[i] *= layer.envelope.Level(static_cast<double>(i) / rate, layer.duration);
    }
}

void RenderGrains(const RecipeLayer& layer, double rate, std::mt19937& rng,
                  std::vector<double>& buf) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // Frequencies are drawn evenly on a log scale, giving each octave the same chance: between 200
    // and 3200 Hz a draw of 0.5 gives 800 Hz. Both limits must be above zero. The draws below
    // share one stream, so changing their order changes the sound of existing seeds.
    const double logLo = std::log(layer.minFrequency), logHi = std::log(layer.maxFrequency);
    for (int g = 0; g < layer.count; ++g) {
        const double length = layer.minGrain + unit(rng) * (layer.maxGrain - layer.minGrain);
        const double hz = std::exp(logLo + unit(rng) * (logHi - logLo));
        const double volume = 0.35 + 0.65 * unit(rng);
        const double latest = std::max(0.0, layer.duration - length);
        // Earlier grains are denser, as the pieces of a shattering pane are.
        const double start = latest * unit(rng) * unit(rng);
        const size_t offset = static_cast<size_t>(start * rate);
        const size_t n = static_cast<size_t>(length * rate);
        for (size_t i = 0; i < n && offset + i < buf.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            // A rise over 0.8 ms avoids a click at the start, and the decay has fallen to exp(-4),
            // about 0.018, where the grain is cut off.
            const double env = std::min(1.0, t / 0.0008) * std::exp(-t / (length * 0.25));
            buf[offset + i] += volume * env * std::sin(kTwoPi * hz * t);
        }
    }
    for (size_t i = 0; i < buf.size(); ++i) {
        buf[i] *= layer.envelope.Level(static_cast<double>(i) / rate, layer.duration);
    }
}

void RenderNotes(const RecipeLayer& layer, double rate, std::vector<double>& buf) {
    const double step = layer.StepSeconds();
    // With 16 steps of 0.125 s the pattern lasts 2 s, so a note at step 4 of the second round
    // starts at 2.5 s. Notes add into the buffer and may overlap; what runs past its end is cut.
    const double pattern = layer.stepCount * step;
    for (int r = 0; r < layer.repeat; ++r) {
        for (const SequenceNote& note : layer.notes) {
            const double start = r * pattern + note.startStep * step;
            AddTone(layer, note.frequency, 0.0, note.steps * step,
                    static_cast<size_t>(std::llround(start * rate)), rate, 1.0, buf);
        }
    }
}

}  // namespace

std::vector<float> SoundSynthesizer::Render(const SoundRecipe& recipe) {
    const double rate = recipe.sampleRate;
    const size_t total = static_cast<size_t>(std::llround(recipe.LengthSeconds() * rate));
    std::vector<double> mix(total, 0.0);
    // The index is part of the noise seed, so layers may be appended freely, but inserting or
    // reordering them changes the noise of those that move.
    for (size_t li = 0; li < recipe.layers.size(); ++li) {
        const RecipeLayer& layer = recipe.layers[li];
        std::vector<double> buf(static_cast<size_t>(std::llround(layer.duration * rate)), 0.0);
        // Each layer has its own stream, so adding a layer leaves the others' noise unchanged.
        std::mt19937 rng(recipe.seed * 7919u + static_cast<uint32_t>(li));
        switch (layer.kind) {
            case RecipeLayer::Kind::Tone:
                AddTone(layer, layer.frequency, layer.endFrequency, layer.duration, 0, rate, 1.0,
                        buf);
                break;
            case RecipeLayer::Kind::Noise:
                RenderNoise(layer, rate, rng, buf);
                break;
            case RecipeLayer::Kind::Click:
                RenderClick(layer, rate, buf);
                break;
            case RecipeLayer::Kind::Grains:
                RenderGrains(layer, rate, rng, buf);
                break;
            case RecipeLayer::Kind::Notes:
                RenderNotes(layer, rate, buf);
                break;
        }
        ApplyFilter(layer.filter, rate, buf);
        // The finished buffer is reused, so repeats are identical down to the noise. With start
        // 0.5 and every 0.25 the third copy begins at 1.0 s.
        for (int k = 0; k < layer.times; ++k) {
            const size_t offset =
                static_cast<size_t>(std::llround((layer.start + k * layer.every) * rate));
            for (size_t i = 0; i < buf.size() && offset + i < mix.size(); ++i) {
                mix[offset + i] += layer.volume * buf[i];
            }
        }
    }
    double loudest = 0.0;
    for (double s : mix) {
        loudest = std::max(loudest, std::abs(s));
    }
    // Quiet mixes are raised as well as loud ones lowered: a loudest sample of 2.5 with a peak of
    // 0.5 gives 0.2. A silent mix gets 0, which avoids dividing by zero.
    const double scale = loudest > 0.0 ? recipe.peak / loudest : 0.0;
    std::vector<float> out(total);
    for (size_t i = 0; i < total; ++i) {
        out[i] = static_cast<float>(mix[i] * scale);
    }
    return out;
}

std::shared_ptr<AudioClip> SoundSynthesizer::Synthesize(const SoundRecipe& recipe) {
    // Must stay the same formula as the total in Render, or the announced length would differ from
    // the samples delivered. The callback captures a copy of the recipe, so it does not depend on
    // the caller's object.
    const size_t frames =
        static_cast<size_t>(std::llround(recipe.LengthSeconds() * recipe.sampleRate));
    return std::make_shared<AudioClip>(recipe.sampleRate, 1, frames,
                                       [recipe] { return Render(recipe); });
}

}  // namespace engine
