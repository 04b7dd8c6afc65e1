#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

// A notification of an outside service. Services raise it on their own threads, so subscribing,
// unsubscribing and raising may happen on any thread; handlers run on the raising thread,
// outside the lock. Game code hands the work over to the main thread (MainThreadRelay).
template <typename... Args>
class ServiceEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns a token for Unsubscribe.
    uint64_t Subscribe(Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handlers.emplace_back(++m_next, std::move(handler));
        return m_next;
    }
    void Unsubscribe(uint64_t token) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_handlers, [token](const auto& h) { return h.first == token; });
    }
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_handlers.clear();
    }
    size_t HandlerCount() const {
        std::lock_guard lock(m_mutex);
        return m_handlers.size();
    }

    void Raise(Args... args) const {
        std::vector<std::pair<uint64_t, Handler>> handlers;
        {
            std::lock_guard lock(m_mutex);
            handlers = m_handlers;
        }
        for (const auto& [token, handler] : handlers) {
            handler(args...);
        }
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<uint64_t, Handler>> m_handlers;
    uint64_t m_next = 0;
};

}  // namespace engine
