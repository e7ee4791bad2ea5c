// The game's one random source: seedable, so a test replays a match exactly.
#pragma once
#include <cstdint>

namespace sk {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // Uniform integer in [0, n); 0 when n <= 0.
    int range(int n);
    // Uniform integer in [lo, hi).
    int range(int lo, int hi) { return hi > lo ? lo + range(hi - lo) : lo; }
    // Uniform float in [lo, hi], both bounds reachable.
    float range(float lo, float hi);
    // Uniform in [0, 1].
    float value() { return range(0.0f, 1.0f); }
    std::uint64_t next_u64();

private:
    std::uint64_t seed_ = 1;
    std::uint64_t s_[4]{};
};

}  // namespace sk
