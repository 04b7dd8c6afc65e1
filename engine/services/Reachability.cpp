/*
 * Answers whether a network seems available by asking three sources in order: the process-wide
 * override, the project setting, then a probe of the browser or the machine's interfaces. The
 * first that gives a definite answer wins, and nothing is cached, so each query sees the present
 * state.
 */
#include "engine/services/Reachability.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#include <atomic>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace {
// -1: no override; otherwise the NetworkReachability value.
std::atomic<int> g_override{-1};
}  // namespace

void Reachability::SetOverride(std::optional<NetworkReachability> value) {
    g_override = value ? static_cast<int>(*value) : -1;
}

#ifdef __EMSCRIPTEN__

// What the browser knows: whether it is on a network at all.
// clang-format off
EM_JS(int, sr_browser_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

NetworkReachability Reachability::Probe() {
    return sr_browser_online() ? NetworkReachability::ReachableViaLocalAreaNetwork
                               : NetworkReachability::NotReachable;
}

#else

// Does not tell carrier data from a local network: any suitable interface is reported as local
// area. A failed listing counts as not reachable.
NetworkReachability Reachability::Probe() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // The address is tested because getifaddrs may list an interface without one. The loop
        // stops at the first match.
        up = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    // The list is allocated by getifaddrs and must be released here, after the last use of its
    // entries.
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork
              : NetworkReachability::NotReachable;
}

#endif

// An unknown setting value is treated as "auto", with a warning on every query.
NetworkReachability Reachability::InternetReachability() {
    if (const int forced = g_override.load(); forced >= 0) {
        return static_cast<NetworkReachability>(forced);
    }
    if (Runtime* rt = Runtime::TryCurrent()) {
        const std::string setting = rt->Settings().Value("network.reachability", "auto");
        if (setting == "online") {
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        }
        if (setting == "offline") {
            return NetworkReachability::NotReachable;
        }
        if (setting != "auto") {
            Log::Warning(
                Format("settings: /values/network.reachability: '{0}' is not 'auto', "
                       "'online' or 'offline'; probing the network",
                       setting));
        }
    }
    return Probe();
}

}  // namespace engine
