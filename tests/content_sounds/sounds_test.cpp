#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <map>
#include <numbers>
#include <set>
#include <string>

#include "content/sounds/sounds.h"

namespace sk::content {
namespace {

// Every sound the game asks for, with the length it should have.
struct Expected {
    std::string_view name;
    double min_seconds, max_seconds;
    int channels;
};
constexpr Expected kExpected[] = {
    {"motor", 0.5, 4.0, 1},   {"rocket_launch", 0.5, 3.0, 1}, {"explosion", 1.5, 5.0, 1},
    {"splash", 0.5, 3.0, 1},  {"pickup", 0.2, 1.5, 1},        {"shield", 0.3, 3.0, 1},
    {"click", 0.01, 0.15, 1}, {"lock", 0.05, 0.6, 1},         {"warning", 0.1, 1.0, 1},
    {"music", 20.0, 30.0, 2}, {"victory", 1.0, 5.0, 1},       {"defeat", 1.0, 5.0, 1},
};

// All clips, made once for the whole suite: the music takes a moment.
const std::map<std::string, AudioClipPtr, std::less<>>& clips() {
    static const auto all = [] {
        std::map<std::string, AudioClipPtr, std::less<>> m;
        for (std::string_view name : sound_names()) m.emplace(std::string(name), make_sound(name));
        return m;
    }();
    return all;
}

std::vector<std::int16_t> channel(const AudioClip& clip, int c) {
    std::vector<std::int16_t> out;
    for (std::size_t i = std::size_t(c); i < clip.samples.size(); i += std::size_t(clip.channels)) out.push_back(clip.samples[i]);
    return out;
}

class EverySound : public testing::TestWithParam<Expected> {
protected:
    const AudioClip& clip() const {
        const auto it = clips().find(GetParam().name);
        EXPECT_NE(it, clips().end());
        EXPECT_TRUE(it->second);
        return *it->second;
    }
};

TEST_P(EverySound, HasItsShapeAndLength) {
    const AudioClip& c = clip();
    EXPECT_EQ(c.name, GetParam().name);
    EXPECT_EQ(c.sample_rate, kSoundRate);
    EXPECT_EQ(c.channels, GetParam().channels);
    ASSERT_FALSE(c.samples.empty());
    EXPECT_EQ(c.samples.size() % std::size_t(c.channels), 0u);
    EXPECT_GE(c.seconds(), GetParam().min_seconds);
    EXPECT_LE(c.seconds(), GetParam().max_seconds);
}

TEST_P(EverySound, IsLoudButNeverClips) {
    const AudioClip& c = clip();
    int peak = 0, run = 0, longest = 0;
    for (std::int16_t s : c.samples) {
        const int a = std::abs(int(s));
        peak = std::max(peak, a);
        run = a >= 32000 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(peak, 32767);
    EXPECT_LT(longest, 2) << "flat-topped samples: the sound was clipped";
    EXPECT_GT(peak, 32767 / 3) << "not normalised";
}

// A looping sound's last sample must lead into its first like any two neighbours do; a
// one-shot must start and end on silence. Either fault is a click.
TEST_P(EverySound, HasNoClickAtItsEnds) {
    const AudioClip& c = clip();
    for (int ch = 0; ch < c.channels; ++ch) {
        SCOPED_TRACE(testing::Message() << "channel " << ch);
        const std::vector<std::int16_t> s = channel(c, ch);
        ASSERT_GT(s.size(), 2u);
        if (sound_loops(GetParam().name)) {
            std::vector<int> steps;
            for (std::size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
            std::sort(steps.begin(), steps.end());
            const int typical = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::abs(s.front() - s.back()), typical);
            // Also the trend: the seam's slope should match its neighbours' slopes.
            const int predicted = 2 * s[s.size() - 1] - s[s.size() - 2];
            EXPECT_LE(std::abs(s.front() - predicted), 2 * typical);
        } else {
            EXPECT_LE(std::abs(s.front()), 64);
            EXPECT_LE(std::abs(s.back()), 64);
        }
    }
}

TEST_P(EverySound, IsTheSameEveryTime) {
    const AudioClipPtr again = make_sound(GetParam().name);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->samples == clip().samples);
}

INSTANTIATE_TEST_SUITE_P(Sounds, EverySound, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<Expected>& p) { return std::string(p.param.name); });

TEST(SoundCatalogue, ListsExactlyTheGamesSoundsAndWhichOnesLoop) {
    std::set<std::string_view> names(sound_names().begin(), sound_names().end());
    EXPECT_EQ(names.size(), sound_names().size()) << "a name is listed twice";
    std::set<std::string_view> expected;
    for (const Expected& e : kExpected) expected.insert(e.name);
    EXPECT_EQ(names, expected);
    for (std::string_view name : sound_names()) EXPECT_EQ(sound_loops(name), name == "motor" || name == "music") << name;
}

TEST(SoundCatalogue, UnknownNamesGiveNothing) {
    using namespace std::string_view_literals;
    for (std::string_view name : {""sv, "Motor"sv, "motor "sv, "nope"sv, "music\0x"sv}) {
        EXPECT_FALSE(make_sound(name)) << name;
        EXPECT_FALSE(cached_sound(name)) << name;
        EXPECT_FALSE(sound_loops(name)) << name;
    }
}

TEST(SoundCatalogue, CachedSoundIsMadeOnceAndShared) {
    const AudioClipPtr a = cached_sound("click");
    const AudioClipPtr b = cached_sound(std::string("cli") + "ck");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->pcm() == clips().at("click")->samples);
}

