// A clip with a source: its length is known without its samples, a silent device never reads
// them, and a sound device reads them once, lets them go once it holds them, and plays them
// to the sample as the same clip held in memory would.
#include <gtest/gtest.h>

#include "audio_test_util.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/openal_device.h"

namespace sk {
namespace {

constexpr int kRate = 44100;

// A lazy copy of `eager` whose source counts its reads.
AudioClipPtr lazy_copy(const AudioClipPtr& eager, int& reads) {
    return make_lazy_clip(eager->name, eager->sample_rate, eager->channels, eager->frame_count(),
                          [eager, &reads] {
                              ++reads;
                              return eager->samples;
                          });
}

TEST(LazyClip, KnowsItsLengthWithoutReadingAndReadsAgainAfterARelease) {
    const AudioClipPtr eager = test::sine_clip(440, 0.5);
    int reads = 0;
    const AudioClipPtr clip = lazy_copy(eager, reads);
    EXPECT_FALSE(clip->resident());
    EXPECT_TRUE(clip->reloadable());
    EXPECT_EQ(clip->frame_count(), eager->frame_count());
    EXPECT_DOUBLE_EQ(clip->seconds(), 0.5);
    EXPECT_EQ(reads, 0);

    EXPECT_EQ(clip->pcm(), eager->samples);
    EXPECT_EQ(clip->pcm(), eager->samples);
    EXPECT_EQ(reads, 1) << "read once, then held";
    EXPECT_TRUE(clip->release_samples());
    EXPECT_FALSE(clip->resident());
    EXPECT_TRUE(clip->samples.empty()) << "the memory goes, not only the flag";
    EXPECT_EQ(clip->frame_count(), eager->frame_count()) << "the length stays known";
    EXPECT_EQ(clip->pcm(), eager->samples);
    EXPECT_EQ(reads, 2);
}

TEST(LazyClip, AClipOfItsOwnKeepsItsSamplesAndASourceIsTakenAtItsWord) {
    const AudioClipPtr eager = test::sine_clip(440, 0.1);
    EXPECT_FALSE(eager->release_samples()) << "nothing could read them again";
    EXPECT_FALSE(eager->samples.empty());

    // The source gives fewer frames than it promised: the clip's length follows what it gave.
    const AudioClipPtr shorter = make_lazy_clip("short", kRate, 2, 1000, [] { return std::vector<std::int16_t>(600, 7); });
    EXPECT_EQ(shorter->frame_count(), 1000u);
    shorter->pcm();
    EXPECT_EQ(shorter->frame_count(), 300u);
    // A source with nothing gives an empty clip, not a crash.
    const AudioClipPtr none = make_lazy_clip("none", kRate, 1, 50, [] { return std::vector<std::int16_t>(); });
    EXPECT_TRUE(none->pcm().empty());
    EXPECT_EQ(none->frame_count(), 0u);
}

TEST(LazyClip, SilentDevicePlaysItsLengthWithoutReadingASample) {
    const AudioClipPtr eager = test::sine_clip(440, 0.5);
    int reads = 0;
    SilentDevice dev;
    const VoiceId v = dev.create_voice();
    dev.set_clip(v, lazy_copy(eager, reads));
    dev.play(v);
    EXPECT_TRUE(dev.playing(v));
    dev.update(0.4);
    EXPECT_TRUE(dev.playing(v));
    dev.update(0.2);
    EXPECT_FALSE(dev.playing(v)) << "a one-shot ends after its seconds";
    dev.set_loop(v, true);
    dev.play(v);
    dev.update(2.0);
    EXPECT_TRUE(dev.playing(v));
    EXPECT_EQ(reads, 0);
}

std::unique_ptr<OpenALDevice> loopback() {
    auto dev = OpenALDevice::open_loopback(kRate);
    if (!dev) ADD_FAILURE() << "no ALC_SOFT_loopback";
    return dev;
}

// What a device makes of `clip` over `frames` frames, looping or not.
std::vector<std::int16_t> heard(const AudioClipPtr& clip, bool loop, int frames) {
    auto dev = loopback();
    if (!dev) return {};
    const VoiceId v = dev->create_voice();
    dev->set_clip(v, clip);
    dev->set_loop(v, loop);
    dev->play(v);
    std::vector<std::int16_t> out, chunk;
    for (int done = 0; done < frames; done += 4096) {
        dev->render(std::min(4096, frames - done), chunk);
        out.insert(out.end(), chunk.begin(), chunk.end());
        dev->update(4096.0 / kRate);
    }
    return out;
}

TEST(LazyClip, OpenALPlaysTheSameSamplesLoopsAndHoldsTheOnlyCopy) {
    // A stereo clip with a different tone per channel and no whole number of periods, so that
    // a wrong length or a seam in the loop shows in the mix.
    auto eager = std::make_shared<AudioClip>();
    eager->name = "two tones";
    eager->sample_rate = kRate;
    eager->channels = 2;
    const AudioClipPtr left = test::sine_clip(440, 0.37), right = test::sine_clip(610, 0.37, 0.3);
    for (std::size_t i = 0; i < left->samples.size(); ++i) eager->samples.insert(eager->samples.end(), {left->samples[i], right->samples[i]});

    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "one shot");
        int reads = 0;
        const AudioClipPtr clip = lazy_copy(eager, reads);
        const int frames = int(eager->frame_count()) * 3;  // past the end: silence, or the loop again
        const std::vector<std::int16_t> expected = heard(eager, loop, frames);
        const std::vector<std::int16_t> got = heard(clip, loop, frames);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_TRUE(got == expected) << "the lazy clip is heard sample for sample as the one in memory";
        EXPECT_GT(test::rms(got, got.size() * 5 / 6), loop ? 1000.0 : -1.0);
        EXPECT_EQ(reads, 1);
        EXPECT_FALSE(clip->resident()) << "OpenAL holds the samples: the clip let its copy go";
    }
}

TEST(LazyClip, AReleasedClipPlaysAgainOnANewDevice) {
    // As after a scene change that made the device anew: the clip, still cached by the game,
    // reads its samples again for the new buffer.
    const AudioClipPtr eager = test::sine_clip(523, 0.25);
    int reads = 0;
    const AudioClipPtr clip = lazy_copy(eager, reads);
    const int frames = int(eager->frame_count()) * 2;
    const std::vector<std::int16_t> first = heard(clip, true, frames);
    const std::vector<std::int16_t> second = heard(clip, true, frames);
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(second == heard(eager, true, frames));
}

}  // namespace
}  // namespace sk
