// Index of this file:
//   [SECTION] helpers
//   [SECTION] options and screen state
//   [SECTION] the shared core and the service's thread
//   [SECTION] banners
//   [SECTION] interstitials
//   [SECTION] rewarded videos
//   [SECTION] the service

#include "engine/services/SimulatedAdvertising.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/FloatChars.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"

namespace engine {

// =================================================================================================
// [SECTION] helpers

namespace {

// Reads the runtime's real-time clock, or 0 when no runtime is current, so the service can be
// built and queried without one.
double RuntimeNow() {
    Runtime* rt = Runtime::TryCurrent();
    return rt ? rt->GetTime().realtimeSinceStartup : 0.0;
}

// An empty value takes the fallback silently. Any other text must parse to its last character and
// lie within the inclusive range, or it is logged and the fallback used. For loadDelay, "2.5" is
// accepted, while "2.5s" and "61" both leave the default of 1.
double ReadSetting(const ProjectSettings& settings, const char* key, double fallback, double min,
                   double max) {
    const std::string text = settings.Value(key);
    if (text.empty()) {
        return fallback;
    }
    double value = 0.0;
    const auto [ptr, ec] = FloatFromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max) {
        Log::Warning(
            Format("settings: /values/{0}: '{1}' is not a number from {2} to {3}; using "
                   "{4}",
                   key, text, min, max, fallback));
        return fallback;
    }
    return value;
}

}  // namespace

// =================================================================================================
// [SECTION] options and screen state

SimulatedAdsOptions SimulatedAdsOptions::FromSettings(const ProjectSettings& settings) {
    SimulatedAdsOptions o;
    o.initializeDelay =
        ReadSetting(settings, "ads.simulated.initializeDelay", o.initializeDelay, 0.0, 60.0);
    o.loadDelay = ReadSetting(settings, "ads.simulated.loadDelay", o.loadDelay, 0.0, 60.0);
    o.fillRate = ReadSetting(settings, "ads.simulated.fillRate", o.fillRate, 0.0, 1.0);
    o.closableAfter =
        ReadSetting(settings, "ads.simulated.closableAfter", o.closableAfter, 0.0, 60.0);
    o.rewardedLength =
        ReadSetting(settings, "ads.simulated.rewardedLength", o.rewardedLength, 0.0, 300.0);
    const std::string message = settings.Value("ads.simulated.failureMessage");
    // An empty setting keeps the built-in message, so the load-failure event does not lose its
    // text to a blank value.
    if (!message.empty()) {
        o.failureMessage = message;
    }
    return o;
}

bool AdScreenState::AnyBannerShown() const {
    return std::any_of(banners.begin(), banners.end(),
                       [](const Banner& b) { return b.loaded && b.visible; });
}

// =================================================================================================
// [SECTION] the shared core and the service's thread

// State shared by the main thread, the service's thread and the handles given to the game.
struct SimulatedAdvertising::Core : std::enable_shared_from_this<Core> {
    // Work waiting for its time on the runtime clock. The sequence number breaks ties, so jobs due
    // at the same moment run in the order they were scheduled.
    struct Job {
        double due;
        uint64_t sequence;
        std::function<void()> run;
    };
    struct BannerRecord {
        std::weak_ptr<BannerView> handle;
        AdScreenState::Banner screen;
        // Raised by each LoadAd. A finished load compares it with the number it started with, and
        // a mismatch means a newer load has replaced it.
        uint64_t loadGeneration = 0;
    };
    struct InterstitialRecord {
        std::weak_ptr<InterstitialAd> handle;
        std::string adUnitId;
        bool loaded = false;
        uint64_t loadGeneration = 0;
    };

    class Banner;
    class Interstitial;
    class Rewarded;

    explicit Core(SimulatedAdsOptions o) : options(std::move(o)), random(options.seed) {}

