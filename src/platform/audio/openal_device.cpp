/*
 * Plays voices through OpenAL sources that a voice holds only while its sound is active. play()
 * finds or uploads the clip's buffer, takes a source from the pool, sends the voice's stored
 * settings to it and starts it; stop(), set_clip(), destroy_voice() and the reaping in update()
 * give the source back. Settings changed while a voice has no source wait in the voice until the
 * next play(). Buffers are cached by clip address and stay until their clip has expired. The
 * current context is shared by all devices without a lock, so they must not be used from several
 * threads at once.
 */
#include "platform/audio/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace sk {

namespace {

// OpenAL keeps one current context per process. Several devices may exist at once (a test
// next to the game's own), so every entry point makes its own context current first.
ALCcontext* g_current = nullptr;

// Remembers the last context set here, so repeated calls from one device cost a comparison. This
// holds only as long as nothing else in the process changes the current context.
void make_current(ALCcontext* context) {
    if (g_current != context) {
        alcMakeContextCurrent(context);
        g_current = context;
    }
}

}  // namespace

struct OpenALDevice::Impl {
    // The settings live here and not just in the source, because a pooled source may last have
    // served another voice. The clip reference also keeps the clip's buffer from being swept while
    // a source plays it.
    struct Voice {
        AudioClipPtr clip;
        bool loop = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool active = false;  // asked to play and not yet known to have finished
        ALuint source = 0;    // held only while active
    };
    // Holds the clip weakly so that the cache does not keep it alive; its expiry tells update() to
    // free the buffer.
    struct CachedBuffer {
        std::weak_ptr<AudioClip> clip;
        ALuint buffer = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    int rate = 0;
    int channel_count = 2;
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;

    std::unordered_map<VoiceId, Voice> voices;
    VoiceId next_id = 1;
    std::vector<ALuint> free_sources;
    std::size_t sources_made = 0;
    std::unordered_map<const AudioClip*, CachedBuffer> buffers;
    bool paused = false;

    // Also runs for a half-opened device, when an open function returns early: without a context
    // only the device is closed. Otherwise sources go before buffers, since OpenAL refuses to
    // delete a buffer still attached to a source, and the context goes before its device.
    ~Impl() {
        if (context) {
            make_current(context);
            for (auto& [id, v] : voices)
                if (v.source) free_sources.push_back(v.source);
            for (ALuint s : free_sources) {
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
            }
            if (!free_sources.empty()) alDeleteSources(ALsizei(free_sources.size()), free_sources.data());
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.buffer);
            // A context must not be current when it is destroyed, and g_current must not keep its
            // address: a later context allocated there would pass for already current.
            make_current(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    Voice* find(VoiceId id) {
        auto it = voices.find(id);
        return it == voices.end() ? nullptr : &it->second;
    }

    // One OpenAL buffer per clip, made on first use. A clip that has gone away may leave its
    // address to a new clip before update() frees the old buffer, so the entry is checked
    // against the clip itself, not just its address.
    ALuint buffer_for(const AudioClipPtr& clip) {
        if (!clip || clip->frame_count() == 0 || clip->sample_rate <= 0) return 0;
        if (clip->channels != 1 && clip->channels != 2) return 0;
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) {
            // When neither owner sorts before the other, both share one control block. The weak
            // reference keeps that block allocated, so a new clip at the same address cannot match
            // by accident.
            if (!it->second.clip.owner_before(clip) && !clip.owner_before(it->second.clip)) return it->second.buffer;
            alDeleteBuffers(1, &it->second.buffer);  // an expired clip: nothing holds this buffer
            buffers.erase(it);
        }
        // Clears any earlier error, which alGetError() would otherwise report below as a failure
        // of alGenBuffers().
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        const std::vector<std::int16_t>& pcm = clip->pcm();
        // Counts whole frames, so a stray last sample is left out: 5 stereo samples give 2 frames,
        // uploaded as 2 × 2 × 2 = 8 bytes.
        const std::size_t frames = pcm.size() / std::size_t(clip->channels);
        if (frames == 0) {  // the source had nothing after all
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        alBufferData(buffer, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     ALsizei(frames * std::size_t(clip->channels) * sizeof(std::int16_t)), clip->sample_rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers.emplace(clip.get(), CachedBuffer{clip, buffer});
        // OpenAL keeps a copy of its own: a clip that can read its samples again (when the
        // buffer is freed and the clip plays once more) does not keep a second one.
        clip->release_samples();
        return buffer;
    }

    // Creates a source only when the pool is empty, so the number made follows the most voices
    // active at once. Returns 0 on failure. The placement settings are made once, as nothing here
    // changes them later; loop, gain and pitch are left to play().
    ALuint acquire_source() {
        if (!free_sources.empty()) {
            const ALuint s = free_sources.back();
            free_sources.pop_back();
            return s;
        }
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;  // out of sources: this voice stays silent
        ++sources_made;
        // Sounds are not placed in space: they play at the listener, unattenuated.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        return s;
    }

    // Detaching the buffer matters as much as stopping: a pooled source that still held one would
    // keep alDeleteBuffers() from freeing it.
    void release_source(Voice& v) {
        if (!v.source) return;
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        free_sources.push_back(v.source);
        v.source = 0;
    }

    static ALint state_of(ALuint source) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }
};

OpenALDevice::OpenALDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenALDevice::~OpenALDevice() = default;

std::unique_ptr<OpenALDevice> OpenALDevice::open_default() {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) return nullptr;
    impl->context = alcCreateContext(impl->device, nullptr);
    // Returning early destroys impl, whose destructor closes the device opened above.
    if (!impl->context) return nullptr;
    ALCint rate = 0;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    impl->rate = rate;
    make_current(impl->context);
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(impl)));
}

