// The OpenAL back-end, heard through a loopback device: the test pulls the mix and measures it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_util.h"
#include "platform/audio/openal_device.h"

namespace sk {
namespace {

using test::rms;
using test::sine_clip;
using test::tone_frequency;

// The same as sine_clip's default rate, so at pitch 1 one clip sample lasts one rendered frame and
// frame counts read directly as time: kRate / 2 frames are half a second.
constexpr int kRate = 44100;
// OpenAL Soft ramps gain in and out over a few dozen samples; measure past that.
constexpr int kSettle = 512;
// A silent mix is zero except for dither.
constexpr double kSilentRms = 4.0;

std::unique_ptr<OpenALDevice> loopback() {
    auto dev = OpenALDevice::open_loopback(kRate);
    if (!dev) ADD_FAILURE() << "no ALC_SOFT_loopback";
    return dev;
}

// Playback moves on only as frames are pulled here, so a test decides how much time passes for the
// sound. The result holds one value per frame and channel: 4096 stereo frames give 8192 values.
std::vector<std::int16_t> render(OpenALDevice& dev, int frames) {
    std::vector<std::int16_t> out;
    dev.render(frames, out);
    return out;
}

// Renders and drops the settling samples at the start.
std::vector<std::int16_t> render_settled(OpenALDevice& dev, int frames) {
    render(dev, kSettle);
    return render(dev, frames);
}

TEST(OpenALDevice, PitchScalesTheFrequency) {
    struct Case {
        float pitch;
        double expected_hz;
    };
    const Case cases[] = {{1.0f, 440.0}, {2.0f, 880.0}, {0.5f, 220.0}, {3.0f, 1320.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        auto dev = loopback();
        ASSERT_TRUE(dev);
        const VoiceId v = dev->create_voice();
        dev->set_clip(v, sine_clip(440, 1.0));
        // Needed for the faster cases: at pitch 3 the one-second clip is used up in a third of a
        // second, before the half second measured is over. 440 Hz fits whole cycles into one
        // second, so the loop joins without a jump.
        dev->set_loop(v, true);
        dev->set_pitch(v, c.pitch);
        dev->play(v);
        const auto out = render_settled(*dev, kRate / 2);
        EXPECT_NEAR(tone_frequency(out, kRate), c.expected_hz, c.expected_hz * 0.01);
    }
}

TEST(OpenALDevice, PitchChangeWhilePlayingTakesEffect) {
    auto dev = loopback();
    ASSERT_TRUE(dev);
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, sine_clip(440, 1.0));
    dev->set_loop(v, true);
    dev->play(v);
    // Gets the voice sounding at 440 Hz first, so that the new pitch has to reach a source already
    // in play.
    render_settled(*dev, 4096);
    dev->set_pitch(v, 1.5f);
    EXPECT_NEAR(tone_frequency(render_settled(*dev, kRate / 2), kRate), 660.0, 6.6);
}

TEST(OpenALDevice, VoiceAndMasterVolumeScaleTheAmplitude) {
    struct Case {
        float voice;
        float master;
        double ratio;
    };
    const Case cases[] = {{0.5f, 1.0f, 0.5}, {1.0f, 0.5f, 0.5}, {0.5f, 0.5f, 0.25}, {0.0f, 1.0f, 0.0}};
    auto level = [](float voice, float master) {
        auto dev = loopback();
        const VoiceId v = dev->create_voice();
        dev->set_clip(v, sine_clip(440, 1.0));
        dev->set_loop(v, true);
        dev->set_volume(v, voice);
        dev->set_master_volume(master);
        dev->play(v);
        return rms(render_settled(*dev, 8192));
    };
    const double full = level(1.0f, 1.0f);
    ASSERT_GT(full, 1000.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "voice " << c.voice << " master " << c.master);
        // The tolerance is 10 % of the expected ratio plus the dither floor. For ratio 0.25 the
        // first part is 0.025; for ratio 0 it vanishes and the dither part alone is left.
        EXPECT_NEAR(level(c.voice, c.master) / full, c.ratio, c.ratio * 0.1 + kSilentRms / full);
    }
}

TEST(OpenALDevice, VoicesMixAsASum) {
    // Two tones at 0.3 reach at most 0.6 of full scale together, so their sum does not clip and
    // can be compared sample by sample.
    const AudioClipPtr low = sine_clip(300, 1.0, 0.3);
    const AudioClipPtr high = sine_clip(700, 1.0, 0.3);
    auto mix_of = [](std::vector<AudioClipPtr> clips) {
        auto dev = loopback();
        for (const auto& clip : clips) {
            const VoiceId v = dev->create_voice();
            dev->set_clip(v, clip);
            dev->play(v);
        }
        // Keeps the settling frames: all three mixes start at the same frame and ramp alike, so
        // index i means the same moment in each.
        return render(*dev, 8192);
    };
    const auto a = mix_of({low});
    const auto b = mix_of({high});
    const auto both = mix_of({low, high});
    ASSERT_EQ(both.size(), a.size());
    int worst = 0;
    for (std::size_t i = 0; i < both.size(); ++i) worst = std::max(worst, std::abs(both[i] - (a[i] + b[i])));
    EXPECT_LE(worst, 4) << "beyond dither";
    // Silence would pass the comparison above, since 0 equals 0 + 0. Two unrelated tones of equal
    // strength add up to about 1.41 times the rms of one, well over 1.2.
    EXPECT_GT(rms(both), rms(a) * 1.2);
}

TEST(OpenALDevice, StoppedVoiceIsSilentAndPlaysAgain) {
    auto dev = loopback();
    ASSERT_TRUE(dev);
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, sine_clip(440, 1.0));
    dev->set_loop(v, true);
    dev->play(v);
    EXPECT_GT(rms(render_settled(*dev, 4096)), 1000.0);
    dev->stop(v);
    EXPECT_FALSE(dev->playing(v));
    EXPECT_LT(rms(render_settled(*dev, 4096)), kSilentRms);
    dev->play(v);
    EXPECT_TRUE(dev->playing(v));
    EXPECT_GT(rms(render_settled(*dev, 4096)), 1000.0);
}

