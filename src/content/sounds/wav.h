// 16-bit PCM WAV files of clips, so the team can listen to what the synthesiser makes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/audio/clip.h"

namespace sk::content {

std::vector<std::uint8_t> encode_wav(const AudioClip& clip);
bool write_wav(const std::filesystem::path& path, const AudioClip& clip);

}  // namespace sk::content