    // What runs on the service's thread.

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || done < requested; });
            if (stopping) {
                return;
            }
            // The target is taken before the jobs run because RunDueJobs releases the lock. A
            // request that arrives meanwhile keeps done below requested and gets a pass of its
            // own.
            const uint64_t target = requested;
            RunDueJobs(lock);
            done = target;
            wake.notify_all();
        }
    }

    // Runs every job due by `workerNow`, in order, without the lock held during a job.
    void RunDueJobs(std::unique_lock<std::mutex>& lock) {
        // The earliest job is searched for afresh each round, since a job may schedule others
        // while the lock is released. One that schedules with delay 0 gets due == workerNow, so
        // its follow-up still runs in this pass.
        for (;;) {
            auto next = std::min_element(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
                return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
            });
            // The small tolerance lets a job whose due time lies a rounding error above the
            // current time run in this frame instead of the next.
            if (next == jobs.end() || next->due > workerNow + 1e-9) {
                break;
            }
            // The job is moved out and erased while the lock is held, because a push_back during
            // the unlocked run could invalidate the iterator.
            Job job = std::move(*next);
            jobs.erase(next);
            // Jobs lock the mutex themselves and call game handlers that may call back into the
            // service. The mutex is not recursive, so running them under the lock would deadlock.
            lock.unlock();
            job.run();
            lock.lock();
        }
    }

    // Runs `run` on the service's thread `delay` seconds from now. Callers hold no lock.
    void Schedule(double delay, std::function<void()> run) {
        std::lock_guard lock(mutex);
        // A delay asked for by a job counts from the time being processed, not from the live
        // clock. In a pass for time 2.0, a handler that starts a load with a delay of 1.0 gets a
        // job due at exactly 3.0.
        const bool fromJob = runningInline || std::this_thread::get_id() == workerId;
        const double now = fromJob ? workerNow : RuntimeNow();
        jobs.push_back({now + delay, ++sequence, std::move(run)});
    }

    // Sets the time that jobs are judged by, then runs what is due before returning. With a thread
    // of its own the caller blocks until that pass ends, so a job must not call this: the thread
    // would wait for itself.
    void AdvanceTo(double now) {
        std::unique_lock lock(mutex);
        workerNow = now;
        // With nothing scheduled the thread is left asleep. workerNow has already been updated by
        // then.
        if (jobs.empty()) {
            return;
        }
        if (!options.ownThread) {
            // While this is set, Schedule measures delays from workerNow, just as it does for
            // calls made on the service's own thread.
            runningInline = true;
            RunDueJobs(lock);
            runningInline = false;
            return;
        }
        ++requested;
        wake.notify_all();
        // One condition variable carries both signals, the request to the thread and the
        // completion to the caller. Each side therefore notifies all and rechecks its own
        // condition.
        wake.wait(lock, [&] { return done == requested; });
    }

    // Decided on the service's thread only.
    bool Fills() {
        // The draw lies in [0, 1), so a rate of 1 always fills and a rate of 0 never does. The
        // generator is seeded from the options, so the same order of draws gives the same results.
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < options.fillRate;
    }

    SimulatedAdsOptions options;
    std::mt19937 random;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::vector<Job> jobs;
    uint64_t sequence = 0;
    // Passes asked for and passes finished. They are equal while the thread is idle, and requested
    // runs ahead while a pass is wanted.
    uint64_t requested = 0;
    uint64_t done = 0;
    double workerNow = 0.0;
    bool stopping = false;
    bool runningInline = false;
    std::thread::id workerId;

    // Guarded by `mutex`.
    bool initialized = false;
    // Banners and interstitials share this counter. It is raised before use, so ids start at 1 and
    // cannot match the -1 that cardInterstitial uses for none.
    int nextId = 0;
    std::map<int, BannerRecord> banners;
    std::map<int, InterstitialRecord> interstitials;
    bool rewardedLoaded = false;
    uint64_t rewardedGeneration = 0;  // a new load or an early close cancels pending events
    std::string rewardedUnit;
    AdScreenState::Card card = AdScreenState::Card::None;
    int cardInterstitial = -1;
    std::string cardUnit;
    double openedAt = 0.0, closableAt = 0.0, rewardAt = 0.0;
    bool rewardEarned = false;

    // Created by the service's constructor once the Core exists, since it holds a plain reference
    // back to the Core that owns it.
    std::unique_ptr<Rewarded> rewarded;
};

// =================================================================================================
// [SECTION] banners

