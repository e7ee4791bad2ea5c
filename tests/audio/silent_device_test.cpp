/*
 * Checks an audio device that plays nothing but still keeps the books on its voices, so results
 * are read from playing() and state() instead of from a mix. A voice is created, given a clip and
 * started; time then passes through update(), which moves the position on by the seconds given
 * times the pitch until the clip ends or loops. Each test makes its own devices, so ids, pause and
 * volumes do not carry over from one test to another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "audio_test_util.h"
#include "platform/audio/audio_device.h"

namespace sk {
namespace {

using test::sine_clip;

TEST(SilentDevice, NonLoopingVoiceEndsAfterClipDurationOverPitch) {
    struct Case {
        float pitch;
        bool loop;
        double run_seconds;
        bool still_playing;
    };
    // A one-second clip.
    const Case cases[] = {
        {1.0f, false, 0.9, true}, {1.0f, false, 1.1, false}, {2.0f, false, 0.45, true},
        {2.0f, false, 0.55, false}, {0.5f, false, 1.9, true}, {0.5f, false, 2.1, false},
        {1.0f, true, 5.3, true},   {2.5f, true, 9.0, true},
    };
    // The clip lasts 1 s divided by the pitch: at pitch 2 that is 0.5 s, so after 0.45 s the voice
    // still plays and after 0.55 s it does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop << " t " << c.run_seconds);
        SilentDevice dev;
        const VoiceId v = dev.create_voice();
        dev.set_clip(v, sine_clip(440, 1.0));
        dev.set_loop(v, c.loop);
        dev.set_pitch(v, c.pitch);
        dev.play(v);
        // Subtracting 1e-9 keeps rounding in the running sum of 0.05 steps from adding one update
        // too many; 0.9 s takes 18 of them.
        for (double t = 0.0; t < c.run_seconds - 1e-9; t += 0.05) dev.update(0.05);
        EXPECT_EQ(dev.playing(v), c.still_playing);
        if (c.loop) {
            // A looping position wraps within the clip: at pitch 2.5, nine seconds run through
            // 22.5 s of a one-second clip.
            EXPECT_LT(dev.state(v)->position, 1.0);
        }
    }
}

TEST(SilentDevice, PauseFreezesTimeAndPlayRestarts) {
    SilentDevice dev;
    const VoiceId v = dev.create_voice();
    dev.set_clip(v, sine_clip(440, 1.0));
    dev.play(v);
    dev.update(0.6);
    dev.set_paused_all(true);
    dev.update(10.0);
    EXPECT_TRUE(dev.playing(v));
    EXPECT_NEAR(dev.state(v)->position, 0.6, 1e-9);
    dev.set_paused_all(false);
    dev.update(0.3);
    EXPECT_TRUE(dev.playing(v));
    dev.play(v);  // from the start again
    EXPECT_EQ(dev.state(v)->position, 0.0);
    // 0.9 s fits only if counting began again at 0; going on from the 0.9 s played earlier would
    // have passed the end.
    dev.update(0.9);
    EXPECT_TRUE(dev.playing(v));
    dev.update(0.2);
    EXPECT_FALSE(dev.playing(v));
}

TEST(SilentDevice, VoiceWithoutSoundDoesNotStartAndNewClipStops) {
    SilentDevice dev;
    const VoiceId v = dev.create_voice();
    dev.play(v);
    EXPECT_FALSE(dev.playing(v));
    dev.set_clip(v, std::make_shared<AudioClip>());
    dev.play(v);
    EXPECT_FALSE(dev.playing(v));
    dev.set_clip(v, sine_clip(440, 1.0));
    dev.play(v);
    EXPECT_TRUE(dev.playing(v));
    dev.set_clip(v, sine_clip(220, 1.0));
    EXPECT_FALSE(dev.playing(v));
}

TEST(SilentDevice, ValuesAreClampedAndNonFiniteIgnored) {
    SilentDevice dev;
    const VoiceId v = dev.create_voice();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    dev.set_volume(v, 0.4f);
    dev.set_volume(v, nan);
    EXPECT_FLOAT_EQ(dev.state(v)->volume, 0.4f);
    dev.set_volume(v, 7.0f);
    EXPECT_FLOAT_EQ(dev.state(v)->volume, 1.0f);
    dev.set_volume(v, -1.0f);
    EXPECT_FLOAT_EQ(dev.state(v)->volume, 0.0f);
    dev.set_pitch(v, 1.5f);
    dev.set_pitch(v, inf);
    EXPECT_FLOAT_EQ(dev.state(v)->pitch, 1.5f);
    dev.set_pitch(v, 0.0f);
    EXPECT_FLOAT_EQ(dev.state(v)->pitch, AudioDevice::kMinPitch);
    dev.set_pitch(v, 100.0f);
    EXPECT_FLOAT_EQ(dev.state(v)->pitch, AudioDevice::kMaxPitch);
    // The NaN leaves the master volume at its starting value of 1.
    dev.set_master_volume(nan);
    EXPECT_FLOAT_EQ(dev.master_volume(), 1.0f);
    dev.set_master_volume(0.25f);
    EXPECT_FLOAT_EQ(dev.master_volume(), 0.25f);
    dev.update(std::numeric_limits<double>::quiet_NaN());
    dev.update(-1.0);
}

TEST(SilentDevice, IdsAreNeverReused) {
    SilentDevice dev;
    const VoiceId a = dev.create_voice();
    dev.set_clip(a, sine_clip(440, 1.0));
    dev.play(a);
    dev.destroy_voice(a);
    const VoiceId b = dev.create_voice();
    EXPECT_NE(a, b);
    EXPECT_NE(b, kNoVoice);
    EXPECT_FALSE(dev.playing(a));
    EXPECT_FALSE(dev.state(a).has_value());
    dev.play(a);  // the stale id must not reach the new voice
    EXPECT_FALSE(dev.playing(b));
}

// Any call with any id in any order: never crashes, unknown ids never play, and a playing
// voice always has a clip to play.
TEST(SilentDevice, SurvivesRandomCallsWithAnyIds) {
    SilentDevice dev;
    std::mt19937 rng(1234);
    // Ids stay in this list after destroy_voice, so later steps keep using stale ids beside the
    // live ones and these three fixed ones.
    std::vector<VoiceId> ids = {kNoVoice, 999999, std::numeric_limits<VoiceId>::max()};
    const AudioClipPtr clips[] = {nullptr, std::make_shared<AudioClip>(), sine_clip(440, 0.1), sine_clip(300, 2.0)};
    auto pick = [&] { return ids[rng() % ids.size()]; };
    for (int step = 0; step < 20000; ++step) {
        const VoiceId id = pick();
        switch (rng() % 12) {
            case 0: ids.push_back(dev.create_voice()); break;
            case 1: dev.destroy_voice(id); break;
            case 2: dev.set_clip(id, clips[rng() % 4]); break;
            case 3: dev.set_loop(id, rng() % 2); break;
            case 4: dev.set_volume(id, float(int(rng() % 5) - 1)); break;
            case 5: dev.set_pitch(id, float(rng() % 400) / 100.0f); break;
            case 6: dev.play(id); break;
            case 7: dev.stop(id); break;
            case 8: dev.set_paused_all(rng() % 2); break;
            case 9: dev.set_master_volume(float(rng() % 3) / 2.0f); break;
            // Steps of 0 to 0.099 s: the 0.1 s clip runs out within a few updates, while the 2 s
            // clip stays in play for longer.
            case 10: dev.update(double(rng() % 100) / 1000.0); break;
            default: (void)dev.playing(id); break;
        }
        for (VoiceId v : {kNoVoice, VoiceId(999999)}) ASSERT_FALSE(dev.playing(v));
        // A destroyed or unknown id has no state, so this looks at live voices, right after the
        // call that may have changed them.
        if (auto s = dev.state(id); s && s->playing) {
            ASSERT_TRUE(s->clip);
            ASSERT_GT(s->clip->seconds(), 0.0);
        }
    }
}

}  // namespace
}  // namespace sk