TEST(OpenALDevice, PauseSilencesEverythingAndResumesWhereItWas) {
    auto dev = loopback();
    ASSERT_TRUE(dev);
    // A quarter second of tone, paused half-way: after the pause only the rest plays.
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, sine_clip(440, 0.25));
    const VoiceId looped = dev->create_voice();
    dev->set_clip(looped, sine_clip(300, 1.0));
    dev->set_loop(looped, true);
    dev->play(v);
    dev->play(looped);
    render(*dev, kRate / 8);
    dev->set_paused_all(true);
    render(*dev, kSettle);
    // A full second of pause is longer than the whole clip, so a voice that ran on silently would
    // have nothing left to resume.
    EXPECT_LT(rms(render(*dev, kRate)), kSilentRms);
    dev->update(1.0);
    EXPECT_TRUE(dev->playing(v));
    EXPECT_TRUE(dev->playing(looped));
    dev->stop(looped);

    dev->set_paused_all(false);
    const auto after = render(*dev, kRate / 4);
    const std::size_t eighth = kRate / 8;
    // About 5512 of the clip's 11025 frames are left. Frames 512 to 5000 must hold that rest, and
    // from frame 6024 on there must be silence, where a restart would still sound. The 512 frames
    // left out on either side of the end keep gain ramps out of both windows.
    EXPECT_GT(rms(after, kSettle, eighth - kSettle), 1000.0);
    EXPECT_LT(rms(after, eighth + kSettle), kSilentRms) << "played from the start instead of resuming";
    dev->update(0.25);
    EXPECT_FALSE(dev->playing(v));
}

TEST(OpenALDevice, VoiceStartedDuringPauseStartsOnResume) {
    auto dev = loopback();
    ASSERT_TRUE(dev);
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, sine_clip(440, 1.0));
    dev->set_paused_all(true);
    dev->play(v);
    // A voice counts as playing from play() on, even while the pause keeps it from being heard.
    EXPECT_TRUE(dev->playing(v));
    EXPECT_LT(rms(render_settled(*dev, 4096)), kSilentRms);
    dev->set_paused_all(false);
    EXPECT_GT(rms(render_settled(*dev, 4096)), 1000.0);
}

