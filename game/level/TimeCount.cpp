/*
 * Each physics step lowers timer, raises time_temp and writes both to their labels, unless Ui_Man
 * reports a blocked level. The same step then reads the countdown label back as text to decide
 * whether the warning still applies, so that label is part of the logic and not only display. The
 * warning switches the clock animation and plays or pauses SoundManage's clock source; m_tick
 * remembers that source so that StopTick can end it, both when the warning is over and when the
 * component is disabled.
 */
#include "game/level/TimeCount.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Objects.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/level/SoundManage.h"
#include "game/level/Ui_Man.h"

namespace range {

namespace {

constexpr float kWarningSeconds = 10.0f;
// The countdown halts at the first value at or below this: 0.51 less a step of 0.02 gives 0.49 and
// stays there.
constexpr float kStopSeconds = 0.5f;
const char* const kTimeUp = "00:00";

std::string TwoDigits(long value) {
    std::string digits = std::to_string(value);
    return digits.size() < 2 ? "0" + digits : digits;
}

SoundManage* LiveSoundManager() {
    if (SoundManage::instance) {
        return SoundManage::instance.Get();
    }
    return engine::FindObjectOfType<SoundManage>();
}

}  // namespace

std::string TimeCount::Format(float seconds) {
    const double t = static_cast<double>(seconds);
    const auto minutes = static_cast<long>(std::floor(t / 60.0));
    // Both parts are rounded down: 75.9 seconds give 1 minute and 15 seconds, "01:15".
    const auto rest = static_cast<long>(std::floor(std::fmod(t, 60.0)));
    return TwoDigits(minutes) + ":" + TwoDigits(rest);
}

void TimeCount::Start() {
    time_temp = 0.0f;
    m_man = engine::FindObjectOfType<Ui_Man>();
    if (engine::GameObject* clock = engine::GameObject::Find("Clock_Text")) {
        m_pulse = clock->GetComponent<engine::Animation>();
    }
}

void TimeCount::SwitchClockPulse(bool on) {
    if (m_pulse) {
        m_pulse->SetEnabled(on);
    }
}

void TimeCount::FixedUpdate() {
    const float dt = engine::Time::FixedDeltaTime();
    const bool blocked = m_man && m_man->IsLevelBlocked();
    if (!blocked) {
        if (timer > kStopSeconds) {
            timer -= dt;
            if (Countdown_Text) {
                Countdown_Text->SetText(Format(timer));
            }
        }
        time_temp += dt;
        if (temp) {
            temp->SetText(Format(time_temp));
        }
    }

    // Format rounds down, so the label reads "00:00" as soon as timer drops below 1, and the
    // warning ends there rather than at kStopSeconds.
    const bool timeUp = Countdown_Text && Countdown_Text->GetText() == kTimeUp;
    if (timer <= kWarningSeconds && !timeUp) {
        SoundManage* sound = LiveSoundManager();
        engine::AudioSource* clockSource = sound ? sound->clock_a.Get() : nullptr;
        if (blocked) {
            SwitchClockPulse(false);
            if (clockSource) {
                clockSource->Pause();
            }
            engine::Log::Info("pause", this);
            pp = 0;
        } else {
            ++cc;
            SwitchClockPulse(true);
            // Ui_Man sets cc back to 0 around the continue offer, which lets onClock run again.
            if (cc == 1 && sound) {
                sound->onClock();
            }
            // Held by someone else (a lost focus) counts as not started: only the countdown
            // decides when its tick goes on.
            const bool held = clockSource && clockSource->IsPaused();
            // The increment comes first in the test, so pp counts the step even when held decides
            // the outcome.
            if (pp++ == 0 || held) {
                if (clockSource) {
                    clockSource->Play();
                }
                engine::Log::Info("play", this);
            }
            if (clockSource && clockSource->IsPlaying()) {
                m_tick = clockSource;
            }
        }
    } else {
        SwitchClockPulse(false);
        StopTick();
    }
}

void TimeCount::StopTick() {
    if (!m_tick) {
        return;
    }
    // The clock source loops: nothing but a stop ends it.
    m_tick->Stop();
    m_tick = nullptr;
    // A later warning (after time bought by a video) has to start the source again.
    pp = 0;
}

void TimeCount::OnDisable() {
    StopTick();
}

void TimeCount::Register(engine::TypeRegistry& registry) {
    registry.Component<TimeCount>("TimeCount")
        .Field("Countdown_Text", &TimeCount::Countdown_Text)
        .Field("timer", &TimeCount::timer)
        .Field("temp", &TimeCount::temp)
        .Field("time_temp", &TimeCount::time_temp)
        .Field("cc", &TimeCount::cc)
        .Field("pp", &TimeCount::pp);
}

}  // namespace range
