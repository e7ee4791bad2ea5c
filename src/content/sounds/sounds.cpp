// The game's effects and the motor loop. Music and stingers are in music.cpp.
#include "content/sounds/sounds.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

#include "content/art/art.h"
#include "content/art/cache.h"
#include "content/sounds/synth.h"

namespace sk::content {

AudioClipPtr make_music();
AudioClipPtr make_victory();
AudioClipPtr make_defeat();

namespace {

using namespace synth;

double rms_of(const Buffer& x) {
    double s = 0.0;
    for (double v : x) s += v * v;
    return x.empty() ? 0.0 : std::sqrt(s / double(x.size()));
}

// Scales a layer to unit RMS: the motor's layers are mixed by loudness, not by peak, because
// a pulse train's peak says little about how loud it sounds.
Buffer& unit_rms(Buffer& x) {
    const double r = rms_of(x);
    if (r > 0.0)
        for (double& v : x) v /= r;
    return x;
}

// A two-second loop of a piston engine driving a propeller. It is built from exactly periodic
// parts (90 firings of 980 samples, modulations with whole cycles per loop, noise tables one
// loop long) and every filter runs over the loop in its steady state, so the loop has no
// seam. The firing pulses excite resonances like an exhaust would; at pitch 0.5 that is a
// slow chug and at 2.5 a high-revving drone, both still an engine. A low-pass keeps the
// pitched-up sound from turning shrill.
AudioClipPtr motor() {
    constexpr int kPeriod = 980;  // 45 Hz firing rate
    constexpr int kFirings = 90;
    constexpr int kLength = kPeriod * kFirings;
    constexpr double kFiring = kRate / kPeriod;
    Rng rng(0x6d6f746f72);

    Buffer pulses(kLength, 0.0), exhaust_env(kLength, 0.0);
    for (int p = 0; p < kFirings; ++p) {
        // Uneven firings: no two strokes of a real engine are the same.
        const double amp = 1.0 + 0.2 * rng.signed_unit();
        const int start = p * kPeriod + int(std::lround(10.0 * rng.signed_unit()));
        constexpr int kWidth = 36;  // a smooth pulse rolls off the highest harmonics
        for (int i = 0; i < kWidth; ++i)
            pulses[std::size_t((start + i + kLength) % kLength)] += amp * std::sin(std::numbers::pi * i / kWidth);
        for (int i = 0; i < kPeriod; ++i)
            exhaust_env[std::size_t((start + i + kLength) % kLength)] += amp * std::exp(-i / 260.0);
    }

    Buffer body = pulses, formant1 = pulses, formant2 = pulses;
    filter_periodic(body, lowpass(300.0, 0.9));
    filter_periodic(formant1, bandpass(460.0, 2.5));
    filter_periodic(formant2, bandpass(1050.0, 3.0));

    Buffer sub(kLength);
    for (int i = 0; i < kLength; ++i) {
        const double t = i / kRate;
        sub[std::size_t(i)] = std::sin(kTau * kFiring * t) + 0.5 * std::sin(kTau * 0.5 * kFiring * t + 0.7);
    }

    Buffer exhaust = white_noise(kLength, 0x68697373);
    filter_periodic(exhaust, bandpass(700.0, 0.8));
    for (int i = 0; i < kLength; ++i) exhaust[std::size_t(i)] *= exhaust_env[std::size_t(i)];

    // The blades chopping the air: noise swelling at the blade rate.
    constexpr double kBlades = 30.0;  // 60 cycles per loop
    Buffer swish = white_noise(kLength, 0x7377697368);
    filter_periodic(swish, bandpass(1800.0, 0.7));
    for (int i = 0; i < kLength; ++i) {
        const double s = std::sin(std::numbers::pi * kBlades * i / kRate);
        swish[std::size_t(i)] *= 0.3 + s * s;
    }

    Buffer out(kLength, 0.0);
    mix_into(out, unit_rms(body), 1.0);
    mix_into(out, unit_rms(formant1), 0.55);
    mix_into(out, unit_rms(formant2), 0.22);
    mix_into(out, unit_rms(sub), 0.35);
    mix_into(out, unit_rms(exhaust), 0.22);
    mix_into(out, unit_rms(swish), 0.07);
    for (int i = 0; i < kLength; ++i)  // a slow throb, three times a loop
        out[std::size_t(i)] *= 1.0 + 0.06 * std::sin(kTau * 1.5 * i / kRate);
    filter_periodic(out, lowpass(3500.0));
    filter_periodic(out, highpass(20.0));  // no DC, which would thump when the loop starts
    return to_clip("motor", out);
}

AudioClipPtr rocket_launch() {
    const int n = frames(1.6);
    const std::size_t len = std::size_t(n);
    Buffer noise = white_noise(std::size_t(n), 0x726f636b);
    Buffer whoosh(len), rumble = brown_noise(std::size_t(n), 0x72756d62);
    Buffer thump(len), crackle(len, 0.0);
    Biquad sweep = bandpass(500.0, 1.1);
    Biquad rumble_lp = lowpass(220.0), crackle_hp = highpass(1500.0);
    Rng rng(0x6372);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        // Rises as the motor lights, then falls away as the rocket leaves.
        if (i % 32 == 0) {
            const double hz = t < 0.25 ? 500.0 * std::pow(3200.0 / 500.0, t / 0.25)
                                       : 3200.0 * std::pow(700.0 / 3200.0, (t - 0.25) / 1.35);
            sweep.set(Biquad::Kind::bandpass, hz, 1.1);
        }
        whoosh[std::size_t(i)] = sweep(noise[std::size_t(i)]) * strike(t, 0.04, 0.5);
        rumble[std::size_t(i)] = rumble_lp(rumble[std::size_t(i)]) * strike(t, 0.02, 0.35);
        phase += kTau * (45.0 + 65.0 * std::exp(-t / 0.05)) / kRate;
        thump[std::size_t(i)] = std::sin(phase) * strike(t, 0.004, 0.08);
        const double spark = rng.uniform() < 0.02 * std::exp(-t / 0.5) ? rng.signed_unit() : 0.0;
        crackle[std::size_t(i)] = crackle_hp(spark);
    }
    Buffer out(len, 0.0);
    mix_into(out, normalise(whoosh), 1.0);
    mix_into(out, normalise(rumble), 0.45);
    mix_into(out, normalise(thump), 0.5);
    mix_into(out, normalise(crackle), 0.2);
    fade_ends(out, 0.001, 0.1);
    return to_clip("rocket_launch", out);
}

AudioClipPtr explosion() {
    const int n = frames(3.2);
    const std::size_t len = std::size_t(n);
    Buffer noise = white_noise(std::size_t(n), 0x626f6f6d);
    Buffer brown = brown_noise(std::size_t(n), 0x7461696c);
    Buffer slow = white_noise(std::size_t(n), 0x736c6f77);
    Buffer crack(len), boom(len), body(len), rumble(len);
    Buffer debris(len);
    Biquad crack_hp = highpass(1000.0), body_lp = lowpass(5000.0, 0.8), rumble_lp = lowpass(120.0, 0.9);
    Biquad wobble_lp = lowpass(4.0), debris_bp = bandpass(2500.0, 1.0);
    filter_once(slow, wobble_lp);
    normalise(slow);
    Rng rng(0x6465);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const std::size_t k = std::size_t(i);
        crack[k] = crack_hp(noise[k]) * strike(t, 0.001, 0.012);
        // The blast's pressure wave: a low tone falling in pitch, slightly overdriven.
        phase += kTau * (35.0 + 75.0 * std::exp(-t / 0.12)) / kRate;
        boom[k] = std::tanh(1.8 * std::sin(phase)) * strike(t, 0.003, 0.4);
        if (i % 32 == 0) body_lp.set(Biquad::Kind::lowpass, 150.0 + 5000.0 * std::exp(-t / 0.18), 0.8);
        body[k] = body_lp(noise[k]) * strike(t, 0.002, 0.45);
        rumble[k] = rumble_lp(brown[k]) * strike(t, 0.08, 1.1) * (0.75 + 0.25 * slow[k]);
        const double bit = rng.uniform() < 0.0015 * std::exp(-t / 0.6) && t > 0.15 ? rng.signed_unit() : 0.0;
        debris[k] = debris_bp(bit);
    }
    Buffer out(len, 0.0);
    mix_into(out, normalise(crack), 0.5);
    mix_into(out, normalise(boom), 1.0);
    mix_into(out, normalise(body), 0.7);
    mix_into(out, normalise(rumble), 0.8);
    mix_into(out, normalise(debris), 0.15);
    fade_ends(out, 0.001, 0.3);
    return to_clip("explosion", out);
}

