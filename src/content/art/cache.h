// Disk cache of generated images, height fields and sounds. A file holds one asset with a header (magic,
// kind, version, seed, sizes) and a checksum; anything that does not match in full is treated
// as absent, so a torn or stale file only costs a regeneration.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/clip.h"
#include "platform/render/heightfield.h"
#include "platform/render/image.h"

namespace sk::content::cache {

// Bounds on what a cached height field may hold: world units of its side and of a sample of 1.0.
inline constexpr float kMinFieldSize = 1.0f, kMaxFieldSize = 1.0e6f;
inline constexpr float kMinFieldHeight = 0.01f, kMaxFieldHeight = 1.0e5f;

// Only regular files are read; anything that fails a check reads as absent.
std::optional<Image> load_image(std::string_view key, std::uint32_t seed);
void store_image(std::string_view key, std::uint32_t seed, const Image& img);
std::optional<Heightfield> load_heightfield(std::string_view key, std::uint32_t seed);
void store_heightfield(std::string_view key, std::uint32_t seed, const Heightfield& hf);

// Synthesised sounds: 16-bit samples, 1 or 2 channels.
std::optional<AudioClip> load_clip(std::string_view key, std::uint32_t seed);
void store_clip(std::string_view key, std::uint32_t seed, const AudioClip& clip);
// What a stored clip holds, from its header alone (its samples are checked when they are read).
struct ClipShape {
    int sample_rate = 0;
    int channels = 0;
    std::size_t frames = 0;
};
std::optional<ClipShape> clip_shape(std::string_view key, std::uint32_t seed);

// The checks and decoding of a whole cache file's bytes, as the loaders use them (fuzzed).
std::optional<Image> decode_image(std::span<const unsigned char> file, std::uint32_t seed);
std::optional<Heightfield> decode_heightfield(std::span<const unsigned char> file, std::uint32_t seed);
std::optional<AudioClip> decode_clip(std::span<const unsigned char> file, std::uint32_t seed);

// The checksum a file carries of its payload.
std::uint64_t payload_checksum(const void* data, std::size_t n);

// Full path of the file that holds `key` (empty while caching is off); tests corrupt it.
std::string file_for(std::string_view key, std::uint32_t seed);

// Load, or make and store.
Image image(std::string_view key, std::uint32_t seed, const std::function<Image()>& make);

// A texture of width x height whose pixels are loaded (or made and stored) when first needed,
// and again whenever they were let go: a file of another size than this is made again too.
TexturePtr lazy_texture(std::string name, std::string key, std::uint32_t seed, int width, int height,
                        std::function<Image()> make);

}  // namespace sk::content::cache
