// The sound back-end the engine's audio sources drive: voices that play a clip, and the device
// that owns them. Nothing here knows about objects or scenes; one voice is one playing sound.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/audio/clip.h"

namespace sk {

// Voice ids are never reused by a device, so a stale id held by a destroyed audio source can
// never steer someone else's sound. 0 is never a valid id.
using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

// Every call accepts any id, including unknown or destroyed ones (they are ignored and
// playing() answers false), and any order of calls. Values that are not finite are ignored.
//
// Semantics shared by every back-end:
// - play() starts the clip from its beginning, also when the voice is already playing.
// - A voice without a (non-empty) clip does not start. set_clip() stops the voice.
// - A non-looping voice stops by itself at the end of its clip; a looping one goes on.
// - set_paused_all(true) freezes every voice where it is (the game lost focus); playing()
//   still answers true for them, and set_paused_all(false) resumes them where they were.
//   A voice started while paused starts when the pause ends.
// - Clips are treated as immutable once handed to a voice; back-ends may cache per clip.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual VoiceId create_voice() = 0;
    virtual void destroy_voice(VoiceId id) = 0;

    virtual void set_clip(VoiceId id, AudioClipPtr clip) = 0;
    virtual void set_loop(VoiceId id, bool loop) = 0;
    // 0..1, clamped.
    virtual void set_volume(VoiceId id, float volume) = 0;
    // Playback-rate factor: 2 plays an octave up and twice as fast. Clamped to kMinPitch..kMaxPitch.
    virtual void set_pitch(VoiceId id, float pitch) = 0;

    virtual void play(VoiceId id) = 0;
    virtual void stop(VoiceId id) = 0;
    virtual bool playing(VoiceId id) const = 0;

    virtual void set_paused_all(bool paused) = 0;
    // 0..1, clamped; scales every voice.
    virtual void set_master_volume(float volume) = 0;

    // Once per frame with the frame's unscaled time: reaps finished voices and frees what no
    // clip needs any more.
    virtual void update(double dt) = 0;

    // True when nothing reaches a loudspeaker (no sound device, or the silent back-end).
    virtual bool silent() const = 0;

    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 8.0f;
};

// Plays nothing but keeps every voice's state, and lets time run through update(dt) so that a
// non-looping voice ends after its clip's duration (divided by its pitch). Used when no sound
// device opens, and by tests that check what the game asked of its sounds.
class SilentDevice final : public AudioDevice {
public:
    struct VoiceState {
        AudioClipPtr clip;
        bool loop = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool playing = false;
        double position = 0.0;  // seconds into the clip
    };

    VoiceId create_voice() override;
    void destroy_voice(VoiceId id) override;
    void set_clip(VoiceId id, AudioClipPtr clip) override;
    void set_loop(VoiceId id, bool loop) override;
    void set_volume(VoiceId id, float volume) override;
    void set_pitch(VoiceId id, float pitch) override;
    void play(VoiceId id) override;
    void stop(VoiceId id) override;
    bool playing(VoiceId id) const override;
    void set_paused_all(bool paused) override;
    void set_master_volume(float volume) override;
    void update(double dt) override;
    bool silent() const override { return true; }

    // Inspection, for tests of the components that drive the sounds.
    std::optional<VoiceState> state(VoiceId id) const;
    std::size_t voice_count() const { return voices_.size(); }
    bool paused_all() const { return paused_; }
    float master_volume() const { return master_; }

private:
    VoiceState* find(VoiceId id);
    std::unordered_map<VoiceId, VoiceState> voices_;
    VoiceId next_id_ = 1;
    bool paused_ = false;
    float master_ = 1.0f;
};

// The device the game plays through: OpenAL Soft on the default output. When no output opens
// (a machine without a sound card, a headless run) it returns a SilentDevice and says so once
// on stderr.
std::unique_ptr<AudioDevice> open_audio_device();

}  // namespace sk
