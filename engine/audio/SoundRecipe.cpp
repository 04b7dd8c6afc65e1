// Index of this file:
//   [SECTION] reading recipes
//   [SECTION] envelopes and recipes

#include "engine/audio/SoundRecipe.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// =================================================================================================
// [SECTION] reading recipes

namespace {

// Longest sound a recipe may make: bad content must not ask for gigabytes.
constexpr double kMaxSeconds = 120.0;
// Upper limit of a grains layer's `count`.
constexpr int kMaxGrains = 10000;

// Reads the members of one recipe object, reporting problems with their JSON pointers.
class RecipeReader {
public:
    explicit RecipeReader(LoadContext& ctx) : m_ctx(ctx) {}

    bool Ok() const { return m_ok; }

    // Records the problem and lets reading go on: the readers below return a fallback after a
    // failure, so one load can report many problems. Once cleared, `m_ok` stays false, and Parse
    // returns it at the end.
    void Fail(const std::string& where, std::string problem) {
        m_ctx.Error(where, std::move(problem));
        m_ok = false;
    }

    // Reports members not in `known`.
    void OnlyKnown(const json& obj, const std::string& where,
                   std::initializer_list<const char*> known) {
        // `obj` must already be known to be an object, because key() throws on the iterator of any
        // other JSON value. Callers check with Object first.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool found = false;
            for (const char* k : known) {
                found = found || it.key() == k;
            }
            if (!found) {
                std::string list;
                for (const char* k : known) {
                    list += list.empty() ? k : std::string(", ") + k;
                }
                Fail(JsonChild(where, it.key()),
                     Format("unknown field '{0}' (known here: {1})", it.key(), list));
            }
        }
    }

    bool Object(const json& value, const std::string& where) {
        if (!value.is_object()) {
            Fail(where, "expected an object, found " + JsonKindOf(value));
            return false;
        }
        return true;
    }

    // `key` of `obj` as a number in [min, max]; `fallback` when absent.
    double Number(const json& obj, const std::string& where, const char* key, double fallback,
                  double min, double max) {
        // The fallback is not held to the range. That lets a value outside it mark an absent
        // member: `endFrequency` falls back to 0 and `length` to -1, neither of which a file can
        // state itself.
        if (!obj.contains(key)) {
            return fallback;
        }
        const json& v = obj[key];
        const std::string at = JsonChild(where, key);
        if (!v.is_number()) {
            Fail(at, "expected a number, found " + JsonKindOf(v));
            return fallback;
        }
        const double d = v.get<double>();
        // NaN compares false with both limits, so it needs the separate finite check.
        if (!std::isfinite(d) || d < min || d > max) {
            Fail(at, Format("{0} is outside {1} to {2}", d, min, max));
            return fallback;
        }
        return d;
    }

    double Required(const json& obj, const std::string& where, const char* key, double min,
                    double max) {
        if (!obj.contains(key)) {
            Fail(JsonChild(where, key), Format("'{0}' is required here", key));
            // Only a value to carry on with; the failure just recorded already makes Parse return
            // false.
            return min;
        }
        return Number(obj, where, key, min, min, max);
    }

    int Integer(const json& obj, const std::string& where, const char* key, int fallback, int min,
                int max) {
        if (!obj.contains(key)) {
            return fallback;
        }
        const json& v = obj[key];
        const std::string at = JsonChild(where, key);
        // A number written as 3.0 is stored as floating point and is refused here, even though its
        // value is whole.
        if (!v.is_number_integer()) {
            Fail(at, "expected a whole number, found " + JsonKindOf(v));
            return fallback;
        }
        // Read as 64 bits so the range test sees the real value: 5000000000 is reported as out of
        // range instead of being cut down to an int first.
        const int64_t i = v.get<int64_t>();
        if (i < min || i > max) {
            Fail(at, Format("{0} is outside {1} to {2}", i, min, max));
            return fallback;
        }
        return static_cast<int>(i);
    }

    template <typename E>
    E Choice(const json& obj, const std::string& where, const char* key, E fallback,
             std::initializer_list<std::pair<const char*, E>> options) {
        if (!obj.contains(key)) {
            return fallback;
        }
        const json& v = obj[key];
        const std::string at = JsonChild(where, key);
        // Built before the checks because both failure messages list the accepted names. Matching
        // is exact, including case.
        std::string names;
        for (const auto& [n, e] : options) {
            names += names.empty() ? Format("'{0}'", n) : Format(", '{0}'", n);
        }
        if (!v.is_string()) {
            Fail(at, Format("expected one of {0}, found {1}", names, JsonKindOf(v)));
            return fallback;
        }
        for (const auto& [n, e] : options) {
            if (v.get<std::string>() == n) {
                return e;
            }
        }
        Fail(at, Format("'{0}' is not one of {1}", v.get<std::string>(), names));
        return fallback;
    }

