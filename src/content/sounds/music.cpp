// The match music and the end-of-match stingers.
#include <array>

#include "content/sounds/synth.h"

namespace sk::content {

using namespace synth;

namespace {

// 120 beats a minute, twelve bars of four: a 24-second loop.
constexpr int kBeat = 22050;
constexpr int kEighth = kBeat / 2;
constexpr int kBar = 4 * kBeat;
constexpr int kBars = 12;
constexpr int kLoop = kBars * kBar;

// A stereo loop. Notes are written modulo the loop length, so whatever rings past the end
// (the last chord's release, a late echo) sounds at the start of the next time round, as it
// would if the piece simply went on.
struct Loop {
    Buffer left = Buffer(kLoop, 0.0), right = Buffer(kLoop, 0.0);

    // pan -1 (left) .. 1 (right), equal power.
    void add(int at, const Buffer& note, double gain, double pan = 0.0) {
        const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
        const double gl = gain * std::cos(angle) * std::numbers::sqrt2, gr = gain * std::sin(angle) * std::numbers::sqrt2;
        for (std::size_t i = 0; i < note.size(); ++i) {
            const std::size_t k = std::size_t((at + int(i % kLoop)) % kLoop);
            left[k] += gl * note[i];
            right[k] += gr * note[i];
        }
    }
};

// The left channel of a Loop alone, its samples the same to the bit: what the echo is fed.
struct MonoLoop {
    Buffer left = Buffer(kLoop, 0.0);

    void add(int at, const Buffer& note, double gain) {
        const double gl = gain * std::cos(std::numbers::pi / 4.0) * std::numbers::sqrt2;
        for (std::size_t i = 0; i < note.size(); ++i) left[std::size_t((at + int(i % kLoop)) % kLoop)] += gl * note[i];
    }
};

double release_gate(double t, double length, double release) {
    if (t <= length) return 1.0;
    return std::max(0.0, 1.0 - (t - length) / release);
}

Buffer bass_note(double midi, double length) {
    const double hz = midi_hz(midi);
    Buffer out(std::size_t(frames(length + 0.05)));
    Biquad lp = lowpass(1600.0, 1.2);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        if (i % 32 == 0) lp.set(Biquad::Kind::lowpass, 180.0 + 1400.0 * std::exp(-t / 0.08), 1.2);
        phase += hz / kRate;
        const double v = saw(phase, hz / kRate) + 0.6 * std::sin(kTau * phase);
        out[i] = lp(v) * strike(t, 0.004, 0.35) * release_gate(t, length, 0.04);
    }
    return out;
}

// One detuned sawtooth voice of the pad; a chord note is two of them, one to each side.
Buffer pad_voice(double midi, double cents, double length) {
    const double hz = midi_hz(midi + cents / 100.0);
    Buffer out(std::size_t(frames(length + 0.5)));
    Biquad lp = lowpass(1300.0, 0.7);
    double phase = std::fmod(midi * 0.137 + cents, 1.0);
    if (phase < 0.0) phase += 1.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        phase += hz / kRate;
        const double attack = std::min(1.0, t / 0.25);
        out[i] = lp(saw(phase, hz / kRate)) * attack * attack * release_gate(t, length, 0.5);
    }
    return out;
}

// A soft lead: a few low harmonics, a vibrato that comes in once the note has sounded.
Buffer lead_note(double midi, double length) {
    const double hz = midi_hz(midi);
    Buffer out(std::size_t(frames(length + 0.1)));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double vibrato = 1.0 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.15) / 0.2)) * std::sin(kTau * 5.5 * t);
        phase += kTau * hz * vibrato / kRate;
        const double v = std::sin(phase) + 0.25 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
        const double env = (t < 0.01 ? t / 0.01 : 0.7 + 0.3 * std::exp(-(t - 0.01) / 0.1)) * release_gate(t, length, 0.08);
        out[i] = v * env;
    }
    return out;
}

Buffer kick() {
    Buffer out(std::size_t(frames(0.35)));
    double phase = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        phase += kTau * (45.0 + 90.0 * std::exp(-t / 0.03)) / kRate;
        out[i] = std::sin(phase) * strike(t, 0.002, 0.18);
    }
    return out;
}

Buffer snare(std::uint64_t seed) {
    Buffer out = white_noise(std::size_t(frames(0.25)), seed);
    Biquad bp = bandpass(1800.0, 0.8);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = 2.0 * bp(out[i]) * strike(t, 0.001, 0.07) + 0.5 * std::sin(kTau * 190.0 * t) * strike(t, 0.001, 0.05);
    }
    return out;
}

Buffer hat(std::uint64_t seed) {
    Buffer out = white_noise(std::size_t(frames(0.08)), seed);
    Biquad hp = highpass(7000.0);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = hp(out[i]) * strike(double(i) / kRate, 0.0005, 0.02);
    return out;
}

struct Chord {
    int bass;
    std::array<int, 3> pad;
};

