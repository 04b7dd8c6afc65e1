#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What an advertisement request carries besides its ad unit: test devices (which get test
// advertisements), targeting keywords, network extras, and the child-directed flag.
struct AdRequest {
    // The identifier the advertising SDKs use for emulators.
    static constexpr const char* kTestDeviceSimulator = "SIMULATOR";

    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
    // Unset: not tagged either way.
    std::optional<bool> tagForChildDirectedTreatment;

    AdRequest& AddTestDevice(std::string id) {
        testDevices.push_back(std::move(id));
        return *this;
    }
    AdRequest& AddKeyword(std::string keyword) {
        keywords.push_back(std::move(keyword));
        return *this;
    }
    AdRequest& AddExtra(std::string key, std::string value) {
        extras[std::move(key)] = std::move(value);
        return *this;
    }
    AdRequest& TagForChildDirectedTreatment(bool tag) {
        tagForChildDirectedTreatment = tag;
        return *this;
    }
    friend bool operator==(const AdRequest&, const AdRequest&) = default;
};

}  // namespace engine
