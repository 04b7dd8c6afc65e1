#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class TypeRegistry;

// One sound the output is to play now, as the source sees it.
struct AudioVoice {
    uint64_t id = 0;  // new for every start or seek, kept across pause and resume
    std::shared_ptr<AudioClip> clip;
    double position = 0.0;  // seconds into the clip
    float gain = 1.0f;
    bool loop = false;
    bool paused = false;
};

// Plays clips on its object: one main clip (play, pause, resume, stop, seek, loop) and any number
// of overlapping one-shots. Playback advances on the runtime's real-time clock (the simulated one
// in tests), so whether a source is playing is decided by time alone: a clip that is not looping
// stops once its length has passed. The audio output, when there is one, follows this state.
class AudioSource final : public Component {
public:
    // Loudness, normally 0 to 1; applies at once to what is playing.
    float volume = 1.0f;
    bool loop = false;
    // Start the clip when the source is enabled with a clip set.
    bool playOnAwake = true;

    const std::shared_ptr<AudioClip>& Clip() const { return m_main.clip; }
    // A new clip stops what the main clip was playing, so the next Play starts from 0.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // From the start; a paused source continues where it stopped instead.
    void Play();
    void Pause();
    void UnPause();
    // Stops the main clip and the one-shots.
    void Stop();
    // Plays `clip` once over whatever else plays, at volume × `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // The main clip or a one-shot is sounding (paused ones are not).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the main clip.
    float Time() const;
    void SetTime(float seconds);

    // What is sounding or paused, for the output.
    void CollectVoices(std::vector<AudioVoice>& out) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeRegistry& registry);

private:
    enum class State : uint8_t { Stopped, Playing, Paused };
    struct Playback {
        std::shared_ptr<AudioClip> clip;
        State state = State::Stopped;
        double anchor = 0.0;  // real time at which position 0 was (or would have been) played
        double pausedAt = 0.0;
        float scale = 1.0f;
        uint64_t id = 0;
    };

    static double Now();
    static uint64_t NextId();
    static double Position(const Playback& p, double now);
    // Ends playbacks whose clips have run out.
    void Refresh() const;

    mutable Playback m_main;
    mutable std::vector<Playback> m_oneShots;
};

}  // namespace engine