AudioClipPtr splash() {
    const int n = frames(1.5);
    const std::size_t len = std::size_t(n);
    Buffer noise = white_noise(std::size_t(n), 0x73706c61);
    Buffer impact(len), spray(len), plunge(len), bubbles(len, 0.0);
    Biquad impact_bp = bandpass(900.0, 0.7), spray_hp = highpass(2500.0);
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const std::size_t k = std::size_t(i);
        impact[k] = impact_bp(noise[k]) * strike(t, 0.004, 0.09);
        spray[k] = spray_hp(noise[k]) * strike(t, 0.015, 0.35);
        phase += kTau * (70.0 + 90.0 * std::exp(-t / 0.08)) / kRate;
        plunge[k] = std::sin(phase) * strike(t, 0.002, 0.12);
    }
    // Bubbles: each a short tone whose pitch rises as it nears the surface, most of them soon
    // after the impact.
    Rng rng(0x627562);
    for (int b = 0; b < 30; ++b) {
        const double start = 0.03 + 1.0 * std::pow(rng.uniform(), 1.7);
        const double hz = rng.range(500.0, 2200.0);
        const double decay = rng.range(0.015, 0.05);
        const double amp = std::exp(-start / 0.5) * rng.range(0.4, 1.0);
        double p = 0.0;
        for (int i = 0; i < frames(decay * 6.0); ++i) {
            const int at = frames(start) + i;
            if (at >= n) break;
            const double t = i / kRate;
            p += kTau * hz * (1.0 + 8.0 * t) / kRate;
            bubbles[std::size_t(at)] += amp * std::sin(p) * strike(t, 0.001, decay);
        }
    }
    Buffer out(len, 0.0);
    mix_into(out, normalise(impact), 0.8);
    mix_into(out, normalise(spray), 0.45);
    mix_into(out, normalise(plunge), 0.5);
    mix_into(out, normalise(bubbles), 0.5);
    fade_ends(out, 0.001, 0.1);
    return to_clip("splash", out);
}

