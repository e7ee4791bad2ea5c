// Small building blocks of the sound synthesiser: a seeded noise source, filters, oscillators
// and the final conversion to a clip. Everything runs in double precision on plain buffers.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <vector>

#include "platform/audio/clip.h"

namespace sk::content::synth {

inline constexpr double kRate = 44100.0;
inline constexpr double kTau = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

inline int frames(double seconds) { return int(std::lround(seconds * kRate)); }

inline double midi_hz(double note) { return 440.0 * std::exp2((note - 69.0) / 12.0); }

// Our own generator rather than <random>: the standard distributions differ between library
// implementations, and the sounds must be the same everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double signed_unit() { return uniform() * 2.0 - 1.0; }                           // [-1, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

// RBJ biquad. Coefficients may be changed between samples for sweeps; the state carries over.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    double operator()(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    enum class Kind { lowpass, highpass, bandpass };
    void set(Kind kind, double hz, double q) {
        hz = std::clamp(hz, 10.0, kRate * 0.45);
        const double w = kTau * hz / kRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        switch (kind) {
            case Kind::lowpass:
                b0 = (1.0 - c) / 2.0; b1 = 1.0 - c; b2 = b0;
                break;
            case Kind::highpass:
                b0 = (1.0 + c) / 2.0; b1 = -(1.0 + c); b2 = b0;
                break;
            case Kind::bandpass:  // 0 dB peak
                b0 = alpha; b1 = 0.0; b2 = -alpha;
                break;
        }
        b0 /= a0; b1 /= a0; b2 /= a0;
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }
    static Biquad make(Kind kind, double hz, double q = 0.7071) {
        Biquad f;
        f.set(kind, hz, q);
        return f;
    }
};

inline Biquad lowpass(double hz, double q = 0.7071) { return Biquad::make(Biquad::Kind::lowpass, hz, q); }
inline Biquad highpass(double hz, double q = 0.7071) { return Biquad::make(Biquad::Kind::highpass, hz, q); }
inline Biquad bandpass(double hz, double q) { return Biquad::make(Biquad::Kind::bandpass, hz, q); }

// Runs a filter over a buffer that repeats (a loop) so that the result repeats too: one pass
// to bring the filter into its steady state, then the pass that is kept. The seam of the
// result is then as smooth as any other point.
template <class Filter>
void filter_periodic(Buffer& x, Filter f) {
    for (double v : x) (void)f(v);
    for (double& v : x) v = f(v);
}

template <class Filter>
void filter_once(Buffer& x, Filter f) {
    for (double& v : x) v = f(v);
}

// Band-limited sawtooth (polyBLEP), phase in cycles.
inline double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

inline double saw(double phase, double dt) {
    const double t = phase - std::floor(phase);
    return 2.0 * t - 1.0 - poly_blep(t, dt);
}

// Attack-then-exponential-decay envelope, 0 before the start.
inline double strike(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) return std::sin(0.5 * std::numbers::pi * t / attack);
    return std::exp(-(t - attack) / decay);
}

// Linear fades at both ends so a one-shot starts and ends on silence.
inline void fade_ends(Buffer& x, double in_seconds, double out_seconds) {
    const std::size_t in = std::size_t(frames(in_seconds));
    const std::size_t out = std::size_t(frames(out_seconds));
    for (std::size_t i = 0; i < in && i < x.size(); ++i) x[i] *= double(i) / double(in);
    for (std::size_t i = 0; i < out && i < x.size(); ++i) x[x.size() - 1 - i] *= double(i) / double(out);
}

// Peak-normalised to `peak` of full scale and rounded to 16 bits.
inline AudioClipPtr to_clip(std::string_view name, const Buffer& x, int channels = 1, double peak = 0.89) {
    double max = 0.0;
    for (double v : x) max = std::max(max, std::abs(v));
    const double gain = max > 0.0 ? peak * 32767.0 / max : 0.0;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(name);
    clip->sample_rate = int(kRate);
    clip->channels = channels;
    clip->samples.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) clip->samples[i] = std::int16_t(std::lround(x[i] * gain));
    return clip;
}

}  // namespace sk::content::synth

namespace sk::content::synth {

// Scales a buffer to a peak of 1, so that layers can be mixed by stated proportions.
inline Buffer& normalise(Buffer& x) {
    double max = 0.0;
    for (double v : x) max = std::max(max, std::abs(v));
    if (max > 0.0)
        for (double& v : x) v /= max;
    return x;
}

inline void mix_into(Buffer& out, const Buffer& layer, double weight) {
    for (std::size_t i = 0; i < out.size() && i < layer.size(); ++i) out[i] += weight * layer[i];
}

inline Buffer white_noise(std::size_t n, std::uint64_t seed) {
    Rng rng(seed);
    Buffer x(n);
    for (double& v : x) v = rng.signed_unit();
    return x;
}

// Integrated (red) noise, held near zero by a slight leak.
inline Buffer brown_noise(std::size_t n, std::uint64_t seed) {
    Rng rng(seed);
    Buffer x(n);
    double b = 0.0;
    for (double& v : x) {
        b = 0.996 * b + 0.04 * rng.signed_unit();
        v = b;
    }
    return x;
}

}  // namespace sk::content::synth