    // [min, max] pair of numbers within [lo, hi], min ≤ max.
    std::pair<double, double> Range(const json& obj, const std::string& where, const char* key,
                                    std::pair<double, double> fallback, double lo, double hi) {
        if (!obj.contains(key)) {
            return fallback;
        }
        const json& v = obj[key];
        const std::string at = JsonChild(where, key);
        // The order matters: type and size must hold before the two elements are looked at.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            Fail(at, "expected [lowest, highest], two numbers");
            return fallback;
        }
        const double a = v[0].get<double>(), b = v[1].get<double>();
        // Written as the negation of what must hold, so a NaN fails too. Equal ends pass: [3000,
        // 3000] gives a fixed value.
        if (!(a >= lo && b <= hi && a <= b)) {
            Fail(at, Format("[{0}, {1}] must rise and lie within {2} to {3}", a, b, lo, hi));
            return fallback;
        }
        return {a, b};
    }

private:
    // Held by reference, so the reader must not outlive the context passed to Parse.
    LoadContext& m_ctx;
    bool m_ok = true;
};

void ReadEnvelope(RecipeReader& r, const json& layer, const std::string& where, Envelope& env) {
    if (!layer.contains("envelope")) {
        return;
    }
    const json& e = layer["envelope"];
    const std::string at = JsonChild(where, "envelope");
    if (!r.Object(e, at)) {
        return;
    }
    r.OnlyKnown(e, at, {"attack", "hold", "decay", "sustain", "release"});
    // Each absent member keeps the value already in `env`: {"decay": 0.3} changes the decay and
    // leaves attack at 0.002 and release at 0.005.
    env.attack = r.Number(e, at, "attack", env.attack, 0.0, kMaxSeconds);
    env.hold = r.Number(e, at, "hold", env.hold, 0.0, kMaxSeconds);
    env.decay = r.Number(e, at, "decay", env.decay, 0.0, kMaxSeconds);
    env.sustain = r.Number(e, at, "sustain", env.sustain, 0.0, 1.0);
    env.release = r.Number(e, at, "release", env.release, 0.0, kMaxSeconds);
}

void ReadFilter(RecipeReader& r, const json& layer, const std::string& where, double nyquist,
                FilterShape& f) {
    if (!layer.contains("filter")) {
        return;
    }
    const json& j = layer["filter"];
    const std::string at = JsonChild(where, "filter");
    if (!r.Object(j, at)) {
        return;
    }
    r.OnlyKnown(j, at, {"type", "frequency", "endFrequency", "q"});
    // Checked separately because Choice treats an absent member as fine and would return None,
    // leaving the layer unfiltered without a word.
    if (!j.contains("type")) {
        r.Fail(JsonChild(at, "type"), "'type' is required here");
    }
    f.type = r.Choice(j, at, "type", FilterShape::Type::None,
                      {{"lowpass", FilterShape::Type::Lowpass},
                       {"highpass", FilterShape::Type::Highpass},
                       {"bandpass", FilterShape::Type::Bandpass}});
    // The corner must stay below half the sample rate: at 44100 Hz the limit is 22050 × 0.98 =
    // 21609 Hz.
    f.frequency = r.Required(j, at, "frequency", 10.0, nyquist * 0.98);
    f.endFrequency = r.Number(j, at, "endFrequency", 0.0, 10.0, nyquist * 0.98);
    f.q = r.Number(j, at, "q", f.q, 0.1, 50.0);
}

Waveform ReadWave(RecipeReader& r, const json& layer, const std::string& where) {
    return r.Choice(layer, where, "wave", Waveform::Sine,
                    {{"sine", Waveform::Sine},
                     {"triangle", Waveform::Triangle},
                     {"square", Waveform::Square},
                     {"saw", Waveform::Saw}});
}

void ReadPartials(RecipeReader& r, const json& layer, const std::string& where, RecipeLayer& out) {
    if (!layer.contains("partials")) {
        return;
    }
    const json& list = layer["partials"];
    const std::string at = JsonChild(where, "partials");
    if (!list.is_array()) {
        r.Fail(at, "expected a list of {\"ratio\", \"volume\", \"decay\"}");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string pat = JsonChild(at, i);
        if (!r.Object(list[i], pat)) {
            continue;
        }
        r.OnlyKnown(list[i], pat, {"ratio", "volume", "decay"});
        Partial p;
        p.ratio = r.Required(list[i], pat, "ratio", 0.01, 64.0);
        p.volume = r.Number(list[i], pat, "volume", p.volume, 0.0, 4.0);
        // A file can give only 0 or more, so leaving the member out is the one way to keep the
        // negative default that selects the layer's envelope decay.
        p.decay = r.Number(list[i], pat, "decay", p.decay, 0.0, kMaxSeconds);
        out.partials.push_back(p);
    }
}

