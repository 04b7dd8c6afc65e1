/*
 * Turns an image's settings into textured triangles in the rectangle's own units. BuildMesh clears
 * the output, shrinks the rectangle for preserveAspect, then takes one path: nine cells for a
 * sliced picture, one quad for a plain or full one, a cut quad for a linear fill, or Sweep for a
 * radial one. Sweep finds its boundary points with RayExit and gives them texture positions
 * through At. The mesh is not kept here, so changed fields show only after another BuildMesh.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using Vertex = UiMesh::Vertex;

// The texture position is the point's share of the rectangle, so a fill cuts the picture instead
// of squeezing it; the floor of 1e-6 prevents division by zero.
Vertex At(const engine::Rect& r, Vector2 p) {
    return {p, {(p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f)}};
}

// The point where a ray from `c` at `angle` (radians, counter-clockwise from +x) leaves `r`.
Vector2 RayExit(const engine::Rect& r, Vector2 c, float angle) {
    const Vector2 d{std::cos(angle), std::sin(angle)};
    float t = 1e9f;
    // Components below 1e-6 count as zero. With c on the left edge, the cosine of a rounded
    // quarter turn can be slightly negative; that edge would then give t = 0 and collapse the
    // point onto c.
    if (d.x > 1e-6f) {
        t = std::min(t, (r.XMax() - c.x) / d.x);
    } else if (d.x < -1e-6f) {
        t = std::min(t, (r.x - c.x) / d.x);
    }
    if (d.y > 1e-6f) {
        t = std::min(t, (r.YMax() - c.y) / d.y);
    } else if (d.y < -1e-6f) {
        t = std::min(t, (r.y - c.y) / d.y);
    }
    return c + d * std::max(0.0f, t);
}

// The part of `r` swept from `start` through `sweep` radians (negative: clockwise) about `c`:
// the centre, the boundary where the sweep begins, every corner passed, the boundary where it
// ends. The part is star-shaped about the centre, so one fan from the centre covers it.
void Sweep(UiMesh& out, const engine::Rect& r, Vector2 c, float start, float sweep) {
    if (sweep == 0.0f) {
        return;
    }
    const Vector2 corners[4] = {{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}};
    std::vector<Vertex> fan{At(r, c), At(r, RayExit(r, c, start))};
    // Corners strictly inside the sweep, in sweep order.
    std::vector<std::pair<float, Vector2>> passed;
    for (const Vector2& k : corners) {
        const Vector2 d = k - c;
        // A pivot on this corner has no angle to it, and the fan already starts there.
        if (d.SqrMagnitude() < 1e-8f) {
            continue;
        }
        // The corner's angle as an offset along the sweep from its start.
        float off = std::fmod((std::atan2(d.y, d.x) - start) * (sweep < 0 ? -1.0f : 1.0f),
                              2.0f * Mathf::kPi);
        // Example: with start pi/2 and a quarter turn clockwise about the centre of a square, the
        // upper-right corner (pi/4) gets offset pi/4 and is passed; the upper-left (3pi/4) gets
        // -pi/4, wrapped to 7pi/4, and is not.
        if (off < 0) {
            off += 2.0f * Mathf::kPi;
        }
        // The margins drop corners that coincide with the two boundary points, which are added
        // separately.
        if (off > 1e-5f && off < std::fabs(sweep) - 1e-5f) {
            passed.emplace_back(off, k);
        }
    }
    std::sort(passed.begin(), passed.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [off, k] : passed) {
        fan.push_back(At(r, k));
    }
    fan.push_back(At(r, RayExit(r, c, start + sweep)));
    out.AddFan(fan);
}

}  // namespace

void Image::SetFillAmount(float amount) {
    // Infinities and NaN become 0; a NaN would pass through clamp and fail both fill tests in
    // BuildMesh.
    m_fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void Image::BuildMesh(UiMesh& out) const {
    out.Clear();
    engine::Rect r = Rect().LocalRect();
    if (preserveAspect && sprite && sprite->Width() > 0 && sprite->Height() > 0 &&
        type != ImageType::Sliced && r.width > 0 && r.height > 0) {
        const float aspect =
            static_cast<float>(sprite->Width()) / static_cast<float>(sprite->Height());
        const Vector2 centre = r.Center();
        // A square picture in a 200 by 100 rectangle takes the first branch: 2 > 1, so the width
        // becomes 100 and x moves in by 50.
        if (r.width / r.height > aspect) {
            r.width = r.height * aspect;
        } else {
            r.height = r.width / aspect;
        }
        r.x = centre.x - r.width * 0.5f;
        r.y = centre.y - r.height * 0.5f;
    }
    const Vector2 min{r.x, r.y};
    const Vector2 max{r.XMax(), r.YMax()};
    if (type == ImageType::Sliced && sprite && sprite->Width() > 0 && sprite->Height() > 0) {
        const auto& b = sprite->border;  // left, bottom, right, top in pixels
        const float sw = static_cast<float>(sprite->Width());
        const float sh = static_cast<float>(sprite->Height());
        // Borders shrink together when the rectangle is smaller than both edges.
        const float fx = std::min(1.0f, r.width / std::max(b[0] + b[2], 1e-6f));
        // With borders of 20 and 20 in a width of 30, fx is 0.75: each border takes 15 and the
        // middle column is empty. Texture coordinates are not scaled, so the whole border still
        // shows, only smaller.
        const float fy = std::min(1.0f, r.height / std::max(b[1] + b[3], 1e-6f));
        const float xs[4] = {min.x, min.x + b[0] * fx, max.x - b[2] * fx, max.x};
        const float ys[4] = {min.y, min.y + b[1] * fy, max.y - b[3] * fy, max.y};
        const float us[4] = {0.0f, b[0] / sw, 1.0f - b[2] / sw, 1.0f};
        const float vs[4] = {0.0f, b[1] / sh, 1.0f - b[3] / sh, 1.0f};
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                if (xs[x + 1] - xs[x] <= 0.0f || ys[y + 1] - ys[y] <= 0.0f) {
                    continue;
                }
                out.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]},
                            {us[x + 1], vs[y + 1]});
            }
        }
        return;
    }
    // A sliced image without a usable sprite also ends here as one quad.
    if (type != ImageType::Filled || m_fillAmount >= 1.0f) {
        out.AddQuad(min, max, {0, 0}, {1, 1});
        return;
    }
    const float f = m_fillAmount;
    if (f <= 0.0f) {
        return;
    }
    const float w = r.width, h = r.height;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // Origin 1 fills from the right; any other value counts as 0. At f 0.25 and width 200
            // the quad covers the last 50 units, with u from 0.75 to 1.
            if (fillOrigin == 1) {
                out.AddQuad({max.x - w * f, min.y}, max, {1 - f, 0}, {1, 1});
            } else {
                out.AddQuad(min, {min.x + w * f, max.y}, {0, 0}, {f, 1});
            }
            return;
        case FillMethod::Vertical:
            if (fillOrigin == 1) {
                out.AddQuad({min.x, max.y - h * f}, max, {0, 1 - f}, {1, 1});
            } else {
                out.AddQuad(min, {max.x, min.y + h * f}, {0, 0}, {1, f});
            }
            return;
        case FillMethod::Radial90:
        case FillMethod::Radial180:
        case FillMethod::Radial360: {
            // Wraps any value into 0..3. A C++ remainder keeps the sign, hence the added 4: -1
            // becomes 3.
            const int origin = ((fillOrigin % 4) + 4) % 4;
            const float sign = fillClockwise ? -1.0f : 1.0f;
            const float pi = Mathf::kPi;
            Vector2 c = r.Center();
            float start = 0.0f;
            float span = 2.0f * pi;
            if (fillMethod == FillMethod::Radial90) {
                // Pivot on a corner; a clockwise sweep starts along the corner's
                // counter-clockwise edge, a counter-clockwise one along the other.
                const Vector2 corner[4] = {min, {min.x, max.y}, max, {max.x, min.y}};
                // At the lower-left corner the inside spans 0 to pi/2: clockwise starts at pi/2,
                // counter-clockwise at pi/2 - pi/2 = 0.
                const float ccwEdge[4] = {pi * 0.5f, 0.0f, -pi * 0.5f, pi};
                c = corner[origin];
                span = pi * 0.5f;
                start = fillClockwise ? ccwEdge[origin] : ccwEdge[origin] - span;
            } else if (fillMethod == FillMethod::Radial180) {
                const Vector2 edge[4] = {{c.x, min.y}, {min.x, c.y}, {c.x, max.y}, {max.x, c.y}};
                const float ccwEdge[4] = {pi, pi * 0.5f, 0.0f, -pi * 0.5f};
                c = edge[origin];
                span = pi;
                start = fillClockwise ? ccwEdge[origin] : ccwEdge[origin] - span;
            } else {
                // A full turn has no bounding edges, so both directions start at the same angle.
                const float dir[4] = {-pi * 0.5f, 0.0f, pi * 0.5f, pi};
                start = dir[origin];
            }
            Sweep(out, r, c, start, sign * span * f);
            return;
        }
    }
}

// The fill amount is registered with its setter, so values written through it are clamped as well.
void Image::Register(TypeRegistry& r) {
    r.Component<Image>("Image")
        .Inherit<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Property("fillAmount", &Image::FillAmount, &Image::SetFillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

}  // namespace engine
