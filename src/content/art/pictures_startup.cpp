// The launch picture: dusk over a mountain lake, two fighters climbing out of the valley with
// vapour trails behind them and the sun low between the peaks. The title is set over it by the
// launch scene in the game's own type, so the picture leaves the upper middle calm.
#include "content/art/pictures_startup.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "content/noise/terrain_noise.h"

namespace sk::content::art {

namespace {

namespace nz = noise;

vec2 rot(vec2 p, float a) {
    float c = std::cos(a), s = std::sin(a);
    return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}

// Height of a mountain range at x (0..1 across the picture) as a fraction of the picture's
// height from the top: a ridged crest line over a slow swell.
float ridge_line(float x, float base, float amplitude, float frequency, std::uint32_t seed) {
    float swell = 0.5f + 0.5f * nz::gradient(x * 1.3f, 0.5f, seed + 11u);
    float crest = nz::ridged(x * frequency, 3.7f, seed, 5);
    return base - amplitude * (0.35f * swell + 0.65f * crest);
}

void sky(Canvas& cv) {
    vec2 s = cv.size();
    cv.fill([](vec2) { return -1.0f; }, [&](vec2 p) {
        float t = p.y / s.y;
        vec4 top = rgb(0x0b1634), mid = rgb(0x3b2f6a), low = rgb(0xd8684a), horizon = rgb(0xffb45a);
        if (t < 0.35f) return mix(top, mid, t / 0.35f);
        if (t < 0.55f) return mix(mid, low, (t - 0.35f) / 0.2f);
        return mix(low, horizon, (t - 0.55f) / 0.1f);
    });
    // A few stars still out in the deep blue.
    nz::Rng rng(91);
    for (int i = 0; i < 70; ++i) {
        vec2 c(rng.range(0.0f, 1.0f) * s.x, rng.range(0.0f, 0.3f) * s.y);
        float r = rng.range(0.5f, 1.4f);
        float a = rng.range(0.3f, 0.9f) * (1.0f - c.y / (0.32f * s.y));
        cv.fill([&](vec2 p) { return sdf::circle(p, c, r); }, rgb(0xffffff, a));
    }
}

void sun(Canvas& cv, vec2 c, float r) {
    vec2 s = cv.size();
    cv.glow([&](vec2 p) { return sdf::circle(p, c, r); }, 0.35f * s.x, rgb(0xffc070, 0.45f));
    cv.glow([&](vec2 p) { return sdf::circle(p, c, r); }, 0.08f * s.x, rgb(0xfff0c0, 0.8f));
    cv.fill([&](vec2 p) { return sdf::circle(p, c, r); }, Linear{c - vec2(0, r), c + vec2(0, r), rgb(0xfffbe8), rgb(0xffd28a)});
}

// Long thin clouds lit from below by the low sun.
void cloud_bands(Canvas& cv) {
    vec2 s = cv.size();
    nz::Rng rng(17);
    for (int i = 0; i < 9; ++i) {
        float cy = rng.range(0.3f, 0.5f) * s.y, cx = rng.range(-0.1f, 1.1f) * s.x;
        float w = rng.range(0.12f, 0.3f) * s.x, h = rng.range(0.006f, 0.014f) * s.y;
        vec4 lit = mix(rgb(0xff9a6a, 0.75f), rgb(0xffd0a0, 0.85f), (cy / s.y - 0.3f) / 0.2f);
        cv.fill([&](vec2 p) { return sdf::ellipse(p, vec2(cx, cy), vec2(w, h)); },
                Linear{vec2(0, cy - h), vec2(0, cy + h), darken(lit, 0.35f), lit}, 3.0f);
    }
}

void mountains(Canvas& cv, float water) {
    vec2 s = cv.size();
    struct Range {
        float base, amplitude, frequency;
        std::uint32_t seed;
        vec4 top, bottom;
    };
    const Range ranges[] = {
        {0.63f, 0.22f, 2.4f, 301u, rgb(0x8a5a8a), rgb(0xb8707a)},  // far peaks in the haze
        {0.66f, 0.16f, 3.6f, 302u, rgb(0x4a3a6a), rgb(0x6a4a6a)},
        {0.69f, 0.12f, 5.0f, 303u, rgb(0x1e1e3a), rgb(0x2e2844)},  // the near shore, nearly black
    };
    // The crest depends on the column alone: worked out once per pixel column rather than for
    // every pixel of every pass (the noise is most of a first launch's picture time).
    std::vector<float> crest(std::size_t(cv.width()));
    for (const Range& r : ranges) {
        for (int x = 0; x < cv.width(); ++x)
            crest[std::size_t(x)] = ridge_line((float(x) + 0.5f) / s.x, r.base, r.amplitude, r.frequency, r.seed);
        auto ridge_at = [&](vec2 p) {
            const int col = int(p.x);
            if (col >= 0 && col < cv.width() && float(col) + 0.5f == p.x) return crest[std::size_t(col)];
            return ridge_line(p.x / s.x, r.base, r.amplitude, r.frequency, r.seed);
        };
        cv.fill(steep([&](vec2 p) {
            float top = ridge_at(p) * s.y;
            return sdf::intersect(top - p.y, p.y - water * s.y);
        }), Linear{vec2(0, (r.base - r.amplitude) * s.y), vec2(0, water * s.y), r.top, r.bottom}, 1.5f);
        // Sunlit snow on the crests facing the sun.
        cv.fill(steep([&](vec2 p) {
            float top = ridge_at(p) * s.y;
            float depth = p.y - top;
            float high = (r.base - r.amplitude * 0.62f) * s.y - p.y;  // only on the high parts
            return sdf::intersect(sdf::intersect(-depth, depth - 0.012f * s.y), -high);
        }), rgb(0xffd8c0, 0.5f), 2.0f);
    }
}

void lake(Canvas& cv, float water, vec2 sun_at) {
    vec2 s = cv.size();
    cv.fill([&](vec2 p) { return water * s.y - p.y; },
            Linear{vec2(0, water * s.y), vec2(0, s.y), rgb(0x3a2a48), rgb(0x0a0c1c)});
    // The sun's road on the water: short broken glints, wider toward the viewer.
    nz::Rng rng(5);
    for (int i = 0; i < 180; ++i) {
        float t = rng.unit();
        float y = (water + 0.005f + t * t * (1.0f - water)) * s.y;
        float spread = (0.02f + 0.16f * t) * s.x;
        float x = sun_at.x + rng.range(-1.0f, 1.0f) * spread * rng.unit();
        float len = (0.006f + 0.024f * t) * s.x, th = 0.5f + 1.1f * t;
        float a = 0.75f * (1.0f - std::fabs(x - sun_at.x) / (spread + 1.0f));
        cv.fill([&](vec2 p) { return sdf::segment(p, vec2(x - len, y), vec2(x + len, y), th); }, rgb(0xffc88a, a));
    }
    // A faint mirrored glow of the far peaks.
    cv.fill([&](vec2 p) { return sdf::intersect(water * s.y - p.y, p.y - (water + 0.05f) * s.y); },
            Linear{vec2(0, water * s.y), vec2(0, (water + 0.05f) * s.y), rgb(0xb8707a, 0.35f), rgb(0xb8707a, 0.0f)});
}

// A fighter seen from below and behind, climbing: swept wings, twin fins, a hot exhaust.
void fighter(Canvas& cv, vec2 c, float size, float angle, float alpha) {
    auto local = [&](vec2 p) { return rot(p - c, -angle) / size; };
    std::vector<vec2> body = {
        {0.0f, -1.0f}, {0.09f, -0.7f}, {0.11f, -0.2f}, {0.62f, 0.22f}, {0.64f, 0.36f}, {0.12f, 0.3f},
        {0.13f, 0.58f}, {0.34f, 0.8f}, {0.33f, 0.9f}, {0.06f, 0.86f}, {-0.06f, 0.86f}, {-0.33f, 0.9f},
        {-0.34f, 0.8f}, {-0.13f, 0.58f}, {-0.12f, 0.3f}, {-0.64f, 0.36f}, {-0.62f, 0.22f}, {-0.11f, -0.2f},
        {-0.09f, -0.7f},
    };
    auto shape = [&](vec2 p) { return sdf::polygon(local(p), body) * size; };
    cv.glow([&](vec2 p) { return sdf::circle(local(p), vec2(0.0f, 0.92f), 0.05f) * size; }, 0.35f * size,
            rgb(0xffa040, 0.8f * alpha));
    cv.fill(shape, Linear{c - vec2(0, size), c + vec2(0, size), rgb(0x2a2c3e, alpha), rgb(0x12121e, alpha)});
    // The low sun rims the outline.
    cv.stroke(shape, 0.025f * size, rgb(0xffc890, 0.35f * alpha));
    cv.fill([&](vec2 p) { return sdf::circle(local(p), vec2(0.0f, 0.9f), 0.05f) * size; }, rgb(0xfff0c0, alpha));
}

// A vapour trail: a soft ribbon that widens and fades behind the aircraft.
void trail(Canvas& cv, vec2 from, vec2 to, float width, float alpha) {
    const int pieces = 24;
    for (int i = 0; i < pieces; ++i) {
        float t0 = float(i) / float(pieces), t1 = float(i + 1) / float(pieces);
        vec2 a = from + (to - from) * t0, b = from + (to - from) * t1;
        float w = width * (0.25f + 0.75f * t0);
        float al = alpha * (1.0f - t0) * (1.0f - t0);
        cv.fill([&](vec2 p) { return sdf::segment(p, a, b, w); }, rgb(0xfff0e8, al), 2.0f + 4.0f * t0);
    }
}

void draw_splash(Canvas& cv) {
    vec2 s = cv.size();
    const float water = 0.7f;
    const vec2 sun_at = s * vec2(0.66f, 0.6f);
    sky(cv);
    sun(cv, sun_at, 0.045f * s.x);
    cloud_bands(cv);
    mountains(cv, water);
    lake(cv, water, sun_at);
    // The pair, climbing from the lower left toward the upper right, the wingman behind.
    const vec2 lead = s * vec2(0.3f, 0.6f), wing = s * vec2(0.2f, 0.73f);
    const float climb = 0.95f;  // radians from straight up, toward the right
    const vec2 back = rot(vec2(0.0f, 1.0f), climb);
    trail(cv, lead + back * (0.05f * s.x), lead + back * (0.55f * s.x), 0.006f * s.x, 0.55f);
    trail(cv, wing + back * (0.035f * s.x), wing + back * (0.45f * s.x), 0.0045f * s.x, 0.45f);
    fighter(cv, wing, 0.035f * s.x, climb, 0.95f);
    fighter(cv, lead, 0.05f * s.x, climb, 1.0f);
    // Darker corners hold the eye on the title and the pair.
    cv.tint([&](vec2 p) {
        float v = 1.0f - 0.5f * std::pow(glm::length((p / s - vec2(0.5f, 0.45f)) * vec2(1.1f, 1.5f)), 2.2f);
        return vec4(v, v, v, 1.0f);
    });
}

}  // namespace

void add_startup_pictures(const PictureAdder& add) {
    add("background_launch", 1024, 576, draw_splash);
    add("black_cover", 8, 8, [](Canvas& c) { c.fill([](vec2) { return -1.0f; }, rgb(0x000000)); });

}

}  // namespace sk::content::art