// A quick rising arpeggio of bell-like tones (E major, high).
AudioClipPtr pickup() {
    const int n = frames(0.8);
    const std::size_t len = std::size_t(n);
    Buffer out(len, 0.0);
    const double notes[] = {88, 92, 95, 100};
    struct Partial {
        double ratio, amp;
    };
    const Partial partials[] = {{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}, {4.2, 0.06}};
    for (int j = 0; j < 4; ++j) {
        const double start = 0.06 * j;
        const double hz = midi_hz(notes[j]);
        for (int i = frames(start); i < n; ++i) {
            const double t = i / kRate - start;
            double v = 0.0;
            for (const Partial& p : partials) v += p.amp * std::sin(kTau * hz * p.ratio * t) * strike(t, 0.002, 0.18 / p.ratio);
            out[std::size_t(i)] += (1.0 - 0.07 * j) * v * strike(t, 0.002, j == 3 ? 0.3 : 0.18);
        }
    }
    Buffer sparkle = white_noise(std::size_t(n), 0x73706b);
    filter_once(sparkle, highpass(6000.0));
    for (int i = 0; i < n; ++i) sparkle[std::size_t(i)] *= strike(i / kRate, 0.001, 0.05);
    normalise(out);
    mix_into(out, normalise(sparkle), 0.05);
    fade_ends(out, 0.001, 0.05);
    return to_clip("pickup", out);
}

// A shimmer: pairs of slightly detuned tones beating against each other, gliding up a little,
// with a tremolo and a sparkle of high noise.
AudioClipPtr shield() {
    const int n = frames(1.5);
    const std::size_t len = std::size_t(n);
    Buffer out(len, 0.0);
    const double tones[] = {523.25, 659.25, 783.99, 1046.5, 1318.5};
    Rng rng(0x736869);
    for (std::size_t j = 0; j < std::size(tones); ++j) {
        for (double detune : {-2.5, 2.5}) {
            double phase = rng.uniform() * kTau;
            const double amp = 1.0 / (1.0 + 0.4 * double(j));
            for (int i = 0; i < n; ++i) {
                const double t = i / kRate;
                phase += kTau * (tones[j] + detune) * (1.0 + 0.06 * t) / kRate;
                out[std::size_t(i)] += amp * std::sin(phase);
            }
        }
    }
    Buffer sparkle = white_noise(std::size_t(n), 0x676c6974);
    filter_once(sparkle, bandpass(6000.0, 2.0));
    normalise(out);
    mix_into(out, normalise(sparkle), 0.12);
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        const double swell = t < 0.3 ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / 0.3) : 1.0;
        const double release = t > 0.9 ? 0.5 + 0.5 * std::cos(std::numbers::pi * std::min(1.0, (t - 0.9) / 0.6)) : 1.0;
        out[std::size_t(i)] *= swell * release * (0.7 + 0.3 * std::sin(kTau * 7.0 * t));
    }
    return to_clip("shield", out);
}

AudioClipPtr click() {
    const int n = frames(0.07);
    const std::size_t len = std::size_t(n);
    Buffer noise = white_noise(std::size_t(n), 0x636c6b);
    filter_once(noise, bandpass(4000.0, 1.5));
    Buffer out(len);
    for (int i = 0; i < n; ++i) {
        const double t = i / kRate;
        out[std::size_t(i)] = std::sin(kTau * 1800.0 * t) * strike(t, 0.0004, 0.006) +
                              0.4 * std::sin(kTau * 600.0 * t) * strike(t, 0.0005, 0.012) +
                              2.0 * noise[std::size_t(i)] * strike(t, 0.0002, 0.002);
    }
    fade_ends(out, 0.0003, 0.01);
    return to_clip("click", out);
}