TEST(OpenALDevice, LoopingGoesOnWhileOneShotEnds) {
    struct Case {
        bool loop;
        float pitch;
        bool sound_after;  // after 0.3 s of a 0.2 s clip
    };
    // A one-shot lasts 0.2 s divided by its pitch: at pitch 1 it is over before 0.3 s, at pitch
    // 0.5 it lasts 0.4 s and still sounds. The 2048 frames measured afterwards end at about 0.35
    // s, inside that.
    const Case cases[] = {{true, 1.0f, true}, {false, 1.0f, false}, {false, 0.5f, true}, {true, 2.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " pitch " << c.pitch);
        auto dev = loopback();
        ASSERT_TRUE(dev);
        const VoiceId v = dev->create_voice();
        dev->set_clip(v, sine_clip(441, 0.2));
        dev->set_loop(v, c.loop);
        dev->set_pitch(v, c.pitch);
        dev->play(v);
        render(*dev, int(0.3 * kRate));
        dev->update(0.3);
        EXPECT_EQ(dev->playing(v), c.sound_after);
        const double level = rms(render(*dev, 2048));
        if (c.sound_after) {
            EXPECT_GT(level, 1000.0);
        } else {
            EXPECT_LT(level, kSilentRms);
        }
    }
}

TEST(OpenALDevice, DestroyingAPlayingVoiceSilencesItAndFreesItsSource) {
    auto dev = loopback();
    ASSERT_TRUE(dev);
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, sine_clip(440, 1.0));
    dev->set_loop(v, true);
    dev->play(v);
    render(*dev, 1024);
    dev->destroy_voice(v);
    EXPECT_FALSE(dev->playing(v));
    EXPECT_LT(rms(render_settled(*dev, 4096)), kSilentRms);
    // Each voice is gone before the next is made, so one source is enough for all 50. Every pass
    // also brings a clip of its own that the test does not hold on to, so its buffer has to go
    // with the voice.
    for (int i = 0; i < 50; ++i) {
        const VoiceId w = dev->create_voice();
        EXPECT_NE(w, v);
        dev->set_clip(w, sine_clip(440, 1.0));
        dev->play(w);
        render(*dev, 64);
        dev->destroy_voice(w);
        dev->update(0.01);
    }
    EXPECT_EQ(dev->source_count(), 1u) << "sources are not reused";
    EXPECT_EQ(dev->cached_buffer_count(), 0u) << "buffers of dropped clips are kept";
}

TEST(OpenALDevice, ClipsShareOneBuffer) {
    auto dev = loopback();
    ASSERT_TRUE(dev);
    AudioClipPtr clip = sine_clip(440, 0.5);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 8; ++i) {
        voices.push_back(dev->create_voice());
        dev->set_clip(voices.back(), clip);
        dev->play(voices.back());
    }
    EXPECT_EQ(dev->cached_buffer_count(), 1u);
    EXPECT_EQ(dev->source_count(), 8u);
    // A finished voice hands its source back at update.
    render(*dev, kRate);
    dev->update(1.0);
    for (VoiceId v : voices) EXPECT_FALSE(dev->playing(v));
    dev->play(voices[0]);
    // The replay takes one of the eight returned sources instead of adding a ninth.
    EXPECT_EQ(dev->source_count(), 8u);
    for (VoiceId v : voices) dev->destroy_voice(v);
    clip.reset();
    // Neither a voice nor the test holds the clip now. An update of zero seconds must be enough to
    // drop the buffer, so the clean-up does not depend on time passing.
    dev->update(0.0);
    EXPECT_EQ(dev->cached_buffer_count(), 0u);
}

TEST(OpenALDevice, NewClipStopsTheVoiceAndPlaysNextTime) {
    auto dev = loopback();
    ASSERT_TRUE(dev);
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, sine_clip(440, 1.0));
    dev->play(v);
    dev->set_clip(v, sine_clip(660, 1.0));
    EXPECT_FALSE(dev->playing(v));
    EXPECT_LT(rms(render_settled(*dev, 2048)), kSilentRms);
    dev->play(v);
    EXPECT_NEAR(tone_frequency(render_settled(*dev, 8192), kRate), 660.0, 6.6);
}