std::unique_ptr<OpenALDevice> OpenALDevice::open_loopback(int sample_rate, int channels) {
    if (sample_rate <= 0 || (channels != 1 && channels != 2)) return nullptr;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) return nullptr;

    auto impl = std::make_unique<Impl>();
    impl->device = open(nullptr);
    if (!impl->device) return nullptr;
    const ALCint layout = channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT;
    if (!supported(impl->device, sample_rate, layout, ALC_SHORT_SOFT)) return nullptr;
    // No limiter and no HRTF: tests read the mix and expect plain sums of the voices.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, layout,   ALC_FORMAT_TYPE_SOFT,    ALC_SHORT_SOFT,
                            ALC_FREQUENCY,            sample_rate, ALC_HRTF_SOFT,         ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE, 0};
    impl->context = alcCreateContext(impl->device, attrs);
    if (!impl->context) return nullptr;
    impl->loopback = true;
    impl->rate = sample_rate;
    impl->channel_count = channels;
    impl->render_samples = render;
    make_current(impl->context);
    return std::unique_ptr<OpenALDevice>(new OpenALDevice(std::move(impl)));
}

VoiceId OpenALDevice::create_voice() {
    const VoiceId id = impl_->next_id++;
    impl_->voices.emplace(id, Impl::Voice{});
    return id;
}

void OpenALDevice::destroy_voice(VoiceId id) {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end()) return;
    make_current(impl_->context);
    impl_->release_source(it->second);
    impl_->voices.erase(it);
}

void OpenALDevice::set_clip(VoiceId id, AudioClipPtr clip) {
    Impl::Voice* v = impl_->find(id);
    if (!v) return;
    make_current(impl_->context);
    // Stops the old sound and detaches its buffer while the old clip is still held. The new clip
    // is not uploaded until play().
    impl_->release_source(*v);
    v->active = false;
    v->clip = std::move(clip);
}

