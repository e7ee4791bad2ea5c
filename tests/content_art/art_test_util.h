// Shared by the art tests: a fixture that keeps the disk cache out of the way, and small
// measurements on pictures and height fields.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/art/art.h"

namespace sk::content::test {

// Generation tests run with the cache off, so that what they check is what the generators
// make now and not a file some earlier build left in the user's cache folder.
class NoCache : public testing::Test {
protected:
    void SetUp() override { set_cache_enabled(false); }
    void TearDown() override { set_cache_enabled(true); }
};

inline const char* map_name(int index) {
    static const char* const names[kMapCount] = {"Wyoming", "Loch", "Uvac", "Siberia"};
    return names[index];
}

inline float quantile(std::vector<float> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::size_t(q * double(v.size() - 1))];
}

// Samples of the play area: the field without the walls of hills along its edges.
inline std::vector<float> interior(const Heightfield& hf) {
    std::vector<float> out;
    const int n = hf.resolution;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // World units from the map's centre, which is the field's middle.
            const float wx = float(x) * hf.spacing() - 0.5f * hf.size, wz = float(z) * hf.spacing() - 0.5f * hf.size;
            if (std::fabs(wx) < kPlayHalf && std::fabs(wz) < kPlayHalf) out.push_back(hf.sample(x, z));
        }
    return out;
}

inline bool water_blue(glm::vec4 c) { return c.b > c.r + 0.1f && c.b >= c.g; }
inline bool white_ish(glm::vec4 c) {
    float lo = std::min({c.r, c.g, c.b}), hi = std::max({c.r, c.g, c.b});
    return lo > 0.7f && hi - lo < 0.15f;
}
inline bool green(glm::vec4 c) { return c.g > c.r + 0.05f && c.g > c.b + 0.05f; }

}  // namespace sk::content::test
