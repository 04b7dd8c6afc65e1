#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Korvex {

// A list of callbacks raised synchronously by the manager. Handlers may add or remove handlers,
// or call back into the manager, while the event is being raised: one added then is first
// called on the next raise, one removed then is not called again.
template <typename... Args>
class InputEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns the token that removes the handler again.
    int Add(Handler handler) {
        const int token = ++m_lastToken;
        m_entries.push_back({token, std::make_shared<Handler>(std::move(handler))});
        return token;
    }
    void Remove(int token) {
        for (Entry& e : m_entries) {
            if (e.token == token) {
                e.handler.reset();
            }
        }
        Compact();
    }
    void Clear() {
        for (Entry& e : m_entries) {
            e.handler.reset();
        }
        Compact();
    }
    bool Empty() const {
        for (const Entry& e : m_entries) {
            if (e.handler) {
                return false;
            }
        }
        return true;
    }

    void Invoke(Args... args) {
        ++m_raising;
        const size_t n = m_entries.size();
        for (size_t i = 0; i < n && i < m_entries.size(); ++i) {
            // Held here so the handler outlives its own removal during the call.
            std::shared_ptr<Handler> h = m_entries[i].handler;
            if (h && *h) {
                (*h)(args...);
            }
        }
        --m_raising;
        Compact();
    }

private:
    struct Entry {
        int token;
        std::shared_ptr<Handler> handler;
    };
    void Compact() {
        if (m_raising == 0) {
            std::erase_if(m_entries, [](const Entry& e) { return !e.handler; });
        }
    }

    std::vector<Entry> m_entries;
    int m_lastToken = 0;
    int m_raising = 0;
};

}  // namespace Korvex