class SimulatedAdvertising::Core::Banner final : public BannerView {
public:
    // The handle belongs to the game and may outlive the service, so it holds the core weakly.
    // Once the core is gone its calls do nothing.
    Banner(std::weak_ptr<Core> core, int id) : m_core(std::move(core)), m_id(id) {}
    ~Banner() override { Destroy(); }

    // Starts a load and returns at once; the result is applied by a scheduled job. The current
    // screen state is left alone, so a banner already shown stays up while its replacement loads.
    void LoadAd(const AdRequest&) override {
        auto core = m_core.lock();
        if (!core) {
            return;
        }
        uint64_t generation;
        {
            std::lock_guard lock(core->mutex);
            auto it = core->banners.find(m_id);
            if (it == core->banners.end()) {
                return;
            }
            generation = ++it->second.loadGeneration;
        }
        // The job captures a weak core and an id, not this. The core owns its jobs, so a shared
        // pointer would form a cycle, and the handle may be destroyed before the job runs.
        std::weak_ptr<Core> weak = core;
        const int id = m_id;
        core->Schedule(core->options.loadDelay, [weak, id, generation] {
            auto c = weak.lock();
            // The draw comes before the generation check, so a superseded load still uses up one
            // random number. A load that does not fill raises nothing and leaves the banner as it
            // was.
            if (!c || !c->Fills()) {
                return;
            }
            // Declared outside the locked block on purpose. If this turns out to be the last
            // reference, releasing it runs the banner's destructor, which locks the same mutex.
            std::shared_ptr<BannerView> handle;
            {
                std::lock_guard lock(c->mutex);
                auto it = c->banners.find(id);
                if (it == c->banners.end() || it->second.loadGeneration != generation) {
                    return;
                }
                // The SDK shows a banner as soon as it has loaded.
                it->second.screen.loaded = true;
                it->second.screen.visible = true;
                handle = it->second.handle.lock();
            }
            // Raised after the lock is released, so a handler may call Hide, LoadAd or Destroy on
            // the banner.
            if (handle) {
                handle->OnAdLoaded.Raise();
            }
        });
    }
    void Show() override { SetVisible(true); }
    void Hide() override { SetVisible(false); }
    // Removes the record, which takes the banner off the screen and makes a pending load find
    // nothing. A second call, such as the one from the destructor, has no effect.
    void Destroy() override {
        if (auto core = m_core.lock()) {
            std::lock_guard lock(core->mutex);
            core->banners.erase(m_id);
        }
    }

private:
    void SetVisible(bool visible) {
        if (auto core = m_core.lock()) {
            std::lock_guard lock(core->mutex);
            // Visibility can be set before anything has loaded, but a load that succeeds later
            // sets it to true again, overriding an earlier Hide.
            if (auto it = core->banners.find(m_id); it != core->banners.end()) {
                it->second.screen.visible = visible;
            }
        }
    }
    std::weak_ptr<Core> m_core;
    int m_id;
};

// =================================================================================================
// [SECTION] interstitials

class SimulatedAdvertising::Core::Interstitial final : public InterstitialAd {
public:
    Interstitial(std::weak_ptr<Core> core, int id) : m_core(std::move(core)), m_id(id) {}
    ~Interstitial() override { Destroy(); }