// A minor: Am F C G, twice, then F G Am and E leading back to the start.
constexpr Chord kAm{45, {57, 60, 64}}, kF{41, {53, 57, 60}}, kC{48, {55, 60, 64}}, kG{43, {55, 59, 62}},
    kE{40, {56, 59, 64}};
constexpr std::array<Chord, kBars> kChords = {kAm, kF, kC, kG, kAm, kF, kC, kG, kF, kG, kAm, kE};

struct Note {
    int midi;
    int eighths;
};

// The melody, bar by bar, in eighths; each bar's notes fill its eight eighths.
const std::array<std::vector<Note>, kBars> kMelody = {{
    {{76, 2}, {72, 1}, {74, 1}, {76, 2}, {81, 2}},
    {{77, 3}, {76, 1}, {74, 2}, {72, 2}},
    {{72, 2}, {74, 1}, {76, 1}, {79, 4}},
    {{79, 2}, {77, 1}, {76, 1}, {74, 4}},
    {{81, 2}, {79, 1}, {76, 1}, {72, 2}, {76, 2}},
    {{77, 2}, {81, 2}, {84, 2}, {81, 2}},
    {{79, 3}, {76, 1}, {72, 2}, {74, 2}},
    {{71, 2}, {74, 2}, {79, 4}},
    {{72, 2}, {77, 2}, {81, 3}, {79, 1}},
    {{79, 2}, {74, 2}, {71, 2}, {74, 2}},
    {{72, 2}, {76, 2}, {81, 4}},
    {{80, 3}, {76, 1}, {71, 2}, {74, 2}},
}};

// Ping-pong echo of the lead, computed around the loop until it repeats exactly: the wet
// left and right channels, mixed in last.
Loop echo(const Buffer& dry) {
    constexpr int kDelay = 3 * kEighth;
    Loop wet;
    Buffer &wl = wet.left, &wr = wet.right;
    for (int pass = 0; pass < 3; ++pass) {
        for (int n = 0; n < kLoop; ++n) {
            const std::size_t d = std::size_t((n - kDelay + kLoop) % kLoop);
            wl[std::size_t(n)] = 0.6 * dry[d] + 0.45 * wr[d];
            wr[std::size_t(n)] = wl[d];
        }
    }
    return wet;
}

}  // namespace

// Made in double precision over the whole loop, since the echo goes round it; what is alive at
// once is kept to two stereo loops (34 MB) rather than five.
AudioClipPtr make_music() {
    // The echo first, from the lead alone, so that the lead is gone before the mix is made.
    Loop wet;
    {
        MonoLoop lead;
        for (int bar = 0; bar < kBars; ++bar) {
            int eighth = 0;
            for (const Note& note : kMelody[std::size_t(bar)]) {
                lead.add(bar * kBar + eighth * kEighth, lead_note(note.midi, note.eighths * kEighth / kRate * 0.92), 0.2);
                eighth += note.eighths;
            }
        }
        wet = echo(lead.left);
    }
    Loop loop;
    const Buffer kick_hit = kick();
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[std::size_t(bar)];
        const int at = bar * kBar;
        // Bass: root, root, fifth, octave, fifth.
        const std::pair<int, int> bass_line[] = {{0, 0}, {3, 0}, {4, 7}, {6, 12}, {7, 7}};
        for (auto [eighth, interval] : bass_line) {
            const double length = (eighth == 0 || eighth == 4 ? 2 : 1) * kEighth / kRate * 0.9;
            loop.add(at + eighth * kEighth, bass_note(chord.bass + interval, length), 0.32);
        }
        for (int note : chord.pad) {
            loop.add(at, pad_voice(note, -8.0, 4 * kBeat / kRate), 0.09, -0.6);
            loop.add(at, pad_voice(note, 8.0, 4 * kBeat / kRate), 0.09, 0.6);
        }
        for (int e = 0; e < 8; ++e) {
            const std::uint64_t seed = std::uint64_t(bar * 8 + e);
            if (e == 0 || e == 4) loop.add(at + e * kEighth, kick_hit, 0.45);
            if (e == 2 || e == 6) loop.add(at + e * kEighth, snare(seed), 0.16, 0.1);
            loop.add(at + e * kEighth, hat(seed + 1000), e % 2 ? 0.05 : 0.03, 0.35);
        }
        if (bar == kBars - 1)  // a little fill back into the top
            for (int s = 13; s < 16; ++s) loop.add(at + s * kEighth / 2, snare(9000 + std::uint64_t(s)), 0.1, 0.1);
    }
    for (int bar = 0; bar < kBars; ++bar) {
        int eighth = 0;
        for (const Note& note : kMelody[std::size_t(bar)]) {
            loop.add(bar * kBar + eighth * kEighth, lead_note(note.midi, note.eighths * kEighth / kRate * 0.92), 0.2);
            eighth += note.eighths;
        }
    }
    mix_into(loop.left, wet.left, 0.3);
    mix_into(loop.right, wet.right, 0.3);
    wet = Loop{Buffer(), Buffer()};

    // Interleaved straight into the clip, as to_clip would round it.
    double max = 0.0;
    for (std::size_t i = 0; i < std::size_t(kLoop); ++i) max = std::max({max, std::abs(loop.left[i]), std::abs(loop.right[i])});
    const double gain = max > 0.0 ? 0.85 * 32767.0 / max : 0.0;
    auto clip = std::make_shared<AudioClip>();
    clip->name = "music";
    clip->sample_rate = int(kRate);
    clip->channels = 2;
    clip->samples.resize(std::size_t(2 * kLoop));
    for (std::size_t i = 0; i < std::size_t(kLoop); ++i) {
        clip->samples[2 * i] = std::int16_t(std::lround(loop.left[i] * gain));
        clip->samples[2 * i + 1] = std::int16_t(std::lround(loop.right[i] * gain));
    }
    return clip;
}

