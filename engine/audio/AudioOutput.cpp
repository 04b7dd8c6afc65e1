/*
 * Mirrors the logical voices of audio sources onto OpenAL sources. At the end of a frame
 * OnFrameEnd gathers the voices and hands them to Impl::Sync, which starts new ones, updates known
 * ones and releases those no longer listed. Clips become OpenAL buffers on first use, cached by
 * clip id until the clip dies. The constructor opens a system device, a loopback device or none; a
 * failed opening leaves the context null, and the later calls check for that. Render pulls mixed
 * sound out of a loopback device.
 */
#include "engine/audio/AudioOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"

namespace engine {

namespace {
#ifdef __EMSCRIPTEN__
// The browser's OpenAL has no loopback device.
using RenderSamplesFn = void (*)(ALCdevice*, ALCvoid*, ALCsizei);
#else
using RenderSamplesFn = LPALCRENDERSAMPLESSOFT;
#endif
}  // namespace

struct AudioOutput::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool floatRender = false;
    int frequency = 0;
    std::string name;
    RenderSamplesFn renderSamples = nullptr;

    // The weak pointer lets the cache notice that a clip has died without keeping it alive itself.
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        ALuint buffer = 0;
    };
    // Remembers the gain and pause state last applied, so Follow calls OpenAL only on a change.
    // The seen flag marks the voices present in the current Sync.
    struct Source {
        ALuint source = 0;
        uint64_t clipId = 0;
        float gain = 0.0f;
        bool paused = false;
        bool seen = false;
    };
    std::map<uint64_t, Buffer> buffers;  // by clip id
    std::map<uint64_t, Source> sources;  // by voice id
    std::vector<AudioVoice> scratch;

    // OpenAL calls act on the current context, so this has to succeed before sources or buffers
    // are touched. It is also false when there is no context.
    bool MakeCurrent() const { return context && alcMakeContextCurrent(context) == ALC_TRUE; }

    void OpenSystem(const std::string& deviceName) {
        device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
        if (!device) {
            Log::Info("No audio device could be opened; the game runs without sound");
            return;
        }
        context = alcCreateContext(device, nullptr);
        if (!context) {
            Log::Warning("The audio device opened but refused a mixing context; no sound");
            // Device and context are either both set or both null after opening, so the context
            // alone tells whether there is output.
            alcCloseDevice(device);
            device = nullptr;
            return;
        }
        const ALCchar* n = alcGetString(device, ALC_DEVICE_SPECIFIER);
        name = n ? n : "";
        ALCint f = 0;
        alcGetIntegerv(device, ALC_FREQUENCY, 1, &f);
        frequency = f;
    }

    void OpenLoopback(int rate) {
#ifdef __EMSCRIPTEN__
        (void)rate;
        Log::Warning("OpenAL offers no loopback device; no sound is rendered");
#else
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            Log::Warning("OpenAL offers no loopback device; no sound is rendered");
            return;
        }
        // These are extension functions, so they are looked up at run time; all three are needed
        // before a device is opened.
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !supported || !renderSamples) {
            Log::Warning("OpenAL's loopback functions are missing; no sound is rendered");
            return;
        }
        device = open(nullptr);
        if (!device) {
            Log::Warning("OpenAL could not open a loopback device; no sound is rendered");
            return;
        }
        // Float output is preferred, with 16-bit as the fallback. The choice is kept because
        // Render must hand over a buffer of the matching type.
        floatRender = supported(device, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) == ALC_TRUE;
        // A list of key and value pairs that OpenAL reads up to the closing 0.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                                ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,
                                floatRender ? ALC_FLOAT_SOFT : ALC_SHORT_SOFT,
                                ALC_FREQUENCY,
                                rate,
                                0};
        context = alcCreateContext(device, attrs);
        if (!context) {
            Log::Warning("OpenAL refused the loopback format; no sound is rendered");
            alcCloseDevice(device);
            device = nullptr;
            return;
        }
        loopback = true;
        frequency = rate;
        name = "loopback";
