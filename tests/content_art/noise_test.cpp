// The noise under every map and layer: a pure function of position and seed, periodic exactly
// when asked (which is what lets the layers tile), and free of the lattice's square grid when not.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "content/noise/terrain_noise.h"

namespace sk::content::noise {
namespace {

struct Field {
    const char* name;
    std::function<float(float, float, std::uint32_t, int)> at;  // (x, y, seed, period)
    float lo, hi;                                               // range the values stay in
};

const Field kFields[] = {
    {"Gradient", [](float x, float y, std::uint32_t s, int p) { return gradient(x, y, s, p); }, -1.01f, 1.01f},
    {"Fbm", [](float x, float y, std::uint32_t s, int p) { return fbm(x, y, s, 5, 0.5f, p); }, -1.01f, 1.01f},
    {"Ridged", [](float x, float y, std::uint32_t s, int p) { return ridged(x, y, s, 5, 0.5f, p); }, 0.0f, 1.0f},
    {"Cellular", [](float x, float y, std::uint32_t s, int p) { return cellular(x, y, s, p); }, 0.0f, 1.5f},
    {"CellBorders", [](float x, float y, std::uint32_t s, int p) {
         CellDistances d = cellular2(x, y, s, p);
         return d.f2 - d.f1;
     }, 0.0f, 1.5f},
};

class EveryField : public testing::TestWithParam<Field> {};

TEST_P(EveryField, IsPureStaysInRangeAndDependsOnTheSeed) {
    const Field& f = GetParam();
    Rng rng(7);
    int differ = 0;
    for (int i = 0; i < 500; ++i) {
        float x = rng.range(-50.0f, 50.0f), y = rng.range(-50.0f, 50.0f);
        float v = f.at(x, y, 11u, 0);
        ASSERT_TRUE(std::isfinite(v));
        EXPECT_GE(v, f.lo);
        EXPECT_LE(v, f.hi);
        EXPECT_EQ(v, f.at(x, y, 11u, 0));
        differ += std::fabs(v - f.at(x, y, 12u, 0)) > 1e-3f;
    }
    EXPECT_GT(differ, 400) << "another seed gives another field";
}

// With a period the field repeats exactly, in both directions and for every octave.
TEST_P(EveryField, RepeatsExactlyOverItsPeriod) {
    const Field& f = GetParam();
    Rng rng(9);
    for (int period : {2, 5, 16}) {
        for (int i = 0; i < 200; ++i) {
            float x = rng.range(0.0f, float(period)), y = rng.range(0.0f, float(period));
            float v = f.at(x, y, 3u, period);
            EXPECT_NEAR(f.at(x + float(period), y, 3u, period), v, 1e-4f) << "period " << period;
            EXPECT_NEAR(f.at(x, y + float(period), 3u, period), v, 1e-4f) << "period " << period;
            EXPECT_NEAR(f.at(x - float(period), y - float(period), 3u, period), v, 1e-4f) << "period " << period;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Noise, EveryField, testing::ValuesIn(kFields),
                         [](const testing::TestParamInfo<Field>& p) { return std::string(p.param.name); });

// Gradient noise is zero on every lattice point, so unturned ridged octaves put a crest through
// each one and mountains line up on a square grid. Free-running noise must look the same on the
// lattice as anywhere else.
TEST(FreeNoise, ShowsNoLatticeGrid) {
    double on_lattice = 0.0, anywhere = 0.0;
    Rng rng(5);
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        int ix = int(rng.next() % 200u) - 100, iy = int(rng.next() % 200u) - 100;
        on_lattice += ridged(float(ix), float(iy), 21u, 6);
        anywhere += ridged(rng.range(-100.0f, 100.0f), rng.range(-100.0f, 100.0f), 21u, 6);
    }
    EXPECT_NEAR(on_lattice / n, anywhere / n, 0.03);
    double fbm_abs = 0.0;
    for (int i = 0; i < n; ++i) fbm_abs += std::fabs(fbm(float(i % 63), float(i / 63), 22u, 5));
    EXPECT_GT(fbm_abs / n, 0.05) << "fbm is not pinned to zero on the lattice";
}

TEST(Rng, IsDeterministicAndFillsTheUnitRange) {
    Rng a(42), b(42), c(43);
    double sum = 0.0;
    int same_as_other_seed = 0;
    for (int i = 0; i < 10000; ++i) {
        float u = a.unit();
        ASSERT_EQ(u, b.unit());
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        sum += u;
        same_as_other_seed += u == c.unit();
    }
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.02);
    EXPECT_LT(same_as_other_seed, 5);
}

}  // namespace
}  // namespace sk::content::noise
