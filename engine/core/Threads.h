#pragma once

#include <future>
#include <utility>

namespace engine {

// Whether this build can start threads. The browser build runs on the page's one thread (a
// page served over plain http, as to a phone on the local network, gets no shared memory).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

// Starts `work` on a thread of its own where there are threads; otherwise it runs on the
// calling thread when its result is first asked for.
template <typename F>
auto RunInBackground(F&& work) {
    return std::async(kHasThreads ? std::launch::async : std::launch::deferred,
                      std::forward<F>(work));
}

}  // namespace engine
