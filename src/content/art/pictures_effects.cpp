#include "content/art/pictures_effects.h"

#include <cmath>
#include <vector>

namespace sk::content::art {

namespace {

constexpr float kTau = 6.2831853f;

// A fixed, lumpy outline: the radius wobbles with a few harmonics so that a puff is never a disc.
float lumpy(vec2 p, vec2 c, float r, float wobble, int seed) {
    const vec2 d = p - c;
    const float a = std::atan2(d.y, d.x);
    const float s = float(seed);
    const float k = 1.0f + wobble * (0.5f * std::sin(3.0f * a + 1.7f * s) + 0.3f * std::sin(5.0f * a + 0.9f * s) +
                                     0.2f * std::sin(8.0f * a + 2.3f * s));
    return (glm::length(d) - r * k) * 0.8f;  // not an exact distance: scaled to stay under one a pixel
}

// Fire: a white core melting into yellow and orange, soft all the way to a ragged edge. The
// particle's colour turns it from white-hot to red as it cools.
void draw_fire(Canvas& cv) {
    const vec2 s = cv.size(), c = s * 0.5f;
    // Everything stays inside a circle of 0.47 of the side: no square edge shows.
    const float r = 0.4f * s.x;
    cv.glow(steep([&](vec2 p) { return lumpy(p, c, 0.2f * s.x, 0.3f, 1); }), 0.16f * s.x, rgb(0xff8a20, 0.5f));
    cv.fill(steep([&](vec2 p) { return lumpy(p, c, 0.28f * s.x, 0.28f, 2); }),
            Radial{c, r, rgb(0xffd060, 0.9f), rgb(0xff6010, 0.0f)}, 0.12f * s.x);
    cv.fill(steep([&](vec2 p) { return lumpy(p, c + vec2(0.02f, -0.03f) * s.x, 0.17f * s.x, 0.25f, 3); }),
            Radial{c, 0.25f * s.x, rgb(0xffffff, 1.0f), rgb(0xffe080, 0.3f)}, 0.1f * s.x);
}

// Smoke: overlapping soft blobs, lighter on top, grey; tinted dark for a burning wreck.
void draw_smoke(Canvas& cv) {
    const vec2 s = cv.size();
    struct Blob {
        vec2 at;
        float r;
    };
    const std::vector<Blob> blobs = {{{0.5f, 0.55f}, 0.3f}, {{0.33f, 0.45f}, 0.2f}, {{0.66f, 0.42f}, 0.21f},
                                     {{0.45f, 0.33f}, 0.2f}, {{0.6f, 0.64f}, 0.18f}};
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        const vec2 c = blobs[i].at * s;
        const float r = blobs[i].r * s.x;
        cv.fill([&](vec2 p) { return sdf::circle(p, c, r); },
                Linear{c - vec2(0.0f, r), c + vec2(0.0f, r), rgb(0xf4f4f4, 0.55f), rgb(0xb8b8b8, 0.3f)}, 0.5f * r);
    }
}

// Spark: a hot point with a halo.
void draw_spark(Canvas& cv) {
    const vec2 s = cv.size(), c = s * 0.5f;
    cv.glow([&](vec2 p) { return sdf::circle(p, c, 0.06f * s.x); }, 0.26f * s.x, rgb(0xffc060, 0.8f));
    cv.fill([&](vec2 p) { return sdf::circle(p, c, 0.1f * s.x); }, rgb(0xffffff), 0.08f * s.x);
}

// Debris: a dark, jagged chunk of wreck with a lit edge.
void draw_debris(Canvas& cv) {
    const vec2 s = cv.size();
    std::vector<vec2> pts;
    const float radii[7] = {0.4f, 0.26f, 0.42f, 0.3f, 0.38f, 0.22f, 0.34f};
    for (int i = 0; i < 7; ++i) {
        const float a = kTau * float(i) / 7.0f;
        pts.push_back(s * 0.5f + vec2(std::cos(a), std::sin(a)) * radii[i] * s.x);
    }
    auto shape = [&](vec2 p) { return sdf::polygon(p, pts); };
    cv.fill(shape, Linear{vec2(0.0f), s, rgb(0x5a5048), rgb(0x1a1614)});
    cv.stroke(shape, 0.05f * s.x, rgb(0xff9a40, 0.7f));
}

// Spray: a ragged plume of white water, densest low in the middle.
void draw_spray(Canvas& cv) {
    const vec2 s = cv.size();
    for (int i = 0; i < 9; ++i) {
        const float a = kTau * float(i) / 9.0f;
        const vec2 c = s * vec2(0.5f + 0.22f * std::cos(a) * (i % 2 ? 0.6f : 1.0f), 0.55f + 0.2f * std::sin(a));
        const float r = (0.1f + 0.05f * float(i % 3)) * s.x;
        cv.fill([&](vec2 p) { return sdf::circle(p, c, r); }, rgb(0xffffff, 0.7f), 0.5f * r);
    }
    cv.fill([&](vec2 p) { return sdf::ellipse(p, s * vec2(0.5f, 0.6f), s * vec2(0.22f, 0.3f)); },
            Radial{s * vec2(0.5f, 0.6f), 0.3f * s.x, rgb(0xffffff, 0.95f), rgb(0xe0f0ff, 0.2f)}, 0.15f * s.x);
}

// Droplet: a small bead of water with a glint.
void draw_drop(Canvas& cv) {
    const vec2 s = cv.size(), c = s * 0.5f;
    cv.fill([&](vec2 p) { return sdf::circle(p, c, 0.32f * s.x); }, Radial{c, 0.34f * s.x, rgb(0xf4faff, 0.95f), rgb(0xa8d0f0, 0.7f)});
    cv.fill([&](vec2 p) { return sdf::circle(p, c - vec2(0.1f, 0.1f) * s.x, 0.08f * s.x); }, rgb(0xffffff));
}

// Ring: a foam ring with a soft inner side, lying on the water.
void draw_ring(Canvas& cv) {
    const vec2 s = cv.size(), c = s * 0.5f;
    cv.glow([&](vec2 p) { return sdf::ring(p, c, 0.4f * s.x, 0.015f * s.x); }, 0.08f * s.x, rgb(0xffffff, 0.6f));
    cv.fill([&](vec2 p) { return sdf::ring(p, c, 0.4f * s.x, 0.03f * s.x); }, rgb(0xffffff, 0.95f), 0.03f * s.x);
}

// Trail: a soft band across its width, the same all along: laid over a smoke line's ribbon it
// turns a flat strip into a puff of smoke seen from the side.
void draw_trail(Canvas& cv) {
    const vec2 s = cv.size();
    cv.fill([](vec2) { return -1.0f; }, [s](vec2 p) {
        const float v = std::fabs(p.y / s.y - 0.5f) * 2.0f;
        return rgb(0xffffff, std::clamp(1.0f - v * v, 0.0f, 1.0f) * (1.0f - 0.4f * v));
    });
}

}  // namespace

void add_effect_pictures(const EffectPictureAdder& add) {
    add("fx_fire", 128, 128, draw_fire);
    add("fx_smoke", 128, 128, draw_smoke);
    add("fx_spark", 64, 64, draw_spark);
    add("fx_debris", 64, 64, draw_debris);
    add("fx_spray", 128, 128, draw_spray);
    add("fx_drop", 32, 32, draw_drop);
    add("fx_ring", 128, 128, draw_ring);
    add("fx_trail", 8, 64, draw_trail);
}

}  // namespace sk::content::art
