// Disk cache of generated images and height fields. A file holds one asset with a header (magic,
// kind, version, seed, sizes) and a checksum; anything that does not match in full is treated
// as absent, so a torn or stale file only costs a regeneration.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/heightfield.h"
#include "platform/render/image.h"

namespace sk::content::cache {

std::optional<Image> load_image(std::string_view key, std::uint32_t seed);
void store_image(std::string_view key, std::uint32_t seed, const Image& img);
std::optional<Heightfield> load_heightfield(std::string_view key, std::uint32_t seed);
void store_heightfield(std::string_view key, std::uint32_t seed, const Heightfield& hf);

// Full path of the file that holds `key` (empty while caching is off); tests corrupt it.
std::string file_for(std::string_view key, std::uint32_t seed);

// Load, or make and store.
Image image(std::string_view key, std::uint32_t seed, const std::function<Image()>& make);

}  // namespace sk::content::cache