// "A4", "C#3", "Bb2" → Hz; 0 when `name` is no note.
double NoteFrequency(const std::string& name) {
    // Semitones above C, because octave numbers change at C and not at A.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        return 0.0;
    }
    int semitone = kSemitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') {
        // The result may leave 0 to 11, which the sum below handles: Cb4 gives -1 and so 59, the
        // same as B3, and B#3 gives 12 and so 60, the same as C4.
        semitone += name[i] == '#' ? 1 : -1;
        ++i;
    }
    // Exactly one character, a digit from 0 to 8, must remain. The size test comes first, so for
    // "C#" the missing digit is never examined.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i])) ||
        name[i] > '8') {
        return 0.0;
    }
    const int octave = name[i] - '0';
    // MIDI numbering, 12 per octave with A4 at 69: octave 4 and semitone 9 give 12 × 5 + 9 = 69,
    // hence 440 Hz. C4 gives 60, about 261.6 Hz.
    const int midi = 12 * (octave + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// "C4 E4 . G4+B4 - -": one token per step; "." rests, "-" holds the notes before it, "+"
// joins the notes of a chord.
void ReadSteps(RecipeReader& r, const json& layer, const std::string& where, RecipeLayer& out) {
    const std::string at = JsonChild(where, "steps");
    if (!layer.contains("steps") || !layer["steps"].is_string()) {
        r.Fail(at, "expected the steps as text, e.g. \"C4 E4 . G4 - -\"");
        return;
    }
    // Splits at any run of white space, so the steps may be aligned with extra spaces or line
    // breaks.
    std::istringstream tokens(layer["steps"].get<std::string>());
    std::string token;
    // Indexes stay valid when `out.notes` reallocates while a chord is being added; pointers would
    // not.
    std::vector<size_t> sounding;  // indexes into out.notes held by a "-"
    int step = 0;
    while (tokens >> token) {
        if (token == "-") {
            if (sounding.empty()) {
                r.Fail(at, Format("step {0}: '-' holds nothing", step + 1));
            }
            for (size_t n : sounding) {
                ++out.notes[n].steps;
            }
        } else if (token == ".") {
            // A hold after a rest therefore has nothing to lengthen: "A4 . -" is reported at step
            // 3.
            sounding.clear();
        } else {
            sounding.clear();
            size_t begin = 0;
            // The `<=` lets a trailing "+" produce one more, empty name, so "C4+" is reported
            // instead of passing as C4. Without a "+" left, `plus` is the token size and the loop
            // ends after this name.
            while (begin <= token.size()) {
                const size_t plus = std::min(token.find('+', begin), token.size());
                const std::string name = token.substr(begin, plus - begin);
                const double hz = NoteFrequency(name);
                if (hz <= 0.0) {
                    r.Fail(at, Format("step {0}: '{1}' is not a note (like A4, C#3 or Bb2), "
                                      "'.' or '-'",
                                      step + 1, name));
                } else {
                    sounding.push_back(out.notes.size());
                    out.notes.push_back({hz, step, 1});
                }
                begin = plus + 1;
            }
        }
        // Counts tokens that failed too, so the step numbers in later messages still match the
        // text.
        ++step;
    }
    // Reached when the text is empty or only white space.
    if (step == 0) {
        r.Fail(at, "no steps");
    }
    out.stepCount = step;
}

// Reads the members shared by all kinds first, then those of the one kind. Each case has its own
// list of known members, so a member that belongs to another kind is reported as unknown, not
// ignored. A new member must be added to the list of each kind that accepts it.
void ReadLayer(RecipeReader& r, const json& j, const std::string& at, int sampleRate,
               RecipeLayer& layer) {
    const double nyquist = sampleRate / 2.0;
    if (!j.contains("type")) {
        r.Fail(JsonChild(at, "type"),
               "'type' is required: 'tone', 'noise', 'click', 'grains' or 'notes'");
        // Stops here because, without a kind, there is no telling which other members are valid.
        return;
    }
    layer.kind = r.Choice(j, at, "type", RecipeLayer::Kind::Tone,
                          {{"tone", RecipeLayer::Kind::Tone},
                           {"noise", RecipeLayer::Kind::Noise},
                           {"click", RecipeLayer::Kind::Click},
                           {"grains", RecipeLayer::Kind::Grains},
                           {"notes", RecipeLayer::Kind::Notes}});
    layer.start = r.Number(j, at, "start", 0.0, 0.0, kMaxSeconds);
    layer.volume = r.Number(j, at, "volume", 1.0, 0.0, 4.0);
    layer.times = r.Integer(j, at, "times", 1, 1, 1000);
    layer.every = r.Number(j, at, "every", 0.0, 0.001, kMaxSeconds);
    // With one repetition the fallback of 0 does no harm, since End multiplies it by `times` - 1.
    // With more, the repetitions would all fall on the same moment.
    if (layer.times > 1 && !j.contains("every")) {
        r.Fail(JsonChild(at, "every"), "'every' is required when 'times' is more than 1");
    }
    ReadEnvelope(r, j, at, layer.envelope);
    ReadFilter(r, j, at, nyquist, layer.filter);
    // Keeps stated pitches below half the sample rate, above which a tone would alias to another
    // pitch. At 44100 Hz the limit is 20947.5 Hz.
    const double maxHz = nyquist * 0.95;
    switch (layer.kind) {
        case RecipeLayer::Kind::Tone:
            r.OnlyKnown(j, at,
                        {"type", "start", "times", "every", "duration", "volume", "envelope",
                         "filter", "wave", "frequency", "endFrequency", "partials"});
            layer.duration = r.Required(j, at, "duration", 0.0, kMaxSeconds);
            layer.wave = ReadWave(r, j, at);
            layer.frequency = r.Required(j, at, "frequency", 1.0, maxHz);
            layer.endFrequency = r.Number(j, at, "endFrequency", 0.0, 1.0, maxHz);
            ReadPartials(r, j, at, layer);
            break;
        case RecipeLayer::Kind::Noise:
            r.OnlyKnown(j, at,
                        {"type", "start", "times", "every", "duration", "volume", "envelope",
                         "filter", "color"});
            layer.duration = r.Required(j, at, "duration", 0.0, kMaxSeconds);
            layer.color = r.Choice(j, at, "color", NoiseColor::White,
                                   {{"white", NoiseColor::White},
                                    {"pink", NoiseColor::Pink},
                                    {"brown", NoiseColor::Brown}});
            break;
        case RecipeLayer::Kind::Click:
            r.OnlyKnown(j, at,
                        {"type", "start", "times", "every", "duration", "volume", "envelope",
                         "filter", "width"});
            // The lower limit is one sample, about 0.000023 s at 44100 Hz.
            layer.width = r.Number(j, at, "width", layer.width, 1.0 / sampleRate, 0.05);
            // Must follow `width`, from which its default comes: the default pulse of 0.0008 s
            // gives a layer of 0.0032 s.
            layer.duration = r.Number(j, at, "duration", layer.width * 4.0, 0.0, kMaxSeconds);
            break;
        case RecipeLayer::Kind::Grains: {
            r.OnlyKnown(j, at,
                        {"type", "start", "times", "every", "duration", "volume", "envelope",
                         "filter", "count", "frequency", "grain"});
            layer.duration = r.Required(j, at, "duration", 0.0, kMaxSeconds);
            // The default of 12 is set here; the field itself starts at 0.
            layer.count = r.Integer(j, at, "count", 12, 1, kMaxGrains);
            const auto hz =
                r.Range(j, at, "frequency", {layer.minFrequency, layer.maxFrequency}, 20.0, maxHz);
            layer.minFrequency = hz.first;
            layer.maxFrequency = hz.second;
            const auto grain =
                r.Range(j, at, "grain", {layer.minGrain, layer.maxGrain}, 0.001, 2.0);
            layer.minGrain = grain.first;
            layer.maxGrain = grain.second;
            break;
        }
        case RecipeLayer::Kind::Notes:
            r.OnlyKnown(j, at,
                        {"type", "start", "times", "every", "volume", "envelope", "filter", "wave",
                         "partials", "tempo", "stepBeats", "repeat", "steps"});
            layer.wave = ReadWave(r, j, at);
            ReadPartials(r, j, at, layer);
            layer.tempo = r.Number(j, at, "tempo", layer.tempo, 20.0, 400.0);
            layer.stepBeats = r.Number(j, at, "stepBeats", layer.stepBeats, 1.0 / 16.0, 16.0);
            layer.repeat = r.Integer(j, at, "repeat", 1, 1, 256);
            ReadSteps(r, j, at, layer);
            // Needs tempo, step length, repeat and step count, so it comes last. At 120 beats per
            // minute and 0.5 beats per step a step lasts 0.25 s, so 6 steps repeated twice take 3
            // s. "duration" is not among this kind's known members for the same reason.
            layer.duration = layer.stepCount * layer.StepSeconds() * layer.repeat;
            // Covers the sequence alone and can so name its steps; Parse later checks the whole
            // sound, with starts and repetitions.
            if (layer.duration > kMaxSeconds) {
                r.Fail(JsonChild(at, "steps"),
                       Format("the sequence lasts {0:.1f} s, longer than {1} s", layer.duration,
                              kMaxSeconds));
            }
            break;
    }
}

}  // namespace

