// Seeded lattice noise shared by the terrain and the drawn textures. Integer hashing keeps every
// value a pure function of (position, seed), so a map or a texture regenerates bit for bit.
#pragma once
#include <cstdint>

namespace sk::content::noise {

// Well-mixed 32-bit hash of a lattice point and a seed.
std::uint32_t hash(int x, int y, std::uint32_t seed);
// Uniform value in [0, 1) from a hash.
inline float unit(std::uint32_t h) { return float(h >> 8) * (1.0f / 16777216.0f); }

// Gradient noise in about -1..1. With period > 0 the lattice wraps every `period` cells, so a
// texture sampled over exactly `period` cells tiles seamlessly.
float gradient(float x, float y, std::uint32_t seed, int period = 0);

// Fractal sum of gradient octaves, normalised to about -1..1. For tiling use an integer
// lacunarity (2) and a base period: each octave's period doubles with its frequency.
float fbm(float x, float y, std::uint32_t seed, int octaves, float gain = 0.5f, int period = 0);

// Ridged multifractal in 0..1: sharp crests where the underlying noise crosses zero, each
// octave weighted by the one before so that detail gathers on the ridges, as on real peaks.
float ridged(float x, float y, std::uint32_t seed, int octaves, float gain = 0.5f, int period = 0);

// Cellular (Worley) distance to the nearest feature point, in cell units (0 .. ~1).
float cellular(float x, float y, std::uint32_t seed, int period = 0);

// Distances to the nearest and the second nearest feature point: f2 - f1 is small along the
// borders between cells, which draws cracks, cobbles and crazed ice.
struct CellDistances {
    float f1 = 0.0f;
    float f2 = 0.0f;
};
CellDistances cellular2(float x, float y, std::uint32_t seed, int period = 0);

// A small deterministic generator for scattering (droplets, sparks, pebbles).
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint32_t next();
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

}  // namespace sk::content::noise
