#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RuntimeModule.h"

namespace engine {

class AudioClip;
struct AudioVoice;

// Where the sound goes.
enum class AudioDeviceKind : uint8_t {
    None,      // no output: sources keep their state, nothing is heard
    System,    // the default (or named) OpenAL device; silence when none opens
    Loopback,  // OpenAL Soft renders on request (tests, recording)
};

struct AudioOutputOptions {
    AudioDeviceKind kind = AudioDeviceKind::System;
    // An OpenAL device name; empty for the default.
    std::string deviceName;
    // Sample rate of a loopback device.
    int loopbackFrequency = 44100;
};

// The runtime's audio output over OpenAL Soft. At the end of every frame it makes OpenAL's
// sources follow the logical state of the live AudioSources: a voice that starts gets an OpenAL
// source at the voice's position, a paused one is paused, a finished or destroyed one is let go.
// Without a device (no sound card, CI) it does nothing and the game runs on unchanged.
class AudioOutput final : public RuntimeModule {
public:
    explicit AudioOutput(AudioOutputOptions options = {});
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool HasDevice() const;
    // Name of the device in use, or empty.
    const std::string& DeviceName() const;
    // OpenAL sources playing or paused now.
    size_t ActiveVoices() const;

    // Loopback devices only: mixes the next `frames` frames of stereo sound (interleaved
    // floats) as OpenAL would send them to a sound card. Empty for other devices.
    std::vector<float> Render(int frames);
    int Frequency() const;

    // Makes OpenAL follow `voices` now; the frame loop calls it with the live sources' voices.
    void Sync(const std::vector<AudioVoice>& voices);

    void OnFrameEnd() override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
