/*
 * Lets a clip read its samples late and drop them again: the const methods fill and empty a
 * mutable buffer, while frames_ carries the length across the gaps.
 */
#include "platform/audio/clip.h"

namespace sk {

const std::vector<std::int16_t>& AudioClip::pcm() const {
    if (!resident_) {
        samples = *source_ ? (*source_)() : std::vector<std::int16_t>();
        resident_ = true;
        // Replaces the promised length with the real one, in whole frames: 9 stereo samples give
        // 4.
        frames_ = channels > 0 ? samples.size() / std::size_t(channels) : 0;
    }
    return samples;
}

std::size_t AudioClip::frame_count() const {
    if (!resident_) return frames_;
    return channels > 0 ? samples.size() / std::size_t(channels) : 0;
}

bool AudioClip::release_samples() const {
    if (!source_) return false;
    if (resident_) {
        // Taken while resident_ is still true and the buffer still full, because frame_count()
        // counts the samples only then.
        frames_ = frame_count();
        samples = std::vector<std::int16_t>();  // the buffer itself goes, not only the size
        resident_ = false;
    }
    return true;
}

AudioClipPtr make_lazy_clip(std::string name, int sample_rate, int channels, std::size_t frames,
                            AudioClip::Source source) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sample_rate = sample_rate;
    clip->channels = channels;
    clip->frames_ = frames;
    clip->source_ = std::make_shared<const AudioClip::Source>(std::move(source));
    clip->resident_ = false;
    return clip;
}

}  // namespace sk
