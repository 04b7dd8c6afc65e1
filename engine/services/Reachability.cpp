#include "engine/services/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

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

NetworkReachability Reachability::Probe() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return NetworkReachability::NotReachable;
    }
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        up = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork
              : NetworkReachability::NotReachable;
}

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
