/*
 * Sends each log line to the console and to the registered sinks, and counts lines by level. Info,
 * Warning and Error all go through Write, which copies the message into an entry, bumps the
 * counter, then prints and calls the sinks under one process-wide mutex. That mutex also guards
 * the sink list and the console switch. CaptureLogSink has a second mutex for its stored entries,
 * taken inside the first while a line is delivered and alone when a test reads them.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/core/LogSinks.h"
#include "engine/core/Object.h"

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    bool console = true;
    // Indexed by the numeric value of LogLevel, so a new level needs a larger array.
    std::array<std::atomic<uint64_t>, 3> counts{};
};

LogState& State() {
    // Built on first use, so logging works even from the constructors of other static objects.
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Info(std::string_view message, const Object* context) {
    Write(LogLevel::Info, message, context);
}

void Log::Warning(std::string_view message, const Object* context) {
    Write(LogLevel::Warning, message, context);
}

void Log::Error(std::string_view message, const Object* context) {
    Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
    // The entry owns its text: a string_view need not end in a null, which the c_str() calls below
    // rely on.
    LogEntry entry{level, std::string(message), context ? context->Name() : std::string()};
    LogState& s = State();
    // Relaxed order is enough because no other data is published through the counter. Lines count
    // even with the console off.
    s.counts[static_cast<size_t>(level)].fetch_add(1, std::memory_order_relaxed);
    std::lock_guard lock(s.mutex);
    if (s.console) {
        FILE* out = level == LogLevel::Info ? stdout : stderr;
        if (entry.context.empty()) {
            std::fprintf(out, "[%s] %s\n", LevelName(level), entry.message.c_str());
        } else {
            std::fprintf(out, "[%s] %s (%s)\n", LevelName(level), entry.message.c_str(),
                         entry.context.c_str());
        }
    }
    // The mutex is still held here, so a sink's Write must not log or add or remove sinks: the
    // mutex is not recursive.
    for (LogSink* sink : s.sinks) {
        sink->Write(entry);
    }
}

void Log::AddSink(LogSink* sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    // Drops every registration of this pointer. Once the lock is gained no delivery is running, so
    // the sink may be destroyed after this returns.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}

uint64_t Log::Count(LogLevel level) {
    return State().counts[static_cast<size_t>(level)].load(std::memory_order_relaxed);
}

CaptureLogSink::CaptureLogSink() {
    Log::AddSink(this);
}

CaptureLogSink::~CaptureLogSink() {
    // Runs before the members are destroyed, so no line can reach a dead m_entries.
    Log::RemoveSink(this);
}

void CaptureLogSink::Write(const LogEntry& entry) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(entry);
}

std::vector<LogEntry> CaptureLogSink::Entries() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy, which stays valid while other threads go on logging.
    return m_entries;
}

std::vector<std::string> CaptureLogSink::Messages(LogLevel level) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& e : m_entries) {
        if (e.level == level) {
            out.push_back(e.message);
        }
    }
    return out;
}

int CaptureLogSink::CountOf(std::string_view message) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [&](const LogEntry& e) { return e.message == message; }));
}

int CaptureLogSink::CountOf(LogLevel level) const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

bool CaptureLogSink::Contains(std::string_view fragment) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) {
        return e.message.find(fragment) != std::string::npos;
    });
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(fragment) != std::string::npos;
    });
}

void CaptureLogSink::Clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

}  // namespace engine
