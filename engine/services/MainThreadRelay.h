#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/core/MainThreadQueue.h"

namespace engine {

// Turns a handler into one that may be called on any thread and runs the original on the main
// thread, at the start of the next frame. Deliveries that arrive after the relay is gone (its
// owner destroyed) are dropped, so a handler may safely use its owner.
//
//   m_relay = std::make_unique<MainThreadRelay>(Runtime::Current().MainThread());
//   ad->OnAdClosed.Subscribe(m_relay->Wrap<>([this] { HandleClosed(); }));
class MainThreadRelay {
public:
    explicit MainThreadRelay(MainThreadQueue& queue)
        : m_queue(queue), m_alive(std::make_shared<char>()) {}
    MainThreadRelay(const MainThreadRelay&) = delete;
    MainThreadRelay& operator=(const MainThreadRelay&) = delete;

    template <typename... Args, typename F>
    std::function<void(Args...)> Wrap(F handler) {
        return [queue = &m_queue, alive = std::weak_ptr<char>(m_alive),
                handler = std::function<void(Args...)>(std::move(handler))](Args... args) {
            queue->Post([alive, handler, values = std::make_tuple(std::move(args)...)] {
                // Checked on the main thread, where the owner is destroyed too.
                if (!alive.expired()) {
                    std::apply(handler, values);
                }
            });
        };
    }

private:
    MainThreadQueue& m_queue;
    std::shared_ptr<char> m_alive;
};

}  // namespace engine
