#include "content/noise/terrain_noise.h"

#include <algorithm>
#include <cmath>

namespace sk::content::noise {

namespace {

// Sixteen unit gradient directions; a table avoids trigonometry in the inner loop.
constexpr float kGrad[16][2] = {
    {1.0f, 0.0f},        {0.92388f, 0.38268f},  {0.70711f, 0.70711f},  {0.38268f, 0.92388f},
    {0.0f, 1.0f},        {-0.38268f, 0.92388f}, {-0.70711f, 0.70711f}, {-0.92388f, 0.38268f},
    {-1.0f, 0.0f},       {-0.92388f, -0.38268f}, {-0.70711f, -0.70711f}, {-0.38268f, -0.92388f},
    {0.0f, -1.0f},       {0.38268f, -0.92388f}, {0.70711f, -0.70711f},  {0.92388f, -0.38268f},
};

inline int wrap(int v, int period) {
    if (period <= 0) return v;
    int m = v % period;
    return m < 0 ? m + period : m;
}

// Free-running (period 0) octaves are turned by an irrational-looking angle and shifted, so the
// lattice of one octave never lines up with the next, nor with the map's axes: gradient noise is
// zero on every lattice point, and unturned ridged octaves draw their crests on a square grid.
// Tiling octaves keep the plain lattice, which their wrap needs.
constexpr float kTurnC = 0.8f, kTurnS = 0.6f;
inline void turn(float& x, float& y, int octave) {
    float nx = kTurnC * x - kTurnS * y, ny = kTurnS * x + kTurnC * y;
    x = nx + 17.31f + 3.7f * float(octave);
    y = ny - 9.17f + 5.3f * float(octave);
}

inline float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

inline float corner(int ix, int iy, float dx, float dy, std::uint32_t seed) {
    const float* g = kGrad[hash(ix, iy, seed) & 15u];
    return g[0] * dx + g[1] * dy;
}

}  // namespace

std::uint32_t hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float gradient(float x, float y, std::uint32_t seed, int period) {
    float fx = std::floor(x), fy = std::floor(y);
    int x0 = int(fx), y0 = int(fy);
    float dx = x - fx, dy = y - fy;
    int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    float n00 = corner(xa, ya, dx, dy, seed);
    float n10 = corner(xb, ya, dx - 1.0f, dy, seed);
    float n01 = corner(xa, yb, dx, dy - 1.0f, seed);
    float n11 = corner(xb, yb, dx - 1.0f, dy - 1.0f, seed);
    float u = fade(dx), v = fade(dy);
    float a = n00 + (n10 - n00) * u;
    float b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 1.41421f;
}

float fbm(float x, float y, std::uint32_t seed, int octaves, float gain, int period) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, f = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        int p = period > 0 ? period << o : 0;
        float px = x * f, py = y * f;
        if (p == 0) turn(px, py, o);
        sum += amp * gradient(px, py, seed + std::uint32_t(o) * 1013u, p);
        norm += amp;
        amp *= gain;
        f *= 2.0f;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

float ridged(float x, float y, std::uint32_t seed, int octaves, float gain, int period) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f, f = 1.0f, weight = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        int p = period > 0 ? period << o : 0;
        float px = x * f, py = y * f;
        if (p == 0) turn(px, py, o);
        float n = 1.0f - std::fabs(gradient(px, py, seed + std::uint32_t(o) * 7919u, p));
        n *= n;
        n *= weight;
        weight = std::clamp(n * 1.6f, 0.0f, 1.0f);
        sum += amp * n;
        norm += amp;
        amp *= gain;
        f *= 2.0f;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

CellDistances cellular2(float x, float y, std::uint32_t seed, int period) {
    float fx = std::floor(x), fy = std::floor(y);
    int x0 = int(fx), y0 = int(fy);
    float best = 8.0f, second = 8.0f;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            // The feature point comes from the wrapped cell but sits in the unwrapped one, so a
            // tiling texture sees the same points on both sides of its edge.
            std::uint32_t h = hash(wrap(x0 + i, period), wrap(y0 + j, period), seed);
            float px = float(x0 + i) + unit(h);
            float py = float(y0 + j) + unit(h * 0x9E3779B1u + 0x7F4A7C15u);
            float d = (px - x) * (px - x) + (py - y) * (py - y);
            if (d < best) {
                second = best;
                best = d;
            } else if (d < second) {
                second = d;
            }
        }
    return {std::sqrt(best), std::sqrt(second)};
}

float cellular(float x, float y, std::uint32_t seed, int period) { return cellular2(x, y, seed, period).f1; }

std::uint32_t Rng::next() {
    // splitmix64: tiny, fast and identical everywhere.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z >> 32);
}

}  // namespace sk::content::noise
