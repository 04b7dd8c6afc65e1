/*
 * Tracks playback by clock arithmetic instead of counting samples: a playing clip stores the clock
 * reading at which its position was 0, a paused one stores the position itself. Refresh retires
 * clips whose length has passed; play, pause, seek and the queries run it first, so they act on
 * current state. CollectVoices turns that state into a snapshot for the output, where the ids tell
 * a restart or seek from a playback that merely continued.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

double AudioSource::Now() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetTime().realtimeSinceStartup : 0.0;
}

uint64_t AudioSource::NextId() {
    // Shared by all sources and starting at 1, which leaves 0 for a playback that was never
    // started. Relaxed order suffices because only uniqueness matters.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

double AudioSource::Position(const Playback& p, double now) {
    switch (p.state) {
        case State::Playing:
            // Grows past the clip length while looping; Time and CollectVoices apply the modulo.
            // The clamp covers a clock reading below the anchor, as when Now falls back to 0.
            return std::max(0.0, now - p.anchor);
        case State::Paused:
            return p.pausedAt;
        case State::Stopped:
            break;
    }
    return 0.0;
}

void AudioSource::Refresh() const {
    const double now = Now();
    // A microsecond of slack, so a clip ends on the frame its length has passed even when the
    // frame times do not add up exactly in binary.
    constexpr double kSlack = 1e-6;
    auto ended = [now](const Playback& p, bool looping) {
        // A 0.5 s clip anchored at 10.0 ends once the clock reaches 10.499999. A playing entry
        // without a clip ends at once, unless it loops.
        return p.state == State::Playing && !looping &&
               (!p.clip || Position(p, now) + kSlack >= p.clip->LengthSeconds());
    };
    if (ended(m_main, loop)) {
        m_main.state = State::Stopped;
    }
    std::erase_if(m_oneShots, [&](const Playback& p) { return ended(p, false); });
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    m_main.clip = std::move(clip);
    m_main.state = State::Stopped;
    m_main.pausedAt = 0.0;
}

void AudioSource::Play() {
    Refresh();
    if (m_main.state == State::Paused) {
        // Resumes paused one-shots as well, and keeps the id, so the output sees a continuation
        // rather than a new start.
        UnPause();
        return;
    }
    if (!m_main.clip) {
        return;
    }
    m_main.state = State::Playing;
    m_main.anchor = Now();
    m_main.id = NextId();
}

void AudioSource::Pause() {
    // Without this, a clip that had already run out would be stored as paused beyond its end.
    Refresh();
    const double now = Now();
    auto pause = [now](Playback& p) {
        if (p.state == State::Playing) {
            p.pausedAt = Position(p, now);
            p.state = State::Paused;
        }
    };
    pause(m_main);
    for (Playback& p : m_oneShots) {
        pause(p);
    }
}

void AudioSource::UnPause() {
    const double now = Now();
    auto resume = [now](Playback& p) {
        if (p.state == State::Paused) {
            // Paused at 3 s and resumed at clock 20, the anchor becomes 17, so the position
            // carries on from 3.
            p.anchor = now - p.pausedAt;
            p.state = State::Playing;
        }
    };
    resume(m_main);
    for (Playback& p : m_oneShots) {
        resume(p);
    }
}

void AudioSource::Stop() {
    m_main.state = State::Stopped;
    m_main.pausedAt = 0.0;
    m_oneShots.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        return;
    }
    // Also drops finished one-shots, so the list does not grow with each call.
    Refresh();
    Playback p;
    p.clip = std::move(clip);
    p.state = State::Playing;
    p.anchor = Now();
    p.scale = volumeScale;
    p.id = NextId();
    m_oneShots.push_back(std::move(p));
}

bool AudioSource::IsPlaying() const {
    Refresh();
    if (m_main.state == State::Playing) {
        return true;
    }
    return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [](const Playback& p) { return p.state == State::Playing; });
}

bool AudioSource::IsPaused() const {
    Refresh();
    return m_main.state == State::Paused;
}

float AudioSource::Time() const {
    Refresh();
    double t = Position(m_main, Now());
    // The length test keeps fmod from dividing by zero, which would give NaN. Five seconds into a
    // 2 s loop reads as 1.
    if (loop && m_main.clip && m_main.clip->LengthSeconds() > 0.0) {
        t = std::fmod(t, m_main.clip->LengthSeconds());
    }
    return static_cast<float>(t);
}

void AudioSource::SetTime(float seconds) {
    Refresh();
    if (!m_main.clip || m_main.state == State::Stopped) {
        return;
    }
    const double t = std::clamp(static_cast<double>(seconds), 0.0, m_main.clip->LengthSeconds());
    if (m_main.state == State::Paused) {
        m_main.pausedAt = t;
    } else {
        // Seeking to 2 s at clock 10 puts the anchor at 8.
        m_main.anchor = Now() - t;
    }
    m_main.id = NextId();
}

void AudioSource::CollectVoices(std::vector<AudioVoice>& out) const {
    Refresh();
    const double now = Now();
    auto add = [&](const Playback& p, float gain, bool looping) {
        if (p.state == State::Stopped || !p.clip) {
            return;
        }
        AudioVoice v;
        v.id = p.id;
        v.clip = p.clip;
        v.position = Position(p, now);
        const double length = p.clip->LengthSeconds();
        if (looping && length > 0.0) {
            v.position = std::fmod(v.position, length);
        }
        v.gain = gain;
        v.loop = looping;
        v.paused = p.state == State::Paused;
        out.push_back(std::move(v));
    };
    add(m_main, volume, loop);
    for (const Playback& p : m_oneShots) {
        // The volume is read on each call, so changing it also affects one-shots already running.
        add(p, volume * p.scale, false);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake && m_main.clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Register(TypeRegistry& registry) {
    registry.Component<AudioSource>("AudioSource")
        .Property("clip", &AudioSource::Clip, &AudioSource::SetClip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Operation("Play", &AudioSource::Play)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("UnPause", &AudioSource::UnPause)
        .Operation("Stop", &AudioSource::Stop);
}

}  // namespace engine
