// Anti-aliased drawing for pictures made in code. Shapes are signed distance functions in pixel
// units (negative inside); a shape's coverage at a pixel is how far its edge lies from the pixel
// centre, so every edge is smooth without supersampling, and outlines, glows and soft shadows
// are the same shape with a different mapping from distance to opacity.
#pragma once
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/image.h"

namespace sk::content::art {

using glm::vec2;
using glm::vec4;

inline vec4 rgb(int hex, float alpha = 1.0f) {
    return vec4(float((hex >> 16) & 255) / 255.0f, float((hex >> 8) & 255) / 255.0f, float(hex & 255) / 255.0f,
                alpha);
}
inline vec4 with_alpha(vec4 c, float a) { return vec4(c.r, c.g, c.b, a); }
inline vec4 mix(vec4 a, vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
inline vec4 lighten(vec4 c, float t) { return vec4(glm::vec3(c) + (glm::vec3(1.0f) - glm::vec3(c)) * t, c.a); }
inline vec4 darken(vec4 c, float t) { return vec4(glm::vec3(c) * (1.0f - t), c.a); }
inline float smooth01(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Signed distances, in pixels.
namespace sdf {
inline float circle(vec2 p, vec2 c, float r) { return glm::length(p - c) - r; }
inline float ring(vec2 p, vec2 c, float r, float half_width) { return std::fabs(glm::length(p - c) - r) - half_width; }
// Rectangle centred at c with half extents h and corner radius r.
inline float box(vec2 p, vec2 c, vec2 h, float r = 0.0f) {
    vec2 q = glm::abs(p - c) - h + vec2(r);
    return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
// Capsule: a segment from a to b thickened by r.
inline float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// Ellipse, approximate but well behaved near its edge (where coverage is decided).
inline float ellipse(vec2 p, vec2 c, vec2 radii) {
    vec2 q = p - c;
    float k0 = glm::length(q / radii);
    float k1 = glm::length(q / (radii * radii));
    if (k1 < 1e-6f) return -std::min(radii.x, radii.y);
    return k0 * (k0 - 1.0f) / k1;
}
// Simple polygon (any winding, convex or not).
float polygon(vec2 p, const std::vector<vec2>& pts);
inline float unite(float a, float b) { return std::min(a, b); }
inline float subtract(float a, float b) { return std::max(a, -b); }
inline float intersect(float a, float b) { return std::max(a, b); }
// Smooth union with blend radius k, for organic joins (hands, faces, leaves).
inline float blend(float a, float b, float k) {
    float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
    return b + (a - b) * h - k * h * (1.0f - h);
}
}  // namespace sdf

// Paints: colour (straight alpha) as a function of the pixel position.
struct Solid {
    vec4 c;
    vec4 operator()(vec2) const { return c; }
};
struct Linear {
    vec2 a, b;
    vec4 c0, c1;
    vec4 operator()(vec2 p) const {
        vec2 d = b - a;
        return mix(c0, c1, glm::dot(p - a, d) / std::max(glm::dot(d, d), 1e-6f));
    }
};
struct Radial {
    vec2 c;
    float r;
    vec4 c0, c1;
    vec4 operator()(vec2 p) const { return mix(c0, c1, glm::length(p - c) / r); }
};

// A float canvas, row 0 at the TOP (as pictures are designed); to_image flips it into the
// engine's bottom-row-first layout. Pixels are stored premultiplied so that layering is plain
// "over" compositing.
// Shapes are distances: they change by at most one unit per pixel moved (and so do their min,
// max, abs, offsets and smooth blends), which lets the canvas skip tiles far from a shape
// without evaluating every pixel there. A shape that is not a distance (stripes or rays drawn
// by scaling a pattern, step functions, angles) must be wrapped in steep(), which turns the
// skipping off for it; the art tests draw every picture with skipping on and off and insist
// on the same bytes.
template <class S>
struct Steep {
    S shape;
    float operator()(vec2 p) const { return shape(p); }
};
template <class S>
Steep<S> steep(S shape) { return Steep<S>{shape}; }
template <class S>
struct is_steep : std::false_type {};
template <class S>
struct is_steep<Steep<S>> : std::true_type {};
// `made` from `from`: steep if `from` is.
template <class From, class Made>
auto like(const From&, Made made) {
    if constexpr (is_steep<From>::value) return steep(made); else return made;
}

// On by default; the tests turn it off to compare.
void set_tile_culling(bool on);
bool tile_culling();

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, vec4(0.0f)) {}
    int width() const { return w_; }
    int height() const { return h_; }
    vec2 size() const { return vec2(float(w_), float(h_)); }

    // Composite `paint` where `shape` covers; `feather` widens the edge ramp (1 = crisp AA).
    template <class Shape, class Paint>
    void fill(Shape shape, Paint paint, float feather = 1.0f) {
        // Covered where d < feather / 2.
        for_near(shape, 0.5f * feather, [&](int x, int y, vec2 p, float d) {
            float cov = std::clamp(0.5f - d / feather, 0.0f, 1.0f);
            if (cov > 0.0f) blend_px(x, y, paint(p), cov);
        });
    }
    template <class Shape>
    void fill(Shape shape, vec4 colour, float feather = 1.0f) {
        fill(shape, Solid{colour}, feather);
    }
    // An outline of the given width centred on the shape's edge.
    template <class Shape, class Paint>
    void stroke(Shape shape, float width, Paint paint, float feather = 1.0f) {
        fill(like(shape, [&](vec2 p) { return std::fabs(shape(p)) - width * 0.5f; }), paint, feather);
    }
    template <class Shape>
    void stroke(Shape shape, float width, vec4 colour, float feather = 1.0f) {
        stroke(shape, width, Solid{colour}, feather);
    }
    // A halo fading out over `radius` pixels around the shape (and filling it).
    template <class Shape>
    void glow(Shape shape, float radius, vec4 colour) {
        // exp(-2.5 (d/r)^2) drops under the 0.004 cut-off beyond d = 1.49 r.
        for_near(shape, 1.5f * radius, [&](int x, int y, vec2, float dist) {
            float d = std::max(dist, 0.0f) / radius;
            float cov = std::exp(-d * d * 2.5f);
            if (cov > 0.004f) blend_px(x, y, colour, cov);
        });
    }
    // A soft drop shadow: the shape moved by `offset` and blurred over `blur` pixels.
    template <class Shape>
    void shadow(Shape shape, vec2 offset, float blur, vec4 colour) {
        fill(like(shape, [&](vec2 p) { return shape(p - offset) + blur * 0.5f; }), colour, blur);
    }
    // Multiply the colour of everything already drawn by a paint (shading, vignettes).
    template <class Paint>
    void tint(Paint paint) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                vec4 m = paint(vec2(float(x) + 0.5f, float(y) + 0.5f));
                vec4& d = px_[idx(x, y)];
                d = vec4(d.r * m.r, d.g * m.g, d.b * m.b, d.a);
            }
    }