    // Unlike a banner, an interstitial stops being loaded as soon as a new load starts. The
    // outcome raises no event here, so the game learns of it by polling IsLoaded.
    void LoadAd(const AdRequest&) override {
        auto core = m_core.lock();
        if (!core) {
            return;
        }
        uint64_t generation;
        {
            std::lock_guard lock(core->mutex);
            auto it = core->interstitials.find(m_id);
            if (it == core->interstitials.end()) {
                return;
            }
            it->second.loaded = false;
            generation = ++it->second.loadGeneration;
        }
        std::weak_ptr<Core> weak = core;
        const int id = m_id;
        core->Schedule(core->options.loadDelay, [weak, id, generation] {
            auto c = weak.lock();
            if (!c || !c->Fills()) {
                return;
            }
            std::lock_guard lock(c->mutex);
            auto it = c->interstitials.find(id);
            if (it != c->interstitials.end() && it->second.loadGeneration == generation) {
                it->second.loaded = true;
            }
        });
    }
    bool IsLoaded() const override {
        auto core = m_core.lock();
        if (!core) {
            return false;
        }
        std::lock_guard lock(core->mutex);
        auto it = core->interstitials.find(m_id);
        return it != core->interstitials.end() && it->second.loaded;
    }
    // Does nothing unless an advertisement is loaded and no other card is up, since there is one
    // card slot for interstitials and rewarded videos together.
    void Show() override {
        auto core = m_core.lock();
        if (!core) {
            return;
        }
        std::lock_guard lock(core->mutex);
        auto it = core->interstitials.find(m_id);
        if (it == core->interstitials.end() || !it->second.loaded ||
            core->card != AdScreenState::Card::None) {
            return;
        }
        it->second.loaded = false;  // an advertisement is shown once
        const double now = RuntimeNow();
        core->card = AdScreenState::Card::Interstitial;
        core->cardInterstitial = m_id;
        core->cardUnit = it->second.adUnitId;
        core->openedAt = now;
        // Opened at 10.0 with closableAfter 3.0, the card refuses PressClose until 13.0.
        core->closableAt = now + core->options.closableAfter;
        core->rewardAt = 0.0;
        core->rewardEarned = false;
    }
    // Removes the record but not a card already on screen. That card can still be closed, though
    // PressClose then finds no handle and raises no OnAdClosed.
    void Destroy() override {
        if (auto core = m_core.lock()) {
            std::lock_guard lock(core->mutex);
            core->interstitials.erase(m_id);
        }
    }

private:
    std::weak_ptr<Core> m_core;
    int m_id;
};

// =================================================================================================
// [SECTION] rewarded videos

class SimulatedAdvertising::Core::Rewarded final : public RewardBasedVideoAd {
public:
    explicit Rewarded(Core& core) : m_core(core) {}

    // There is a single rewarded slot, so a new load discards the loaded video and replaces the ad
    // unit. The raised generation makes an older load's job return without raising an event.
    void LoadAd(const AdRequest&, const std::string& adUnitId) override {
        uint64_t generation;
        {
            std::lock_guard lock(m_core.mutex);
            m_core.rewardedLoaded = false;
            m_core.rewardedUnit = adUnitId;
            generation = ++m_core.rewardedGeneration;
        }
        std::weak_ptr<Core> weak = m_core.weak_from_this();
        m_core.Schedule(m_core.options.loadDelay, [weak, generation] {
            auto c = weak.lock();
            if (!c) {
                return;
            }
            const bool filled = c->Fills();
            {
                std::lock_guard lock(c->mutex);
                if (c->rewardedGeneration != generation) {
                    return;
                }
                c->rewardedLoaded = filled;
            }
            // Either outcome is reported, unlike the other two formats, and outside the lock so
            // that a handler may call LoadAd or Show straight away.
            if (filled) {
                c->rewarded->OnAdLoaded.Raise();
            } else {
                c->rewarded->OnAdFailedToLoad.Raise(c->options.failureMessage);
            }
        });
    }
    bool IsLoaded() const override {
        std::lock_guard lock(m_core.mutex);
        return m_core.rewardedLoaded;
    }
    // Uses up the loaded video, opens the card and schedules the opening events and the reward.
    // With rewardedLength 5.0, a video opened at 20.0 earns its reward at 25.0.
    void Show() override {
        uint64_t generation;
        {
            std::lock_guard lock(m_core.mutex);
            if (!m_core.rewardedLoaded || m_core.card != AdScreenState::Card::None) {
                return;
            }
            m_core.rewardedLoaded = false;
            const double now = RuntimeNow();
            m_core.card = AdScreenState::Card::RewardedVideo;
            m_core.cardInterstitial = -1;
            m_core.cardUnit = m_core.rewardedUnit;
            m_core.openedAt = now;
            m_core.closableAt = now;  // may be closed at once, forfeiting the reward
            m_core.rewardAt = now + m_core.options.rewardedLength;
            m_core.rewardEarned = false;
            // Read without raising it, so the reward job stays valid until a new load or an early
            // close changes the number.
            generation = m_core.rewardedGeneration;
        }
        std::weak_ptr<Core> weak = m_core.weak_from_this();
        // Scheduled ahead of the reward, so with a length of 0 the sequence number still puts the
        // opening events first.
        m_core.Schedule(0.0, [weak] {
            if (auto c = weak.lock()) {
                c->rewarded->OnAdOpening.Raise();
                c->rewarded->OnAdStarted.Raise();
            }
        });
        m_core.Schedule(m_core.options.rewardedLength, [weak, generation] {
            auto c = weak.lock();
            if (!c) {
                return;
            }
            {
                std::lock_guard lock(c->mutex);
                // An early close changes both the generation and the card. The generation also
                // tells this video from a later one that may be on screen by then.
                if (c->rewardedGeneration != generation ||
                    c->card != AdScreenState::Card::RewardedVideo) {
                    return;
                }
                // Set before the event, so a handler that asks for RewardCountdown gets 0. The
                // card stays open until PressClose.
                c->rewardEarned = true;
            }
            c->rewarded->OnAdRewarded.Raise(Reward{"Reward", 1.0});
        });
    }

private:
    Core& m_core;
};

