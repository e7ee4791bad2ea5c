/*
 * Plays no sound but moves each playing voice's position along in update(), so that the game sees
 * its sounds end after their proper time. Lengths come from the clip's frame count, so the samples
 * of a lazy clip are never read here.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio/audio_device.h"

namespace sk {

SilentDevice::VoiceState* SilentDevice::find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId SilentDevice::create_voice() {
    const VoiceId id = next_id_++;
    voices_.emplace(id, VoiceState{});
    return id;
}

void SilentDevice::destroy_voice(VoiceId id) { voices_.erase(id); }

void SilentDevice::set_clip(VoiceId id, AudioClipPtr clip) {
    if (VoiceState* v = find(id)) {
        v->clip = std::move(clip);
        v->playing = false;
        v->position = 0.0;
    }
}

void SilentDevice::set_loop(VoiceId id, bool loop) {
    if (VoiceState* v = find(id)) v->loop = loop;
}

void SilentDevice::set_volume(VoiceId id, float volume) {
    VoiceState* v = find(id);
    if (v && std::isfinite(volume)) v->volume = std::clamp(volume, 0.0f, 1.0f);
}

void SilentDevice::set_pitch(VoiceId id, float pitch) {
    VoiceState* v = find(id);
    if (v && std::isfinite(pitch)) v->pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void SilentDevice::play(VoiceId id) {
    VoiceState* v = find(id);
    if (!v) return;
    v->position = 0.0;
    // A playing voice therefore has a clip of non-zero length, which update() relies on when it
    // follows the clip pointer and divides by the length in fmod().
    v->playing = v->clip && v->clip->seconds() > 0.0;
}

void SilentDevice::stop(VoiceId id) {
    if (VoiceState* v = find(id)) {
        v->playing = false;
        v->position = 0.0;
    }
}

bool SilentDevice::playing(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.playing;
}

void SilentDevice::set_paused_all(bool paused) { paused_ = paused; }

void SilentDevice::set_master_volume(float volume) {
    if (std::isfinite(volume)) master_ = std::clamp(volume, 0.0f, 1.0f);
}

void SilentDevice::update(double dt) {
    // A pause freezes the positions but leaves `playing` set.
    if (paused_ || !std::isfinite(dt) || dt <= 0.0) return;
    for (auto& [id, v] : voices_) {
        if (!v.playing) continue;
        const double length = v.clip->seconds();
        v.position += dt * v.pitch;
        if (v.position < length) continue;
        if (v.loop) {
            // Keeps the overshoot so that the loop stays in time: in a 2 s clip at pitch 2,
            // position 1.9 and a dt of 0.2 make 2.3, which wraps to 0.3.
            v.position = std::fmod(v.position, length);
        } else {
            v.playing = false;
            v.position = 0.0;
        }
    }
}

std::optional<SilentDevice::VoiceState> SilentDevice::state(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return std::nullopt;
    return it->second;
}

}  // namespace sk
