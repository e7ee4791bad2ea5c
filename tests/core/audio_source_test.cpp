// Audio sources drive the sound device: what the match asks of its music and motor.
#include <gtest/gtest.h>

#include "platform/audio/audio_device.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"

namespace sk {
namespace {

// Drives audio sources through engine frames and reads the outcome back from a silent sound
// device. The fixture hands that device to the engine but keeps a plain pointer to it, so a test
// can set fields on a source, step the engine, then count voices or inspect their state. Clips are
// made here as a constant sample value lasting the requested number of seconds.
AudioClipPtr tone(double seconds) {
    auto c = std::make_shared<AudioClip>();
    c->samples.assign(std::size_t(seconds * c->sample_rate), 1000);
    return c;
}

class AudioSourceTest : public ::testing::Test {
protected:
    Engine engine;
    SilentDevice* device = nullptr;
    void SetUp() override {
        auto d = std::make_unique<SilentDevice>();
        // Taken before the move, which leaves d null; the engine owns the device from then on.
        device = d.get();
        engine.set_audio(std::move(d));
        engine.register_scene("s", [](Engine&) {});
        engine.start_scene("s");
    }
};

TEST_F(AudioSourceTest, DisablingSilencesALoopAndEnablingResumesIt) {
    Object& o = engine.create("music");
    AudioSource& music = o.add<AudioSource>(tone(1.0), true, true);
    engine.step(0.1f);
    EXPECT_TRUE(music.is_playing());
    music.set_enabled(false);
    engine.step(0.1f);
    EXPECT_FALSE(music.is_playing());
    music.set_enabled(true);
    engine.step(0.1f);
    EXPECT_TRUE(music.is_playing());
}

TEST_F(AudioSourceTest, PitchAndVolumeReachTheDeviceEveryFrame) {
    Object& o = engine.create("motor");
    AudioSource& motor = o.add<AudioSource>(tone(0.5), true, true);
    motor.pitch = 1.7f;
    motor.volume = 0.4f;
    engine.step(0.1f);
    EXPECT_EQ(device->voice_count(), 1u);
    bool found = false;
    // The test is not told the voice's id, so it probes ids 1 to 9; found keeps the loop from
    // passing without a single check.
    for (VoiceId v = 1; v < 10; ++v)
        if (auto s = device->state(v)) {
            found = true;
            EXPECT_FLOAT_EQ(s->pitch, 1.7f);
            EXPECT_FLOAT_EQ(s->volume, 0.4f);
            EXPECT_TRUE(s->loop);
        }
    EXPECT_TRUE(found);
}

TEST_F(AudioSourceTest, OneShotsEndAndFreeTheirVoicesAndDestroyFreesTheSource) {
    Object& o = engine.create("gun");
    AudioSource& src = o.add<AudioSource>();
    src.play_one_shot(tone(0.2));
    // The source accounts for one voice and the one-shot for the other.
    EXPECT_EQ(device->voice_count(), 2u);
    // 30 steps of 0.02 s make 0.6 s, well past the 0.2 s tone.
    for (int i = 0; i < 30; ++i) engine.step(0.02f);
    EXPECT_EQ(device->voice_count(), 1u);
    engine.destroy(&o);
    engine.step(0.02f);
    EXPECT_EQ(device->voice_count(), 0u);
}

}  // namespace
}  // namespace sk
