/*
 * Holds a picture's pixels, either filled at once or promised by a background job. Reads and
 * writes of the pixels go through Collect(), which waits for the job the first time, while the
 * size is known from the start and can be read without waiting.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>

#include "engine/core/Threads.h"

namespace engine {

namespace {
// Rounds to the nearest step rather than down: 0.5 is 127.5 and becomes 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture::Texture(int width, int height, Color fill)
    : m_width(std::max(0, width)), m_height(std::max(0, height)) {
    m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    const uint8_t c[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        std::copy(c, c + 4, m_pixels.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// A future gives its result only once, so the flag lets one reader take the pixels while others
// arriving at the same time wait for it.
struct Texture::Pending {
    std::future<std::vector<uint8_t>> pixels;
    std::once_flag collected;
};

std::shared_ptr<Texture> Texture::Deferred(int width, int height,
                                           std::function<std::vector<uint8_t>()> make) {
    auto tex = std::make_shared<Texture>();
    tex->m_width = std::max(0, width);
    tex->m_height = std::max(0, height);
    tex->m_pending = std::make_shared<Pending>();
    tex->m_pending->pixels = RunInBackground(std::move(make));
    return tex;
}

void Texture::Collect() const {
    if (!m_pending) {
        return;
    }
    std::call_once(m_pending->collected, [this] {
        m_pixels = m_pending->pixels.get();
        // The size was promised before the pixels existed; hold to it.
        m_pixels.resize(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
    });
}

Color Texture::GetPixel(int x, int y) const {
    Collect();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return Color::Clear();
    }
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return {m_pixels[i] / 255.0f, m_pixels[i + 1] / 255.0f, m_pixels[i + 2] / 255.0f,
            m_pixels[i + 3] / 255.0f};
}

// Leaves Version() as it is: call MarkChanged() after the last write, or a backend has no sign to
// upload again.
void Texture::SetPixel(int x, int y, Color c) {
    Collect();
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    m_pixels[i] = ToByte(c.r);
    m_pixels[i + 1] = ToByte(c.g);
    m_pixels[i + 2] = ToByte(c.b);
    m_pixels[i + 3] = ToByte(c.a);
}

// Atomic because pictures are also constructed on worker threads, as GenerateTexture does.
uint64_t Texture::NextVersion() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// One object shared by all callers, so painting on it would show wherever it is used.
const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1, Color::White());
        t->SetName("White");
        return t;
    }();
    return white;
}

}  // namespace engine
