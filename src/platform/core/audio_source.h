// A sound on an object: clip, loop, volume, pitch, and the enabled flag. Turning the component
// off (or its object inactive) silences it; turning it on again resumes a looping sound
// (the match switches its music off this way, and the motor's pitch follows the plane's speed).
#pragma once
#include "platform/audio/audio_device.h"
#include "platform/core/component.h"

namespace sk {

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(AudioClipPtr c, bool looping = false, bool on_awake = false)
        : clip(std::move(c)), loop(looping), play_on_awake(on_awake) {}

    AudioClipPtr clip;
    bool loop = false;
    bool play_on_awake = false;
    float volume = 1.0f;
    float pitch = 1.0f;

    void play();
    void stop();
    bool is_playing() const;
    // Plays `c` once over whatever this source plays (a voice of its own that ends by itself).
    void play_one_shot(const AudioClipPtr& c, float volume_scale = 1.0f);

    void awake() override;
    void on_destroy() override;
    // Once per frame, by the engine: pushes volume, pitch, loop and the enabled state to the device.
    void sync();

private:
    VoiceId voice_ = kNoVoice;
    AudioClipPtr sent_clip_;
    bool wanted_ = false;   // play() was asked and stop() not since
    bool audible_ = true;   // enabled and active when last synced
    bool registered_ = false;
};

}  // namespace sk
