/*
 * Gives the audio tests their content folders, harness options and simple signal measures. Text
 * reaches the disk through WriteText, Options points a harness at the folder, and rendered samples
 * are judged by loudness, peak and estimated pitch. The free functions are inline so that several
 * test files can include them.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace engine::testing {

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    // An ofstream does not create folders, so a path such as Audio/Hum.json needs its parent made
    // first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Harness options without the designated-initializer warnings.
inline HarnessOptions Options(std::filesystem::path contentDir = SR_TEST_CONTENT_DIR,
                              std::function<void(Runtime&)> setup = nullptr,
                              double frameSeconds = 1.0 / 60.0) {
    HarnessOptions o;
    o.contentDir = std::move(contentDir);
    o.setup = std::move(setup);
    o.frameSeconds = frameSeconds;
    return o;
}

// A content folder of its own for one test: a settings file and whatever the test adds.
class ContentFolder {
public:
    ContentFolder() { WriteText(dir / "settings.json", R"({"kind": "Settings"})"); }
    void Add(const std::string& relative, const std::string& text) const {
        WriteText(dir / relative, text);
    }
    const std::filesystem::path& Path() const { return dir.Path(); }

private:
    TempDir dir;
};

// Signal measures over samples [from, to) of a mono signal.
inline double Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    // The default end means the whole signal. An empty or reversed range yields 0 rather than a
    // division by zero.
    to = std::min(to, s.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

inline double Peak(const std::vector<float>& s) {
    double p = 0.0;
    for (float v : s) {
        p = std::max(p, static_cast<double>(std::abs(v)));
    }
    return p;
}

// Frequency estimated from rising zero crossings.
inline double ZeroCrossingHz(const std::vector<float>& s, int rate, size_t from, size_t to) {
    to = std::min(to, s.size());
    int crossings = 0;
    // A steady tone rises through zero once per cycle, so 220 crossings in 4000 samples at 8000 Hz
    // make 440 Hz. Starting at from + 1 keeps s[i - 1] inside the range.
    for (size_t i = from + 1; i < to; ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            ++crossings;
        }
    }
    return to > from ? crossings * static_cast<double>(rate) / static_cast<double>(to - from) : 0.0;
}

}  // namespace engine::testing
