/*
 * Replaces the global operator new and delete to count the bytes requested and not yet freed, and
 * keeps the highest count as the peak. Each block stores its size in front of the caller's
 * pointer, which is how delete knows what to subtract.
 */
#include "PeakMemory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_held{0};
std::atomic<size_t> g_peak{0};

// Each block carries its size in front, kept at the alignment operator new promises.
constexpr size_t kHeader = alignof(std::max_align_t);

}  // namespace

size_t HeldBytes() {
    return g_held.load(std::memory_order_relaxed);
}

size_t PeakHeldBytes() {
    return g_peak.load(std::memory_order_relaxed);
}

void ResetPeakHeldBytes() {
    g_peak.store(HeldBytes(), std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) {
        throw std::bad_alloc();
    }
    *reinterpret_cast<size_t*>(block) = size;
    const size_t held = g_held.fetch_add(size, std::memory_order_relaxed) + size;
    size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once held is stored or another thread has
    // recorded at least as much.
    while (held > peak && !g_peak.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
    return block + kHeader;
}

void operator delete(void* p) noexcept {
    if (!p) {
        return;
    }
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    g_held.fetch_sub(*reinterpret_cast<size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