// =================================================================================================
// [SECTION] envelopes and recipes

double Envelope::Level(double t, double duration) const {
    // The end is exclusive: at `t` equal to `duration` the event is already silent.
    if (t < 0.0 || t >= duration) {
        return 0.0;
    }
    double level = 1.0;
    // With an attack of 0 this is never true, so the division by zero cannot happen and the event
    // starts at full level.
    if (t < attack) {
        level = t / attack;
    } else if (decay > 0.0 && t >= attack + hold) {
        // With sustain 0.2 and decay 0.5, the level half a second after the hold is 0.2 + 0.8 ×
        // e^-1, about 0.49. It approaches `sustain` without quite reaching it.
        level = sustain + (1.0 - sustain) * std::exp(-(t - attack - hold) / decay);
    }
    // Multiplies the level reached so far, so the fade begins without a jump. A release longer
    // than the event acts from its start: with a duration of 0.1 and a release of 0.2 the factor
    // begins at 0.5.
    if (release > 0.0 && t > duration - release) {
        level *= (duration - t) / release;
    }
    return level;
}

double SoundRecipe::LengthSeconds() const {
    // A stated length wins, even when layers end later or much earlier.
    if (length >= 0.0) {
        return length;
    }
    double end = 0.0;
    for (const RecipeLayer& l : layers) {
        // Layers may overlap and come in any order, so the latest end counts. A layer with start
        // 1, three times every 0.5 and duration 0.2 ends at 1 + 2 × 0.5 + 0.2 = 2.2 s.
        end = std::max(end, l.End());
    }
    return end;
}