namespace {

Buffer brass_note(double midi, double length) {
    const double hz = midi_hz(midi);
    Buffer out(std::size_t(frames(length + 0.2)), 0.0);
    Biquad lp = lowpass(600.0, 1.0);
    double phases[3] = {0.0, 0.31, 0.67};
    const double detune[3] = {-6.0, 0.0, 6.0};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double vibrato = 1.0 + 0.005 * std::min(1.0, std::max(0.0, (t - 0.3) / 0.3)) * std::sin(kTau * 5.0 * t);
        double v = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double f = hz * std::exp2(detune[k] / 1200.0) * vibrato;
            phases[k] += f / kRate;
            v += saw(phases[k], f / kRate);
        }
        if (i % 32 == 0) lp.set(Biquad::Kind::lowpass, 600.0 + 3000.0 * strike(t, 0.03, 0.25), 1.0);
        const double env = std::min(1.0, t / 0.02) * (0.85 + 0.15 * std::exp(-t / 0.1)) * release_gate(t, length, 0.15);
        out[i] = lp(v) * env;
    }
    return out;
}

Buffer bell(double midi, double length) {
    const double hz = midi_hz(midi);
    Buffer out(std::size_t(frames(length)), 0.0);
    const std::pair<double, double> partials[] = {{1.0, 1.0}, {2.0, 0.3}, {2.76, 0.2}, {5.4, 0.08}};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        for (auto [ratio, amp] : partials) out[i] += amp * std::sin(kTau * hz * ratio * t) * strike(t, 0.002, 0.8 / ratio);
    }
    return out;
}

void place(Buffer& out, double at, const Buffer& note, double gain) {
    const std::size_t start = std::size_t(frames(at));
    for (std::size_t i = 0; i < note.size() && start + i < out.size(); ++i) out[start + i] += gain * note[i];
}

}  // namespace

// A rising fanfare to a held C major chord with bells on top.
AudioClipPtr make_victory() {
    Buffer out(std::size_t(frames(2.8)), 0.0);
    const std::tuple<double, int, double> run[] = {{0.0, 67, 0.12}, {0.13, 72, 0.12}, {0.26, 76, 0.12}, {0.39, 79, 0.2}};
    for (auto [at, midi, length] : run) place(out, at, brass_note(midi, length), 0.5);
    for (int midi : {72, 76, 79, 84}) place(out, 0.62, brass_note(midi, 1.5), 0.3);
    place(out, 0.62, bell(84, 2.0), 0.25);
    place(out, 0.62, bell(88, 2.0), 0.18);
    place(out, 0.62, kick(), 0.5);
    fade_ends(out, 0.001, 0.3);
    return to_clip("victory", out);
}

// Three falling steps to a long, wavering low note over a quiet A minor fifth.
AudioClipPtr make_defeat() {
    Buffer out(std::size_t(frames(2.8)), 0.0);
    const std::tuple<double, int, double> steps[] = {{0.0, 67, 0.32}, {0.36, 66, 0.32}, {0.72, 65, 0.32}, {1.08, 64, 1.3}};
    for (auto [at, midi, length] : steps) {
        // A muted horn: the filter opens and closes over each note, slowly on the last one.
        Buffer note = brass_note(midi, length);
        Biquad wah = lowpass(400.0, 2.0);
        for (std::size_t i = 0; i < note.size(); ++i) {
            const double t = double(i) / kRate;
            if (i % 32 == 0)
                wah.set(Biquad::Kind::lowpass, 400.0 + 1100.0 * std::sin(std::numbers::pi * std::min(1.0, t / (length + 0.2))), 2.0);
            note[i] = wah(note[i]);
        }
        place(out, at, note, 0.5);
    }
    place(out, 1.08, pad_voice(45, -5.0, 1.2), 0.25);
    place(out, 1.08, pad_voice(52, 5.0, 1.2), 0.2);
    fade_ends(out, 0.001, 0.3);
    return to_clip("defeat", out);
}

}  // namespace sk::content
