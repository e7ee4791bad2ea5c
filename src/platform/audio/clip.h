// A sound as 16-bit PCM samples: what content synthesises and audio back-ends play.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sk {

// A clip made with a source (make_lazy_clip) knows its length from the start but reads its
// samples only when something first asks for them (pcm()), and may let them go again once
// nothing needs the copy in memory: an audio device that holds the sound in a buffer of its
// own, or a silent run that only counts the clip's seconds and never reads a sample. The next
// pcm() reads them from the source again. Not for several threads at once.
struct AudioClip {
    using Source = std::function<std::vector<std::int16_t>()>;

    std::string name;
    int sample_rate = 44100;
    int channels = 1;
    // Interleaved when channels > 1. What content writes into a clip of its own; of a lazy clip
    // it holds the samples only while they are resident: read them through pcm().
    mutable std::vector<std::int16_t> samples;

    // The samples, read from the source first if they are not in memory.
    const std::vector<std::int16_t>& pcm() const;
    // Whole frames (one sample per channel), known without reading the samples.
    std::size_t frame_count() const;
    double seconds() const {
        return sample_rate > 0 ? double(frame_count()) / double(sample_rate) : 0.0;
    }

    // Whether the samples are in memory now, and whether they could be read again if let go.
    bool resident() const { return resident_; }
    bool reloadable() const { return static_cast<bool>(source_); }
    // Lets the samples go if they can be read again (true then); the length stays known.
    bool release_samples() const;

private:
    friend std::shared_ptr<AudioClip> make_lazy_clip(std::string name, int sample_rate, int channels,
                                                     std::size_t frames, Source source);

    std::shared_ptr<const Source> source_;  // empty: the samples in memory are all there is
    mutable bool resident_ = true;
    mutable std::size_t frames_ = 0;  // what the source promised, then what it gave
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// A clip of `frames` frames whose samples `source` makes when they are first needed. A source
// that gives another length is taken at its word once it has been read.
AudioClipPtr make_lazy_clip(std::string name, int sample_rate, int channels, std::size_t frames,
                            AudioClip::Source source);

}  // namespace sk