// Fills `out` while reading, also when it fails, so `out` is usable only after a true result.
// Layers are appended and absent members keep the values already there, so pass a freshly made
// recipe.
bool SoundRecipe::Parse(const json& doc, SoundRecipe& out, LoadContext& ctx) {
    RecipeReader r(ctx);
    if (!r.Object(doc, "")) {
        return false;
    }
    r.OnlyKnown(doc, "", {"kind", "sampleRate", "length", "peak", "seed", "layers"});
    // Must be read before the layers, whose frequency limits depend on it.
    out.sampleRate = r.Integer(doc, "", "sampleRate", out.sampleRate, 8000, 96000);
    out.length = r.Number(doc, "", "length", -1.0, 0.001, kMaxSeconds);
    out.peak = r.Number(doc, "", "peak", out.peak, 0.01, 1.0);
    // The upper limit fits an int, which is what Integer returns, so the cast to unsigned loses
    // nothing.
    out.seed = static_cast<uint32_t>(r.Integer(doc, "", "seed", 1, 0, 1 << 30));
    if (!doc.contains("layers") || !doc["layers"].is_array() || doc["layers"].empty()) {
        r.Fail("/layers", "expected a list of one or more layers");
        return false;
    }
    const json& layers = doc["layers"];
    for (size_t i = 0; i < layers.size(); ++i) {
        const std::string at = JsonChild(std::string("/layers"), i);
        if (!r.Object(layers[i], at)) {
            // Goes on to the next layer, so its problems are reported in the same load.
            continue;
        }
        RecipeLayer layer;
        ReadLayer(r, layers[i], at, out.sampleRate, layer);
        out.layers.push_back(std::move(layer));
    }
    // Only meaningful when nothing failed, since fallback values would distort the length. It
    // catches sums that the single limits let through, such as a start of 50 s with a duration of
    // 100 s.
    if (r.Ok() && out.LengthSeconds() > kMaxSeconds) {
        r.Fail("/layers", Format("the sound would last {0:.1f} s, longer than {1} s",
                                 out.LengthSeconds(), kMaxSeconds));
    }
    // Catches a layer with duration 0, which the range for durations allows. A stated length
    // cannot fail here: its minimum of 0.001 s is 8 samples even at 8000 Hz.
    if (r.Ok() && out.LengthSeconds() * out.sampleRate < 1.0) {
        r.Fail("/layers", "the sound lasts less than one sample");
    }
    return r.Ok();
}

}  // namespace engine
