/*
 * Builds a complete WAV file in memory, then writes it to disk in one go. The encoder appends the
 * header fields and the samples in file order through small little-endian helpers, so the data
 * size is worked out before the first byte goes out.
 */
#include "content/sounds/wav.h"

#include <fstream>

namespace sk::content {

namespace {

// Low byte first, as WAV requires; bits above the sixteenth are dropped. 44100 is 0xAC44 and goes
// out as 44 AC.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v & 0xff));
    out.push_back(std::uint8_t((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> encode_wav(const AudioClip& clip) {
    const std::uint32_t channels = std::uint32_t(clip.channels > 0 ? clip.channels : 1);
    const std::uint32_t rate = std::uint32_t(clip.sample_rate > 0 ? clip.sample_rate : 44100);
    const std::vector<std::int16_t>& pcm = clip.pcm();
    const std::uint32_t data_bytes = std::uint32_t(pcm.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // This size leaves out the tag before it and itself: 44 header bytes less 8, plus the samples.
    put32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, channels);
    put32(out, rate);
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    put32(out, rate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    put_tag(out, "data");
    put32(out, data_bytes);
    // The cast keeps the bit pattern of negative samples: -2 becomes 0xFFFE.
    for (std::int16_t s : pcm) put16(out, std::uint16_t(s));
    return out;
}

bool write_wav(const std::filesystem::path& path, const AudioClip& clip) {
    const std::vector<std::uint8_t> bytes = encode_wav(clip);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state, so this returns false then too.
    return bool(file);
}

}  // namespace sk::content
