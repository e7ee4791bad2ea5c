/*
 * Turns one 64-bit seed into a repeatable stream of numbers: the seed is expanded into four words
 * of state and each draw advances them, so results repeat only when the calls also come in the
 * same order.
 */
#include "platform/core/random.h"

namespace sk {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(std::uint64_t seed) {
    seed_ = seed;
    std::uint64_t x = seed;
    // Even seed 0 gives a state that is not all zero, which the generator could never leave.
    for (auto& s : s_) s = splitmix(x);
}

std::uint64_t Random::next_u64() {  // xoshiro256**
    std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int n) {
    // No draw is spent here, so the stream does not advance.
    if (n <= 0) return 0;
    // Lemire's multiply-shift: unbiased enough for games, never returns n.
    std::uint64_t r = next_u64() >> 32;
    // With r = 2^31 and n = 10 this gives 5.
    return static_cast<int>((r * static_cast<std::uint64_t>(n)) >> 32);
}

float Random::range(float lo, float hi) {
    // 24 random bits over [0, 2^24 - 1] / (2^24 - 1) reaches both ends exactly.
    std::uint64_t r = next_u64() >> 40;
    float t = static_cast<float>(r) / 16777215.0f;
    return lo + (hi - lo) * t;
}

}  // namespace sk