// Band-limited square-ish tone (odd harmonics up to `top`), for the cockpit beeps.
double beep_wave(double phase, int top) {
    double v = 0.0;
    for (int k = 1; k <= top; k += 2) v += std::sin(k * phase) / k;
    return v;
}

struct Beep {
    double start, length, hz;
};

Buffer beeps(double seconds, std::span<const Beep> list, int top, double edge) {
    const int n = frames(seconds);
    const std::size_t len = std::size_t(n);
    Buffer out(len, 0.0);
    for (const Beep& b : list) {
        for (int i = 0; i < frames(b.length); ++i) {
            const int at = frames(b.start) + i;
            if (at >= n) break;
            const double t = i / kRate;
            const double in = std::min(1.0, t / edge), out_edge = std::min(1.0, (b.length - t) / edge);
            const double gate = std::sin(0.5 * std::numbers::pi * std::max(0.0, std::min(in, out_edge)));
            out[std::size_t(at)] += gate * gate * beep_wave(kTau * b.hz * t, top);
        }
    }
    return out;
}

// Two short rising beeps: the target is held.
AudioClipPtr lock() {
    const Beep list[] = {{0.0, 0.09, 1568.0}, {0.12, 0.09, 2093.0}};
    return to_clip("lock", beeps(0.3, list, 5, 0.004));
}

// Two harsher, lower beeps; the game repeats it while the ground is near, so it starts and
// ends on silence.
AudioClipPtr warning() {
    const Beep list[] = {{0.0, 0.22, 740.0}, {0.3, 0.22, 740.0}};
    return to_clip("warning", beeps(0.62, list, 9, 0.006));
}

struct Entry {
    std::string_view name;
    AudioClipPtr (*make)();
    bool loops;
};

constexpr std::array kEntries = {
    Entry{"motor", motor, true},
    Entry{"rocket_launch", rocket_launch, false},
    Entry{"explosion", explosion, false},
    Entry{"splash", splash, false},
    Entry{"pickup", pickup, false},
    Entry{"shield", shield, false},
    Entry{"click", click, false},
    Entry{"lock", lock, false},
    Entry{"warning", warning, false},
    Entry{"music", make_music, true},
    Entry{"victory", make_victory, false},
    Entry{"defeat", make_defeat, false},
};

constexpr auto kNames = [] {
    std::array<std::string_view, kEntries.size()> names{};
    for (std::size_t i = 0; i < kEntries.size(); ++i) names[i] = kEntries[i].name;
    return names;
}();

const Entry* find(std::string_view name) {
    for (const Entry& e : kEntries)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace

std::span<const std::string_view> sound_names() { return kNames; }

AudioClipPtr make_sound(std::string_view name) {
    const Entry* e = find(name);
    return e ? e->make() : nullptr;
}

bool sound_loops(std::string_view name) {
    const Entry* e = find(name);
    return e && e->loops;
}

AudioClipPtr stored_sound(std::string_view name) {
    const Entry* e = find(name);
    if (!e) return nullptr;
    // The music takes a second and 34 MB of scratch to synthesise; read back from the disk
    // cache it takes its own 4 MB and a few milliseconds. Only the file's header is read here:
    // the samples come when a sound device first asks for them (a silent run never does), and
    // may go again once the device holds them.
    const std::string key = "snd_" + std::string(name);
    if (auto shape = cache::clip_shape(key, kDefaultSeed)) {
        const int rate = shape->sample_rate, channels = shape->channels;
        return make_lazy_clip(std::string(name), rate, channels, shape->frames, [key, e, rate, channels] {
            if (auto hit = cache::load_clip(key, kDefaultSeed); hit && hit->sample_rate == rate && hit->channels == channels)
                return std::move(hit->samples);
            // Gone or damaged since its header was read: made again, as on a first launch.
            AudioClipPtr made = e->make();
            if (!made) return std::vector<std::int16_t>();
            cache::store_clip(key, kDefaultSeed, *made);
            if (made->sample_rate != rate || made->channels != channels) return std::vector<std::int16_t>();
            return std::move(made->samples);
        });
    }
    AudioClipPtr clip = e->make();
    if (clip) cache::store_clip(key, kDefaultSeed, *clip);
    return clip;
}

AudioClipPtr cached_sound(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, AudioClipPtr, std::less<>> cache;
    if (!find(name)) return nullptr;
    std::lock_guard lock(mutex);
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(std::string(name), stored_sound(name)).first;
    return it->second;
}

}  // namespace sk::content
