#pragma once

#include <map>
#include <string>

namespace engine {

// A platform "send" request: an action, a content type and named extras, as the share sheet of
// a phone takes it.
struct SendIntent {
    static constexpr const char* kActionSend = "android.intent.action.SEND";
    static constexpr const char* kExtraText = "android.intent.extra.TEXT";

    std::string action;
    std::string type;
    std::map<std::string, std::string> extras;

    SendIntent& SetAction(std::string a) {
        action = std::move(a);
        return *this;
    }
    SendIntent& SetType(std::string t) {
        type = std::move(t);
        return *this;
    }
    SendIntent& PutExtra(std::string key, std::string value) {
        extras[std::move(key)] = std::move(value);
        return *this;
    }
    // The extra, or empty.
    std::string Extra(const std::string& key) const {
        auto it = extras.find(key);
        return it != extras.end() ? it->second : std::string();
    }
};

// Hands intents to the platform (the share sheet).
class IShareService {
public:
    virtual ~IShareService() = default;
    // False when the intent cannot be served; the reason is logged.
    virtual bool StartActivity(const SendIntent& intent) = 0;
};

// The sharing module installed in the current runtime, or null.
class Sharing {
public:
    static IShareService* Service();
};

}  // namespace engine