// =================================================================================================
// [SECTION] the service

SimulatedAdvertising::SimulatedAdvertising(SimulatedAdsOptions options)
    : m_core(std::make_shared<Core>(std::move(options))) {
    m_core->rewarded = std::make_unique<Core::Rewarded>(*m_core);
    m_core->workerNow = RuntimeNow();
    if (!m_core->options.ownThread) {
        return;
    }
    // The thread uses a raw pointer because the destructor joins it before m_core is released, so
    // the Core outlives the thread.
    std::thread worker([core = m_core.get()] { core->Run(); });
    {
        // Schedule reads workerId under this lock. No job can run before the first AdvanceTo, so
        // the id is in place before a job compares against it.
        std::lock_guard lock(m_core->mutex);
        m_core->workerId = worker.get_id();
    }
    m_worker = std::move(worker);
}

// Stops the thread and waits for it. Jobs not yet due are dropped, so their callbacks never run.
SimulatedAdvertising::~SimulatedAdvertising() {
    if (!m_worker.joinable()) {
        return;
    }
    {
        // The flag is changed under the lock so the thread cannot miss the wake-up between testing
        // its condition and going to sleep.
        std::lock_guard lock(m_core->mutex);
        m_core->stopping = true;
    }
    m_core->wake.notify_all();
    m_worker.join();
}

// The application id is ignored. Completion is a scheduled job, so the callback comes at a later
// pass, not from inside this call.
void SimulatedAdvertising::Initialize(const std::string&, std::function<void()> onComplete) {
    std::weak_ptr<Core> weak = m_core;
    m_core->Schedule(m_core->options.initializeDelay, [weak, onComplete = std::move(onComplete)] {
        auto c = weak.lock();
        if (!c) {
            return;
        }
        {
            std::lock_guard lock(c->mutex);
            // Set before the callback, so IsInitialized is already true when the game hears of it.
            c->initialized = true;
        }
        if (onComplete) {
            onComplete();
        }
    });
}

std::shared_ptr<BannerView> SimulatedAdvertising::CreateBanner(const std::string& adUnitId,
                                                               AdSize size, AdPosition position) {
    std::lock_guard lock(m_core->mutex);
    const int id = ++m_core->nextId;
    auto banner = std::make_shared<Core::Banner>(m_core, id);
    Core::BannerRecord record;
    // The record keeps only a weak reference. The game's pointer decides the banner's lifetime,
    // and dropping the last one removes the record through the destructor.
    record.handle = banner;
    record.screen.adUnitId = adUnitId;
    record.screen.size = size;
    record.screen.position = position;
    m_core->banners[id] = std::move(record);
    return banner;
}

std::shared_ptr<InterstitialAd> SimulatedAdvertising::CreateInterstitial(
    const std::string& adUnitId) {
    std::lock_guard lock(m_core->mutex);
    const int id = ++m_core->nextId;
    auto ad = std::make_shared<Core::Interstitial>(m_core, id);
    Core::InterstitialRecord record;
    record.handle = ad;
    record.adUnitId = adUnitId;
    m_core->interstitials[id] = std::move(record);
    return ad;
}

// The object is owned by the Core, so the reference is valid only as long as the service exists.
RewardBasedVideoAd& SimulatedAdvertising::RewardBasedVideo() {
    return *m_core->rewarded;
}

