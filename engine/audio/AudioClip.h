#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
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
    // A clip whose `frames` samples per channel are made by `render` on a worker thread, so that
    // loading a scene does not wait for them; the first read of the samples waits instead.
    AudioClip(int frequency, int channels, size_t frames,
              std::function<std::vector<float>()> render);

    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples);

    // Samples per second of one channel.
    int Frequency() const { return m_frequency; }
    // 1 (mono) or 2 (stereo, left first).
    int Channels() const { return m_channels; }
    // Samples of one channel.
    size_t Frames() const { return m_frames; }
    // Seconds.
    float Length() const;
    double LengthSeconds() const;
    const std::vector<float>& Samples() const;
    // Distinct for every clip made in this process; the output keys its buffers on it.
    uint64_t Id() const { return m_id; }

private:
    int m_frequency = 44100;
    int m_channels = 1;
    size_t m_frames = 0;
    mutable std::vector<float> m_samples;
    mutable std::shared_future<std::vector<float>> m_pending;
    mutable std::once_flag m_collected;
    uint64_t m_id;
};

}  // namespace engine
