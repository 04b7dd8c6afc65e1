#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A sound held in memory: interleaved float samples in [-1, 1] at one sample rate. Loaded from
// a .wav file or synthesised from a "SoundRecipe" content file; shared by every source that
// plays it.
class AudioClip final : public Asset {
public:
    AudioClip();
    AudioClip(int frequency, int channels, std::vector<float> samples);

    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples);

    // Samples per second of one channel.
    int Frequency() const { return m_frequency; }
    // 1 (mono) or 2 (stereo, left first).
    int Channels() const { return m_channels; }
    // Samples of one channel.
    size_t Frames() const { return m_channels > 0 ? m_samples.size() / m_channels : 0; }
    // Seconds.
    float Length() const;
    double LengthSeconds() const;
    const std::vector<float>& Samples() const { return m_samples; }
    // Distinct for every clip made in this process; the output keys its buffers on it.
    uint64_t Id() const { return m_id; }

private:
    int m_frequency = 44100;
    int m_channels = 1;
    std::vector<float> m_samples;
    uint64_t m_id;
};

}  // namespace engine
