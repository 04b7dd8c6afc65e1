/*
 * Holds interleaved samples that are either given at once or rendered in the background. In the
 * second case the frame count is known from the start, so lengths can be read without waiting, and
 * Samples collects the result on first use.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>

#include "engine/core/Threads.h"

namespace engine {

namespace {
// Relaxed order is enough because the ids only have to differ; they order no other memory access.
uint64_t NextClipId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

AudioClip::AudioClip() : m_id(NextClipId()) {}

AudioClip::AudioClip(int frequency, int channels, std::vector<float> samples)
    : m_frequency(frequency),
      m_channels(channels),
      m_samples(std::move(samples)),
      m_id(NextClipId()) {
    // A trailing partial frame would have no partner channel.
    if (m_channels > 1) {
        // Five stereo samples are cut to four, which makes two frames.
        m_samples.resize(m_samples.size() - m_samples.size() % static_cast<size_t>(m_channels));
    }
    m_frames = m_channels > 0 ? m_samples.size() / static_cast<size_t>(m_channels) : 0;
}

AudioClip::AudioClip(int frequency, int channels, size_t frames,
                     std::function<std::vector<float>()> render)
    : m_frequency(frequency),
      m_channels(channels),
      m_frames(frames),
      m_pending(RunInBackground(std::move(render)).share()),
      m_id(NextClipId()) {}

// Concurrent first readers wait here until one of them has collected the samples. If the render
// threw, get rethrows and the next call tries the collection again.
const std::vector<float>& AudioClip::Samples() const {
    std::call_once(m_collected, [this] {
        if (m_pending.valid()) {
            m_samples = m_pending.get();
            // The length was promised before the samples existed; hold to it.
            m_samples.resize(m_frames * static_cast<size_t>(m_channels), 0.0f);
            // The shared future keeps its own copy of the samples; letting it go frees that
            // memory.
            m_pending = {};
        }
    });
    return m_samples;
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>(frequency, channels, std::move(samples));
    clip->SetName(std::move(name));
    return clip;
}

double AudioClip::LengthSeconds() const {
    return m_frequency > 0 ? static_cast<double>(Frames()) / m_frequency : 0.0;
}

float AudioClip::Length() const {
    return static_cast<float>(LengthSeconds());
}

}  // namespace engine
