#pragma once

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Object;

enum class LogLevel : uint8_t { Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    std::string context;  // name of the object the message is about, or empty
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogEntry& entry) = 0;
};

// Positional "{0}" formatting with invariant number output; the pattern is checked at compile time.
template <typename... Args>
std::string Format(fmt::format_string<Args...> pattern, Args&&... args) {
    return fmt::format(pattern, std::forward<Args>(args)...);
}

// Process-wide log. Safe to call from any thread; sinks are called under a lock.
class Log {
public:
    static void Info(std::string_view message, const Object* context = nullptr);
    static void Warning(std::string_view message, const Object* context = nullptr);
    static void Error(std::string_view message, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // Whether the built-in console sink prints (on by default).
    static void SetConsoleEnabled(bool enabled);

    // Lines written since start-up, by level.
    static uint64_t Count(LogLevel level);
};

}  // namespace engine