// The motor is pitched with the plane's speed, so it must have a clear pitch of its own (an
// engine's firing rate) and keep its energy low, or pitched up it would turn into a hiss.
TEST(Motor, IsALowDroneWithAClearPitch) {
    const AudioClip& motor = *clips().at("motor");
    std::vector<double> x(motor.samples.begin(), motor.samples.end());
    const std::size_t n = x.size();
    auto correlation = [&](std::size_t lag) {
        double xy = 0.0, xx = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            xy += x[i] * x[(i + lag) % n];
            xx += x[i] * x[i];
        }
        return xy / xx;
    };
    double best = 0.0;
    for (std::size_t lag = kSoundRate / 120; lag <= kSoundRate / 30; ++lag) best = std::max(best, correlation(lag));
    EXPECT_GT(best, 0.5) << "no clear firing rate between 30 and 120 Hz";

    // Share of the energy below 1 kHz, from a plain DFT of a few windows.
    constexpr std::size_t kWindow = 2048;
    double low = 0.0, total = 0.0;
    for (std::size_t start = 0; start + kWindow <= n; start += n / 4) {
        for (std::size_t k = 1; k < kWindow / 2; ++k) {
            std::complex<double> sum = 0.0;
            for (std::size_t i = 0; i < kWindow; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / kWindow);
                sum += hann * x[start + i] * std::polar(1.0, -2.0 * std::numbers::pi * double(k * i) / kWindow);
            }
            const double power = std::norm(sum);
            total += power;
            if (double(k) * kSoundRate / kWindow < 1000.0) low += power;
        }
    }
    EXPECT_GT(low / total, 0.8);
}

// Music that drops out for a moment sounds broken; every half second of the loop has sound,
// and the two channels are not copies of each other.
TEST(Music, PlaysThroughoutInStereo) {
    const AudioClip& music = *clips().at("music");
    const std::vector<std::int16_t> left = channel(music, 0), right = channel(music, 1);
    const std::size_t window = kSoundRate / 2;
    for (std::size_t start = 0; start + window <= left.size(); start += window) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + window; ++i) sum += double(left[i]) * left[i] + double(right[i]) * right[i];
        EXPECT_GT(std::sqrt(sum / (2.0 * window)), 1000.0) << "quiet at " << double(start) / kSoundRate << " s";
    }
    EXPECT_FALSE(left == right);
}

}  // namespace
}  // namespace sk::content