TEST(OpenALDevice, StereoClipPlays) {
    auto dev = OpenALDevice::open_loopback(kRate, 2);
    ASSERT_TRUE(dev);
    auto clip = std::make_shared<AudioClip>();
    clip->channels = 2;
    const AudioClipPtr mono = sine_clip(440, 0.5);
    for (std::int16_t s : mono->samples) clip->samples.insert(clip->samples.end(), {s, s});
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, clip);
    dev->play(v);
    const auto out = render_settled(*dev, 4096);
    ASSERT_EQ(out.size(), 8192u);
    std::vector<std::int16_t> left, right;
    for (std::size_t i = 0; i < out.size(); i += 2) {
        left.push_back(out[i]);
        right.push_back(out[i + 1]);
    }
    EXPECT_GT(rms(left), 1000.0);
    EXPECT_NEAR(rms(left), rms(right), rms(left) * 0.05);
}

TEST(OpenALDevice, UnusableClipsAndUnknownIdsAreHarmless) {
    auto dev = loopback();
    ASSERT_TRUE(dev);
    auto odd = sine_clip(440, 0.1);
    odd->channels = 5;
    auto no_rate = sine_clip(440, 0.1);
    no_rate->sample_rate = 0;
    const VoiceId v = dev->create_voice();
    // Null, no samples, five channels, no sample rate: play() must refuse each of them on the same
    // voice.
    for (const AudioClipPtr& clip : {AudioClipPtr{}, std::make_shared<AudioClip>(), odd, no_rate}) {
        dev->set_clip(v, clip);
        dev->play(v);
        EXPECT_FALSE(dev->playing(v));
    }
    for (VoiceId id : {kNoVoice, VoiceId(v + 1), VoiceId(12345)}) {
        dev->set_clip(id, sine_clip(440, 0.1));
        dev->set_loop(id, true);
        dev->set_volume(id, 0.5f);
        dev->set_pitch(id, 2.0f);
        dev->play(id);
        EXPECT_FALSE(dev->playing(id));
        dev->stop(id);
        dev->destroy_voice(id);
    }
    dev->update(0.1);
    EXPECT_LT(rms(render(*dev, 2048)), kSilentRms);
}

TEST(OpenALDevice, TwoDevicesKeepTheirOwnVoices) {
    auto a = loopback();
    auto b = loopback();
    ASSERT_TRUE(a && b);
    const VoiceId va = a->create_voice();
    a->set_clip(va, sine_clip(440, 1.0));
    a->play(va);
    // OpenAL calls act on the current context, by default one for the whole process. The devices
    // are used in turn here, so a call made under the other's context would show as a wrong
    // frequency.
    const VoiceId vb = b->create_voice();
    b->set_clip(vb, sine_clip(330, 1.0));
    b->play(vb);
    EXPECT_NEAR(tone_frequency(render_settled(*a, 8192), kRate), 440.0, 4.4);
    EXPECT_NEAR(tone_frequency(render_settled(*b, 8192), kRate), 330.0, 3.3);
}

TEST(OpenAudioDevice, FallsBackToSilenceWithOneLine) {
    testing::internal::CaptureStderr();
    auto dev = open_audio_device();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(dev);
    const std::string line = "audio: no sound device, running silent\n";
    // Both outcomes are valid, since it depends on the machine whether a sound device exists. In
    // the silent case the first and the last match must be at the same place, which means the line
    // was written exactly once.
    if (dev->silent()) {
        EXPECT_NE(err.find(line), std::string::npos);
        EXPECT_EQ(err.find(line), err.rfind(line));
    } else {
        EXPECT_EQ(err.find(line), std::string::npos);
    }
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, sine_clip(440, 0.1));
    dev->play(v);
    dev->update(0.016);
    dev->destroy_voice(v);
}

}  // namespace
}  // namespace sk
