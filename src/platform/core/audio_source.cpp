/*
 * Drives one device voice from the component's fields. wanted_ records that the sound should be
 * going; sync() compares it, the clip and whether the object is audible with what the device was
 * last told, and corrects the voice. awake() creates the voice and on_destroy() gives it up, and
 * without one play() and sync() do nothing.
 */
#include "platform/core/audio_source.h"

#include "platform/core/engine.h"

namespace sk {

void AudioSource::awake() {
    engine().registry<AudioSource>().push_back(this);
    registered_ = true;
    voice_ = engine().audio().create_voice();
    if (play_on_awake) wanted_ = true;
    sync();
}

void AudioSource::on_destroy() {
    if (!registered_) return;
    registered_ = false;
    engine().unregister(this);
    engine().audio().destroy_voice(voice_);
    voice_ = kNoVoice;
}

void AudioSource::play() {
    if (!voice_) return;
    wanted_ = true;
    AudioDevice& d = engine().audio();
    // Only a changed clip is sent, because set_clip() stops the voice.
    if (sent_clip_ != clip) {
        d.set_clip(voice_, clip);
        sent_clip_ = clip;
    }
    d.set_loop(voice_, loop);
    d.set_volume(voice_, volume);
    d.set_pitch(voice_, pitch);
    if (enabled() && object().active()) d.play(voice_);
}

void AudioSource::stop() {
    wanted_ = false;
    if (voice_) engine().audio().stop(voice_);
}

bool AudioSource::is_playing() const { return voice_ && engine().audio().playing(voice_); }

void AudioSource::play_one_shot(const AudioClipPtr& c, float volume_scale) {
    if (!c || !enabled() || !object().active()) return;
    AudioDevice& d = engine().audio();
    // Each shot gets a voice of its own, so shots can overlap and stop() does not end them.
    VoiceId v = d.create_voice();
    d.set_clip(v, c);
    d.set_volume(v, volume * volume_scale);
    d.play(v);
    engine().add_one_shot(v);
}

void AudioSource::sync() {
    if (!voice_) return;
    AudioDevice& d = engine().audio();
    bool audible = enabled() && object().active() && !object().destroyed();
    if (sent_clip_ != clip) {
        d.set_clip(voice_, clip);
        sent_clip_ = clip;
        if (wanted_ && audible) d.play(voice_);
    }
    d.set_loop(voice_, loop);
    d.set_volume(voice_, volume);
    d.set_pitch(voice_, pitch);
    if (audible != audible_) {
        audible_ = audible;
        // wanted_ stays set, so a loop starts again from its beginning once audible; a one-time
        // sound is not resumed.
        if (!audible) d.stop(voice_);
        else if (wanted_ && loop) d.play(voice_);
    } else if (audible && wanted_ && !d.playing(voice_)) {
        if (loop) d.play(voice_);
        else wanted_ = false;  // a one-time sound that has ended
    }
}

}  // namespace sk
