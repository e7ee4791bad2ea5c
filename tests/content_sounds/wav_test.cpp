/*
 * Checks the WAV encoder's bytes against fixed header offsets, then the file writer against the
 * encoder. Small readers rebuild little-endian numbers and four-letter tags from the encoded
 * bytes. The second test compares the file with encode_wav's own output, so a wrong header field
 * shows only in the first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "content/sounds/wav.h"

namespace sk::content {
namespace {

// Lowest byte first: 44 AC 00 00 (hex) reads as 44100. Each byte is widened before its shift, so a
// high top byte cannot run into an int's sign bit. The caller keeps at + 3 inside the buffer.
std::uint32_t read32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t read16(const std::vector<std::uint8_t>& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }
std::string tag(const std::vector<std::uint8_t>& b, std::size_t at) { return std::string(b.begin() + long(at), b.begin() + long(at) + 4); }

TEST(Wav, HeaderDescribesTheSamplesThatFollow) {
    struct Case {
        int rate, channels;
        std::vector<std::int16_t> samples;
    };
    const Case cases[] = {{44100, 1, {0, 1, -1, 32767, -32768}}, {22050, 2, {100, -100, 7, 8}}, {44100, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch");
        AudioClip clip;
        clip.sample_rate = c.rate;
        clip.channels = c.channels;
        clip.samples = c.samples;
        const std::vector<std::uint8_t> b = encode_wav(clip);
        // Stops here on a wrong size, since the reads below index unchecked; five samples make 54
        // bytes.
        ASSERT_EQ(b.size(), 44 + 2 * c.samples.size());
        EXPECT_EQ(tag(b, 0), "RIFF");
        EXPECT_EQ(read32(b, 4), b.size() - 8);
        EXPECT_EQ(tag(b, 8), "WAVE");
        EXPECT_EQ(tag(b, 12), "fmt ");
        EXPECT_EQ(read16(b, 20), 1);
        EXPECT_EQ(read16(b, 22), c.channels);
        EXPECT_EQ(read32(b, 24), std::uint32_t(c.rate));
        // Bytes per second: 22050 Hz in stereo gives 88200.
        EXPECT_EQ(read32(b, 28), std::uint32_t(c.rate * c.channels * 2));
        EXPECT_EQ(read16(b, 32), c.channels * 2);
        EXPECT_EQ(read16(b, 34), 16);
        EXPECT_EQ(tag(b, 36), "data");
        EXPECT_EQ(read32(b, 40), 2 * c.samples.size());
        // The cast restores the sign: FF FF reads as 65535 and becomes -1.
        for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_EQ(std::int16_t(read16(b, 44 + 2 * i)), c.samples[i]);
    }
}

TEST(Wav, WritesTheFileAndReportsFailure) {
    AudioClip clip;
    clip.samples = {1, 2, 3};
    // The process id keeps test runs going on at once from sharing a file.
    const auto path = std::filesystem::temp_directory_path() / ("sk_wav_test_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(write_wav(path, clip));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes, encode_wav(clip));
    std::filesystem::remove(path);
    EXPECT_FALSE(write_wav("/nonexistent-folder/x.wav", clip));
}

}  // namespace
}  // namespace sk::content
