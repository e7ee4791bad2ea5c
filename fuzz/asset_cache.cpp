// Cache files are read back at every launch and may be torn, stale or replaced by anything.
// The first byte picks the kind (picture, height field, sound); the second whether the checksum is made to match, so that the
// checks behind it (sizes, heights, samples) are reached as well.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "content/art/cache.h"

namespace {
constexpr std::size_t kHeader = 56;  // magic 8, kind, version, seed, a, b, f0, f1 (4 each), payload 8, checksum 8
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace cache = sk::content::cache;
    if (size < 2) return 0;
    const int kind = data[0] % 3;
    const bool heightfield = kind == 1;
    const bool fix_checksum = data[1] & 1;
    std::vector<unsigned char> file(data + 2, data + size);
    std::uint32_t seed = 0;
    if (file.size() >= kHeader) {
        std::memcpy(&seed, file.data() + 16, sizeof seed);
        if (fix_checksum) {
            const std::uint64_t payload = file.size() - kHeader;
            const std::uint64_t sum = cache::payload_checksum(file.data() + kHeader, file.size() - kHeader);
            std::memcpy(file.data() + 40, &payload, sizeof payload);
            std::memcpy(file.data() + 48, &sum, sizeof sum);
        }
    }
    if (heightfield) {
        if (auto hf = cache::decode_heightfield(file, seed)) {
            if (hf->resolution < 2 || hf->samples.size() != std::size_t(hf->resolution) * std::size_t(hf->resolution))
                __builtin_trap();
            if (!std::isfinite(hf->size) || !std::isfinite(hf->height) || hf->size <= 0 || hf->height <= 0)
                __builtin_trap();
            for (float v : hf->samples)
                if (!(v >= 0.0f && v <= 1.0f)) __builtin_trap();
            // What a match does with it first: heights and normals anywhere over the field.
            volatile float sink = hf->height_at(hf->size * 0.37f, hf->size * 0.61f);
            (void)sink;
        }
    } else if (kind == 2) {
        if (auto clip = cache::decode_clip(file, seed)) {
            if (clip->channels < 1 || clip->channels > 2 || clip->sample_rate <= 0 || clip->samples.empty() ||
                clip->samples.size() % std::size_t(clip->channels) != 0)
                __builtin_trap();
        }
    } else if (auto img = cache::decode_image(file, seed)) {
        if (img->rgba.size() != std::size_t(img->width) * std::size_t(img->height) * 4) __builtin_trap();
    }
    return 0;
}
