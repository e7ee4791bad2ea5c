// OpenAL Soft back-end. OpenAL's types stay out of this header so that the engine's audio
// component can include it without the library's headers.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"

namespace sk {

class OpenALDevice final : public AudioDevice {
public:
    // The system's default output; nullptr if none opens.
    static std::unique_ptr<OpenALDevice> open_default();
    // A device with no output: the program pulls the mix with render(). For tests and for
    // rendering sounds offline. 16-bit samples, `channels` 1 or 2. nullptr if unsupported.
    static std::unique_ptr<OpenALDevice> open_loopback(int sample_rate, int channels = 1);

    ~OpenALDevice() override;
    OpenALDevice(const OpenALDevice&) = delete;
    OpenALDevice& operator=(const OpenALDevice&) = delete;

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
    bool silent() const override { return false; }

    // Loopback only: mixes the next `frames` frames into `out` (resized to frames × channels,
    // interleaved). Does nothing on a device with a real output.
    void render(int frames, std::vector<std::int16_t>& out);
    bool is_loopback() const;
    int sample_rate() const;
    int channels() const;

    // How many OpenAL buffers and sources exist; lets tests see that clips are uploaded once
    // and that sources go back to the pool.
    std::size_t cached_buffer_count() const;
    std::size_t source_count() const;

    struct Impl;

private:
    explicit OpenALDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