    void blend_px(int x, int y, vec4 c, float cov) {
        float a = std::clamp(c.a * cov, 0.0f, 1.0f);
        vec4& d = px_[idx(x, y)];
        d = vec4(c.r * a, c.g * a, c.b * a, a) + d * (1.0f - a);
    }
    vec4 premultiplied(int x, int y) const { return px_[idx(x, y)]; }

    Image to_image() const;

private:
    // Calls f(x, y, centre, distance) for every pixel whose distance may be under `reach`.
    // Every shape here changes by at most one unit per pixel moved (distances, and their
    // min, max, abs, offsets and smooth blends), so a tile whose centre lies further than
    // `reach` plus the tile's half diagonal holds no such pixel and is skipped whole: most of
    // a picture is far from any one shape, and this spares evaluating it there.
    template <class Shape, class F>
    void for_near(const Shape& shape, float reach, F f) {
        constexpr int kTile = 8;
        const float half_diagonal = 0.70711f * float(kTile);
        const bool cull = !is_steep<Shape>::value && tile_culling();
        for (int ty = 0; ty < h_; ty += kTile)
            for (int tx = 0; tx < w_; tx += kTile) {
                int x1 = std::min(tx + kTile, w_), y1 = std::min(ty + kTile, h_);
                vec2 c(0.5f * float(tx + x1), 0.5f * float(ty + y1));
                if (cull && shape(c) > reach + half_diagonal + 0.5f) continue;
                for (int y = ty; y < y1; ++y)
                    for (int x = tx; x < x1; ++x) {
                        vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                        f(x, y, p, shape(p));
                    }
            }
    }

    std::size_t idx(int x, int y) const { return static_cast<std::size_t>(y) * w_ + x; }
    int w_, h_;
    std::vector<vec4> px_;
};

}  // namespace sk::content::art
