/*
 * Stands in for an advertising service by writing down the calls it receives instead of showing
 * ads. Each ad object reports to its owner through a reference, so the owner must outlive the ads
 * it hands out. Loading an ad only records the request; whoever drives the script decides when ads
 * count as loaded and when initialisation completes. The owner keeps weak references to banners
 * and interstitials, so they live only as long as their users hold them, and one mutex guards the
 * shared lists.
 */
#include "engine/services/ScriptedAdvertising.h"

#include <algorithm>
#include <atomic>

#include "engine/core/Log.h"

namespace engine {

class ScriptedAdvertising::Banner final : public BannerView {
public:
    explicit Banner(ScriptedAdvertising& owner) : m_owner(owner) {}
    void LoadAd(const AdRequest& request) override {
        m_owner.RecordRequest(request);
        m_owner.Record("Banner.LoadAd");
    }
    void Show() override { m_owner.Record("Banner.Show"); }
    void Hide() override { m_owner.Record("Banner.Hide"); }
    void Destroy() override {
        destroyed = true;
        m_owner.Record("Banner.Destroy");
    }
    // Atomic because Destroy sets it without the owner's mutex, while the owner reads it when
    // listing banners.
    std::atomic<bool> destroyed{false};

private:
    ScriptedAdvertising& m_owner;
};

class ScriptedAdvertising::Interstitial final : public InterstitialAd {
public:
    Interstitial(ScriptedAdvertising& owner, std::string unit)
        : m_owner(owner), m_unit(std::move(unit)) {}
    void LoadAd(const AdRequest& request) override {
        m_owner.RecordRequest(request);
        m_owner.Record("Interstitial.LoadAd " + m_unit);
    }
    bool IsLoaded() const override { return loaded; }
    // Every attempt is recorded as "Interstitial.Show", but "Interstitial.Shown" follows only if
    // the ad was loaded. Showing uses the ad up: a second call records just the attempt until the
    // flag is set again.
    void Show() override {
        m_owner.Record("Interstitial.Show");
        if (loaded) {
            m_owner.Record("Interstitial.Shown");
            loaded = false;
        }
    }
    void Destroy() override {
        destroyed = true;
        m_owner.Record("Interstitial.Destroy");
    }
    std::atomic<bool> loaded{false};
    std::atomic<bool> destroyed{false};

private:
    ScriptedAdvertising& m_owner;
    std::string m_unit;
};

class ScriptedAdvertising::Rewarded final : public RewardBasedVideoAd {
public:
    explicit Rewarded(ScriptedAdvertising& owner) : m_owner(owner) {}
    void LoadAd(const AdRequest& request, const std::string& adUnitId) override {
        m_owner.RecordRequest(request);
        m_owner.Record("Rewarded.LoadAd " + adUnitId);
    }
    bool IsLoaded() const override { return loaded; }
    // Follows the same rule as the interstitial: one loaded state pays for one showing.
    void Show() override {
        m_owner.Record("Rewarded.Show");
        if (loaded) {
            m_owner.Record("Rewarded.Shown");
            loaded = false;
        }
    }
    std::atomic<bool> loaded{false};

private:
    ScriptedAdvertising& m_owner;
};

ScriptedAdvertising::ScriptedAdvertising() : m_rewarded(std::make_unique<Rewarded>(*this)) {}
// Defined here because destroying m_rewarded needs the full Rewarded type, which is defined above.
ScriptedAdvertising::~ScriptedAdvertising() = default;

void ScriptedAdvertising::Record(std::string call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

void ScriptedAdvertising::RecordRequest(const AdRequest& request) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
}

void ScriptedAdvertising::Initialize(const std::string& appId, std::function<void()> onComplete) {
    // Record takes m_mutex itself, so it has to finish before the lock below; a plain mutex cannot
    // be locked twice by one thread.
    Record("Initialize " + appId);
    std::lock_guard lock(m_mutex);
    m_onInitialized = std::move(onComplete);
}

// Runs the stored callback on the calling thread. The callback is copied and not cleared, so
// calling this again runs it again; with none stored, nothing happens.
void ScriptedAdvertising::CompleteInitialize() {
    std::function<void()> done;
    {
        std::lock_guard lock(m_mutex);
        done = m_onInitialized;
    }
    // Called after the lock is released, so the callback may itself create ads or make other
    // recorded calls.
    if (done) {
        done();
    }
}

std::shared_ptr<BannerView> ScriptedAdvertising::CreateBanner(const std::string& adUnitId,
                                                              AdSize size, AdPosition position) {
    // A 320 by 50 banner at the bottom is recorded as "CreateBanner", the unit, "320x50" and
    // "Bottom"; every other position is written as "other".
    Record(Format("CreateBanner {0} {1}x{2} {3}", adUnitId, size.width, size.height,
                  position == AdPosition::Bottom ? "Bottom" : "other"));
    auto banner = std::make_shared<Banner>(*this);
    std::lock_guard lock(m_mutex);
    m_banners.push_back(banner);
    return banner;
}

std::shared_ptr<InterstitialAd> ScriptedAdvertising::CreateInterstitial(
    const std::string& adUnitId) {
    Record("CreateInterstitial " + adUnitId);
    auto ad = std::make_shared<Interstitial>(*this, adUnitId);
    std::lock_guard lock(m_mutex);
    m_interstitials.push_back(ad);
    return ad;
}

RewardBasedVideoAd& ScriptedAdvertising::RewardBasedVideo() {
    return *m_rewarded;
}

std::vector<std::string> ScriptedAdvertising::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Counts exact matches of the whole text: "Interstitial.Show" does not count "Interstitial.Shown",
// and "Interstitial.LoadAd" without its unit finds nothing.
int ScriptedAdvertising::CountOf(const std::string& call) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

// Clears the call list only; the recorded requests stay.
void ScriptedAdvertising::ClearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

std::vector<AdRequest> ScriptedAdvertising::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<std::shared_ptr<BannerView>> ScriptedAdvertising::Banners() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& weak : m_banners) {
        // Skips banners that nobody holds any more as well as those destroyed but still held.
        if (auto b = weak.lock(); b && !b->destroyed) {
            out.push_back(b);
        }
    }
    return out;
}

std::vector<std::shared_ptr<InterstitialAd>> ScriptedAdvertising::Interstitials() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<InterstitialAd>> out;
    for (const auto& weak : m_interstitials) {
        if (auto a = weak.lock(); a && !a->destroyed) {
            out.push_back(a);
        }
    }
    return out;
}

// Affects the interstitials alive now; one created later starts as not loaded and needs another
// call.
void ScriptedAdvertising::SetInterstitialsLoaded(bool loaded) {
    std::lock_guard lock(m_mutex);
    for (const auto& weak : m_interstitials) {
        if (auto a = weak.lock(); a && !a->destroyed) {
            a->loaded = loaded;
        }
    }
}

void ScriptedAdvertising::SetRewardedLoaded(bool loaded) {
    // Needs no lock: the rewarded ad is created in the constructor and its flag is atomic.
    m_rewarded->loaded = loaded;
}

}  // namespace engine
