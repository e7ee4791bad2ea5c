// A sound as 16-bit PCM samples in memory: what content synthesises and audio back-ends play.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sk {

struct AudioClip {
    std::string name;
    int sample_rate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved when channels > 1

    double seconds() const {
        return sample_rate > 0 && channels > 0 ? double(samples.size()) / (double(sample_rate) * channels) : 0.0;
    }
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace sk
