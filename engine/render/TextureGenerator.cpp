/*
 * Paints a picture from its description, pixel by pixel, on a worker thread. Each pixel starts as
 * the background, and the layers are then blended over it in order, each by its coverage from 0 to
 * 1. Shapes get their coverage from a signed distance to their edge, patterns from repeating noise
 * passed through a threshold. The result depends only on the description, and the caller gets the
 * texture before its pixels are ready.
 */
#include "engine/render/TextureGenerator.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A lattice value in [0, 1] for cell (x, y), the same for every run and machine.
float Lattice(int x, int y, int seed) {
    // Unsigned arithmetic makes overflow wrap in a defined way. The low 24 bits kept at the end
    // fit a float exactly, so the largest gives exactly 1.
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^
                 static_cast<uint32_t>(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// The remainder keeps the sign of v in C++, so -1 with period 4 gives -1 and is lifted to 3. The
// period must be above zero.
int Wrap(int v, int period) {
    const int m = v % period;
    return m < 0 ? m + period : m;
}

// Smoothly interpolated value noise at (u, v) cells, repeating every (px, py) cells.
float ValueNoise(float u, float v, int px, int py, int seed) {
    const float fu = std::floor(u), fv = std::floor(v);
    const int x0 = static_cast<int>(fu), y0 = static_cast<int>(fv);
    const float tx = u - fu, ty = v - fv;
    // Eases the blend so that its slope is zero at the cell borders and no creases show there:
    // 0.25 becomes 0.15625.
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    // Wrapping both corners is what makes the noise tile: with 4 cells, cell 3 blends towards
    // column 0, where the next copy begins.
    const int xa = Wrap(x0, px), xb = Wrap(x0 + 1, px);
    const int ya = Wrap(y0, py), yb = Wrap(y0 + 1, py);
    const float a = Lattice(xa, ya, seed), b = Lattice(xb, ya, seed);
    const float c = Lattice(xa, yb, seed), d = Lattice(xb, yb, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Octaves of noise over the picture's [0, 1) square, `cellsX` × `cellsY` cells at the first,
// twice as many and half as strong at each next; in [0, 1].
float Fbm(float x, float y, int cellsX, int cellsY, int octaves, int seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Each octave has a whole number of cells, so the sum tiles too. Three octaves from 4
        // cells use 4, 8 and 16, weighted 1, 0.5 and 0.25; dividing by their total of 1.75 keeps
        // the result in range.
        const int px = cellsX << o, py = cellsY << o;
        sum += ValueNoise(x * static_cast<float>(px), y * static_cast<float>(py), px, py,
                          seed + o * 101) *
               weight;
        total += weight;
        weight *= 0.5f;
    }
    return total > 0.0f ? sum / total : 0.0f;
}

// A pattern's value at (x, y), fractions of the picture.
float PatternValue(const TextureLayer& l, float x, float y) {
    const int cells = std::max(1, l.scale);
    const int octaves = std::clamp(l.octaves, 1, 8);
    switch (l.shape) {
        case TextureShape::Streaks:
            // Long along x: few cells that way, many across.
            return Fbm(x, y, std::max(1, cells / 8), cells * 2, octaves, l.seed);
        case TextureShape::Grain: {
            // Bands across y, pushed up and down by noise; the band count stays whole so the
            // picture still tiles.
            const float bend = (Fbm(x, y, 2, 2, octaves, l.seed) - 0.5f) * 2.0f * l.warp;
            // Noise from 0 to 1 becomes a shift from -warp to +warp bands: 0.75 with a warp of 1
            // moves the band by half its width.
            const float band = y * static_cast<float>(cells) + bend;
            // One full cosine turn per band: 1 at whole band numbers and 0 halfway between.
            const float ring = 0.5f + 0.5f * std::cos(band * 6.2831853f);
            const float fibre = Fbm(x, y, std::max(1, cells / 4), cells * 8, 2, l.seed + 7);
            return std::clamp(ring * 0.8f + fibre * 0.2f, 0.0f, 1.0f);
        }
        default:
            return Fbm(x, y, cells, cells, octaves, l.seed);
    }
}

// Signed distance in pixels from `p` to the edge of the layer; negative inside.
float Distance(const TextureLayer& l, Vector2 p, float w, float h) {
    // Radius and thickness follow the smaller side, so circles stay round in an oblong picture: at
    // 64 by 32, a radius of 0.5 is 16 pixels.
    const float unit = std::min(w, h);
    const Vector2 c{l.center.x * w, l.center.y * h};
    const Vector2 d = p - c;
    switch (l.shape) {
        case TextureShape::Circle:
            return d.Magnitude() - l.radius * unit;
        case TextureShape::Ring:
            // The radius runs to the middle of the ring's stroke, with half the thickness on
            // either side.
            return std::fabs(d.Magnitude() - l.radius * unit) - l.thickness * unit * 0.5f;
        case TextureShape::Noise:
        case TextureShape::Streaks:
        case TextureShape::Grain:
            // Patterns have no edge and count as inside everywhere; GenerateTexture takes their
            // coverage from PatternValue instead.
            return -1.0f;
        case TextureShape::Rectangle:
        case TextureShape::RoundedRectangle: {
            const float r =
                l.shape == TextureShape::RoundedRectangle ? std::max(0.0f, l.radius * unit) : 0.0f;
            // The half sizes shrink by the corner radius, and taking that radius off the distance
            // at the end grows the box back with round corners.
            const float hx = l.size.x * w * 0.5f - r;
            const float hy = l.size.y * h * 0.5f - r;
            const float qx = std::fabs(d.x) - hx;
            const float qy = std::fabs(d.y) - hy;
            const float outside = Vector2(std::max(qx, 0.0f), std::max(qy, 0.0f)).Magnitude();
            // The first term counts outside the box, the second inside it. With half sizes 10 and
            // 5 and no rounding, an offset of (13, 9) gives 5 and (8, 0) gives -2.
            return outside + std::min(std::max(qx, qy), 0.0f) - r;
        }
    }
    return 1.0f;
}

// Source-over blending with colours not multiplied by alpha, hence the division by the resulting
// alpha. Half-covering white over opaque black gives opaque mid grey; over a clear pixel it stays
// pure white at alpha 0.5.
Color Over(Color dst, Color src) {
    const float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 0.0f) {
        return Color::Clear();
    }
    auto mix = [&](float s, float d) {
        return (s * src.a + d * dst.a * (1.0f - src.a)) / a;
    };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

}  // namespace

bool IsPattern(TextureShape shape) {
    return shape == TextureShape::Noise || shape == TextureShape::Streaks ||
           shape == TextureShape::Grain;
}

std::shared_ptr<Texture> GenerateTexture(const TextureDescription& desc) {
    const int w = std::clamp(desc.width, 1, 4096);
    const int h = std::clamp(desc.height, 1, 4096);
    // The description is captured by copy because the worker may run after the caller's own is
    // gone.
    auto tex = Texture::Deferred(w, h, [desc, w, h] {
        Texture canvas(w, h, Color::Clear());
        // A negative alpha marks the top colour as not given; an alpha of 0 is a real gradient to
        // transparent.
        const bool gradient = desc.backgroundTop.a >= 0.0f;
        for (int row = 0; row < h; ++row) {
            // Rows run from the top; shapes are placed from the bottom.
            const float y = static_cast<float>(h - 1 - row) + 0.5f;
            // Runs from exactly 0 in the bottom row to exactly 1 in the top one. A picture one
            // pixel high would divide by zero, so it takes the plain background.
            const Color bg =
                gradient ? Color::Lerp(desc.background, desc.backgroundTop,
                                       h > 1 ? (y - 0.5f) / static_cast<float>(h - 1) : 0.0f)
                         : desc.background;
            for (int x = 0; x < w; ++x) {
                const Vector2 p{static_cast<float>(x) + 0.5f, y};
                Color c = bg;
                for (const TextureLayer& l : desc.layers) {
                    float coverage = 0.0f;
                    if (IsPattern(l.shape)) {
                        const float v =
                            PatternValue(l, (static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                         y / static_cast<float>(h));
                        // The floor keeps the ramp below from dividing by zero. With threshold 0.6
                        // and softness 0.1, a value of 0.65 gives (0.65 - 0.5) / 0.2 = 0.75.
                        const float soft = std::max(1e-4f, l.softness);
                        coverage =
                            std::clamp((v - (l.threshold - soft)) / (2.0f * soft), 0.0f, 1.0f);
                    } else {
                        // The edge fades over one pixel: a pixel centre right on it is half
                        // covered, and half a pixel further out it gets nothing.
                        coverage = std::clamp(
                            0.5f - Distance(l, p, static_cast<float>(w), static_cast<float>(h)),
                            0.0f, 1.0f);
                    }
                    if (coverage > 0.0f) {
                        Color s = l.color;
                        s.a *= coverage;
                        c = Over(c, s);
                    }
                }
                canvas.SetPixel(x, row, c);
            }
        }
        return std::move(canvas.MutablePixels());
    });
    // Missing entries stay 0, negative ones become 0 and those past the fourth are ignored.
    for (size_t i = 0; i < 4 && i < desc.border.size(); ++i) {
        tex->border[i] = std::max(0.0f, desc.border[i]);
    }
    tex->pointFilter = desc.pointFilter;
    tex->repeat = desc.repeat;
    return tex;
}

}  // namespace engine
