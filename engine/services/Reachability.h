#pragma once

#include <cstdint>
#include <optional>

namespace engine {

enum class NetworkReachability : uint8_t {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

// Whether the internet may be reachable: some network interface other than loopback is up and
// running. The setting "network.reachability" ("online", "offline", or "auto", the default)
// overrides the probe, and a test override beats both.
class Reachability {
public:
    static NetworkReachability InternetReachability();
    static bool IsReachable() {
        return InternetReachability() != NetworkReachability::NotReachable;
    }

    // What the machine's interfaces say, ignoring overrides.
    static NetworkReachability Probe();

    // Process-wide; none restores the setting and the probe.
    static void SetOverride(std::optional<NetworkReachability> value);
};

// Overrides reachability for the life of a test.
class ScopedReachability {
public:
    explicit ScopedReachability(NetworkReachability value) { Reachability::SetOverride(value); }
    ~ScopedReachability() { Reachability::SetOverride(std::nullopt); }
    ScopedReachability(const ScopedReachability&) = delete;
    ScopedReachability& operator=(const ScopedReachability&) = delete;
};

}  // namespace engine