#endif
    }

    // Returns the clip's cached buffer or uploads a new one; 0 means failure. Failures are not
    // cached, so a later call tries again. For a clip still being rendered in the background,
    // reading the samples waits for it.
    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers.find(clip->Id());
        if (it != buffers.end()) {
            return it->second.buffer;
        }
        ALuint b = 0;
        // Clears an older error, so that the check below reports on this call alone.
        alGetError();
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) {
            return 0;
        }
        std::vector<int16_t> pcm(clip->Samples().size());
        std::transform(clip->Samples().begin(), clip->Samples().end(), pcm.begin(), [](float s) {
            // Clamping comes first because a sample beyond 1 would not fit into 16 bits. 0.5
            // becomes 16383.5 and rounds to 16384, while 1.5 is held at 32767.
            return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        alBufferData(b, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->Frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers[clip->Id()] = {clip, b};
        return b;
    }

    // Leaving early records no source, so the next Sync sees the voice as new and tries again,
    // from the position it has by then.
    void Start(const AudioVoice& v) {
        if (!v.clip || v.clip->Frames() == 0) {
            return;
        }
        const ALuint buffer = BufferFor(v.clip);
        if (!buffer) {
            return;
        }
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) {
            return;  // out of OpenAL sources: this voice stays silent
        }
        // Interface and effect sounds are not placed in space.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        // Being relative to the listener, a zero position keeps the sound at the listener wherever
        // that is.
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        alSourcef(s, AL_GAIN, std::max(0.0f, v.gain));
        // A voice may be picked up after its logical start, so playback begins at its current
        // position, not at zero.
        alSourcef(s, AL_SEC_OFFSET, static_cast<ALfloat>(v.position));
        if (!v.paused) {
            alSourcePlay(s);
        }
        // Seen is set at once; otherwise the sweep at the end of the same Sync would delete the
        // new source.
        sources[v.id] = {s, v.clip->Id(), v.gain, v.paused, true};
    }

    void Follow(Source& src, const AudioVoice& v) {
        src.seen = true;
        if (src.gain != v.gain) {
            alSourcef(src.source, AL_GAIN, std::max(0.0f, v.gain));
            // Stores the gain as given, not the clamped one, so a steady negative gain compares
            // equal next time and causes no further calls.
            src.gain = v.gain;
        }
        if (src.paused != v.paused) {
            if (v.paused) {
                alSourcePause(src.source);
            } else {
                // Resume where the logical clock says, not where OpenAL drifted to.
                alSourcef(src.source, AL_SEC_OFFSET, static_cast<ALfloat>(v.position));
                alSourcePlay(src.source);
            }
            src.paused = v.paused;
        }
    }

    // Works by mark and sweep: the marks are cleared, each listed voice sets its own again, and
    // sources left unmarked are deleted. The list must therefore be complete, as a voice missing
    // from it is stopped.
    void Sync(const std::vector<AudioVoice>& voices) {
        if (!MakeCurrent()) {
            return;
        }
        for (auto& [id, src] : sources) {
            src.seen = false;
        }
        for (const AudioVoice& v : voices) {
            auto it = sources.find(v.id);
            if (it == sources.end()) {
                Start(v);
            } else {
                Follow(it->second, v);
            }
        }
        for (auto it = sources.begin(); it != sources.end();) {
            if (!it->second.seen) {
                alSourceStop(it->second.source);
                alDeleteSources(1, &it->second.source);
                it = sources.erase(it);
            } else {
                ++it;
            }
        }
        // Buffers come after sources because OpenAL refuses to delete a buffer that is still
        // attached to a source.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Sources go before the buffers they use, and the context is released and destroyed before its
    // device is closed. Pointers are reset, so a second call finds nothing to do.
    void Close() {
        if (MakeCurrent()) {
            for (auto& [id, src] : sources) {
                alSourceStop(src.source);
                alDeleteSources(1, &src.source);
            }
            for (auto& [id, b] : buffers) {
                alDeleteBuffers(1, &b.buffer);
            }
        }
        sources.clear();
        buffers.clear();
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
            context = nullptr;
        }
        if (device) {
            alcCloseDevice(device);
            device = nullptr;
        }
    }
};

AudioOutput::AudioOutput(AudioOutputOptions options) : m_impl(std::make_unique<Impl>()) {
    switch (options.kind) {
        case AudioDeviceKind::None:
            break;
        case AudioDeviceKind::System:
            m_impl->OpenSystem(options.deviceName);
            break;
        case AudioDeviceKind::Loopback:
            m_impl->OpenLoopback(options.loopbackFrequency);
            break;
    }
}

AudioOutput::~AudioOutput() {
    m_impl->Close();
}

bool AudioOutput::HasDevice() const {
    // Asks for the context rather than the device, since nothing can be played without one.
    return m_impl->context != nullptr;
}

const std::string& AudioOutput::DeviceName() const {
    return m_impl->name;
}

size_t AudioOutput::ActiveVoices() const {
    return m_impl->sources.size();
}

int AudioOutput::Frequency() const {
    return m_impl->frequency;
}

std::vector<float> AudioOutput::Render(int frames) {
    if (!m_impl->loopback || frames <= 0) {
        return {};
    }
    // Two floats per frame, as the loopback context is opened in stereo.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    if (m_impl->floatRender) {
        m_impl->renderSamples(m_impl->device, out.data(), frames);
    } else {
        std::vector<int16_t> pcm(out.size());
        m_impl->renderSamples(m_impl->device, pcm.data(), frames);
        // Dividing by 32768 maps the lowest 16-bit value to exactly -1; 16384 becomes 0.5.
        std::transform(pcm.begin(), pcm.end(), out.begin(), [](int16_t s) { return s / 32768.0f; });
    }
    return out;
}

void AudioOutput::Sync(const std::vector<AudioVoice>& voices) {
    if (m_impl->context) {
        m_impl->Sync(voices);
    }
}

void AudioOutput::OnFrameEnd() {
    if (!m_impl->context) {
        return;
    }
    // The list is reused from frame to frame to keep its allocation.
    std::vector<AudioVoice>& voices = m_impl->scratch;
    voices.clear();
    for (const AudioSource* source : FindObjectsOfType<AudioSource>()) {
        if (source->IsActiveAndEnabled()) {
            source->CollectVoices(voices);
        }
    }
    m_impl->Sync(voices);
    // Emptied right away so that the scratch list holds no voices, or the clips they refer to,
    // between frames.
    voices.clear();
}

}  // namespace engine