bool SimulatedAdvertising::IsInitialized() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->initialized;
}

// Copies the state under the lock, with banners in the order they were created. Closing a card
// resets its kind but not its unit or times, so read those only when card is not None.
AdScreenState SimulatedAdvertising::Screen() const {
    std::lock_guard lock(m_core->mutex);
    AdScreenState s;
    for (const auto& [id, b] : m_core->banners) {
        s.banners.push_back(b.screen);
    }
    s.card = m_core->card;
    s.cardAdUnitId = m_core->cardUnit;
    s.openedAt = m_core->openedAt;
    s.closableAt = m_core->closableAt;
    s.rewardAt = m_core->rewardAt;
    s.rewardEarned = m_core->rewardEarned;
    return s;
}

double SimulatedAdvertising::SecondsUntilClosable() const {
    std::lock_guard lock(m_core->mutex);
    if (m_core->card == AdScreenState::Card::None) {
        return 0.0;
    }
    // With closableAt at 13.0 and the clock at 11.5 this gives 1.5, and from 13.0 on it gives 0.
    return std::max(0.0, m_core->closableAt - RuntimeNow());
}

double SimulatedAdvertising::RewardCountdown() const {
    std::lock_guard lock(m_core->mutex);
    if (m_core->card != AdScreenState::Card::RewardedVideo || m_core->rewardEarned) {
        return 0.0;
    }
    return std::max(0.0, m_core->rewardAt - RuntimeNow());
}

// Takes the card down at once and leaves the event to a scheduled job, so OnAdClosed arrives on
// the service's thread or at the frame's end, after this has returned true.
bool SimulatedAdvertising::PressClose() {
    // Kept outside the locked block because releasing the last reference runs a destructor that
    // takes the same mutex.
    std::shared_ptr<InterstitialAd> interstitial;
    bool rewardedClosed = false;
    {
        std::lock_guard lock(m_core->mutex);
        const double now = RuntimeNow();
        if (m_core->card == AdScreenState::Card::None || now + 1e-9 < m_core->closableAt) {
            return false;
        }
        if (m_core->card == AdScreenState::Card::Interstitial) {
            if (auto it = m_core->interstitials.find(m_core->cardInterstitial);
                it != m_core->interstitials.end()) {
                interstitial = it->second.handle.lock();
            }
        } else {
            rewardedClosed = true;
            if (!m_core->rewardEarned) {
                // The new number makes the scheduled reward job return early. Once the reward is
                // earned there is nothing left to cancel.
                ++m_core->rewardedGeneration;  // the pending reward is forfeit
            }
        }
        m_core->card = AdScreenState::Card::None;
        m_core->cardInterstitial = -1;
    }
    std::weak_ptr<Core> weak = m_core;
    if (interstitial) {
        // Held weakly, so a waiting close event does not keep alive an interstitial the game has
        // dropped.
        std::weak_ptr<InterstitialAd> ad = interstitial;
        m_core->Schedule(0.0, [ad] {
            if (auto a = ad.lock()) {
                a->OnAdClosed.Raise();
            }
        });
    } else if (rewardedClosed) {
        m_core->Schedule(0.0, [weak] {
            if (auto c = weak.lock()) {
                c->rewarded->OnAdClosed.Raise();
            }
        });
    }
    return true;
}

// Acts only while a rewarded video is on screen; a tap on an interstitial or with no card does
// nothing. The card and its countdown carry on unchanged.
void SimulatedAdvertising::PressAdvertisement() {
    {
        std::lock_guard lock(m_core->mutex);
        if (m_core->card != AdScreenState::Card::RewardedVideo) {
            return;
        }
    }
    std::weak_ptr<Core> weak = m_core;
    m_core->Schedule(0.0, [weak] {
        if (auto c = weak.lock()) {
            c->rewarded->OnAdLeavingApplication.Raise();
        }
    });
}

void SimulatedAdvertising::AdvanceTo(double now) {
    m_core->AdvanceTo(now);
}

// Runs the pass for this frame, so notifications due by now are raised before the frame is over.
void SimulatedAdvertising::OnFrameEnd() {
    m_core->AdvanceTo(RuntimeNow());
}

}  // namespace engine
