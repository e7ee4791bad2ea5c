// Clips and measurements shared by the audio tests.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/audio/clip.h"

namespace sk::test {

inline AudioClipPtr sine_clip(double hz, double seconds, double amplitude = 0.5, int rate = 44100) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sine";
    clip->sample_rate = rate;
    const int n = int(std::lround(seconds * rate));
    clip->samples.resize(std::size_t(n));
    for (int i = 0; i < n; ++i)
        clip->samples[std::size_t(i)] =
            std::int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * i / rate)));
    return clip;
}

inline double rms(const std::vector<std::int16_t>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (to <= from) return 0.0;
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * double(s[i]);
    return std::sqrt(sum / double(to - from));
}

// Frequency of a clean tone from its upward zero crossings, interpolated between samples so
// that a few hundred milliseconds give well under 1 % error.
inline double tone_frequency(const std::vector<std::int16_t>& s, int rate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double t = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0.0) first = t; else ++crossings;
            last = t;
        }
    }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

}  // namespace sk::test