void OpenALDevice::set_loop(VoiceId id, bool loop) {
    Impl::Voice* v = impl_->find(id);
    if (!v) return;
    v->loop = loop;
    if (v->source) {
        make_current(impl_->context);
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenALDevice::set_volume(VoiceId id, float volume) {
    Impl::Voice* v = impl_->find(id);
    if (!v || !std::isfinite(volume)) return;
    v->volume = std::clamp(volume, 0.0f, 1.0f);
    if (v->source) {
        make_current(impl_->context);
        alSourcef(v->source, AL_GAIN, v->volume);
    }
}

void OpenALDevice::set_pitch(VoiceId id, float pitch) {
    Impl::Voice* v = impl_->find(id);
    if (!v || !std::isfinite(pitch)) return;
    v->pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    if (v->source) {
        make_current(impl_->context);
        alSourcef(v->source, AL_PITCH, v->pitch);
    }
}

void OpenALDevice::play(VoiceId id) {
    Impl::Voice* v = impl_->find(id);
    if (!v) return;
    make_current(impl_->context);
    const ALuint buffer = impl_->buffer_for(v->clip);
    if (!buffer) {
        impl_->release_source(*v);
        v->active = false;
        return;
    }
    // A restart keeps its source and the buffer on it: set_clip() gives the source back, so one
    // still held here belongs to the current clip.
    if (v->source) {
        alSourceStop(v->source);
    } else {
        v->source = impl_->acquire_source();
        if (!v->source) {
            v->active = false;
            return;
        }
        alSourcei(v->source, AL_BUFFER, ALint(buffer));
    }
    // Sent on every play, since a pooled source keeps the values of the voice that had it last.
    alSourcei(v->source, AL_LOOPING, v->loop ? AL_TRUE : AL_FALSE);
    alSourcef(v->source, AL_GAIN, v->volume);
    alSourcef(v->source, AL_PITCH, v->pitch);
    alSourceRewind(v->source);  // back to the start, in the initial state
    v->active = true;
    // During a pause the source is left in the initial state, which playing() counts as playing
    // and set_paused_all(false) starts.
    if (!impl_->paused) alSourcePlay(v->source);
}

void OpenALDevice::stop(VoiceId id) {
    Impl::Voice* v = impl_->find(id);
    if (!v) return;
    make_current(impl_->context);
    impl_->release_source(*v);
    v->active = false;
}

// Asks OpenAL for the state, so a sound that has ended answers false even before update() reaps
// it. Paused and initial sources answer true.
bool OpenALDevice::playing(VoiceId id) const {
    auto it = impl_->voices.find(id);
    if (it == impl_->voices.end() || !it->second.active || !it->second.source) return false;
    make_current(impl_->context);
    return Impl::state_of(it->second.source) != AL_STOPPED;
}

void OpenALDevice::set_paused_all(bool paused) {
    if (paused == impl_->paused) return;
    impl_->paused = paused;
    make_current(impl_->context);
    for (auto& [id, v] : impl_->voices) {
        if (!v.active || !v.source) continue;
        const ALint state = Impl::state_of(v.source);
        // A source that ended before the pause is in the stopped state and matches neither test,
        // so resuming does not start it again.
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        // Paused voices resume; voices started during the pause (still initial) start now.
        if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(v.source);
    }
}

void OpenALDevice::set_master_volume(float volume) {
    if (!std::isfinite(volume)) return;
    make_current(impl_->context);
    // The listener's gain multiplies every source of this context, so the voices' own volumes stay
    // as they are: 0.5 here and 0.5 on a voice play at 0.25.
    alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void OpenALDevice::update(double) {
    make_current(impl_->context);
    if (!impl_->paused) {
        for (auto& [id, v] : impl_->voices) {
            // Only the source goes back to the pool; the voice keeps its clip and settings, so
            // play() can start it again.
            if (v.active && v.source && Impl::state_of(v.source) == AL_STOPPED) {
                impl_->release_source(v);
                v.active = false;
            }
        }
    }
    // An expired clip is held by no voice, so no source still has its buffer attached and the
    // delete can succeed. This sweep runs during a pause too.
    for (auto it = impl_->buffers.begin(); it != impl_->buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = impl_->buffers.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenALDevice::render(int frames, std::vector<std::int16_t>& out) {
    if (!impl_->loopback || frames <= 0) return;
    // Sized before the call because the library writes frames × channels samples through the bare
    // pointer: 100 stereo frames need 200.
    out.resize(std::size_t(frames) * std::size_t(impl_->channel_count));
    make_current(impl_->context);
    impl_->render_samples(impl_->device, out.data(), frames);
}

bool OpenALDevice::is_loopback() const { return impl_->loopback; }
int OpenALDevice::sample_rate() const { return impl_->rate; }
int OpenALDevice::channels() const { return impl_->channel_count; }
std::size_t OpenALDevice::cached_buffer_count() const { return impl_->buffers.size(); }
std::size_t OpenALDevice::source_count() const { return impl_->sources_made; }

std::unique_ptr<AudioDevice> open_audio_device() {
    if (auto device = OpenALDevice::open_default()) return device;
    std::fprintf(stderr, "audio: no sound device, running silent\n");
    return std::make_unique<SilentDevice>();
}

}  // namespace sk
