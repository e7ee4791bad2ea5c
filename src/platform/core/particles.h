// Sprites that live, move and fade on their own: fireballs, smoke puffs, sparks, spray. A
// particle system emits a burst when its object starts and optionally a stream after that;
// each particle flies from the object's position, slows by drag, falls by gravity, grows or
// shrinks and fades over its life, and is dropped the moment its life is over. The renderer
// draws the live ones as quads facing the camera (or lying flat, for a ring on water) with the
// material's sprite, blended as the material says (Additive for fire, Transparent for smoke).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/renderers.h"

namespace sk {

enum class SpriteFacing : std::uint8_t {
    Camera,  // turned to the camera, spinning about the view axis
    Flat,    // lying in the world's horizontal plane (a ring spreading on water)
};

struct FloatRange {
    float lo = 0.0f, hi = 0.0f;
};

class ParticleSystem : public Registered<ParticleSystem> {
public:
    struct Particle {
        Vec3 position{0.0f};  // world
        Vec3 velocity{0.0f};  // world units per second
        float age = 0.0f;
        float life = 1.0f;
        float size = 1.0f;    // width at birth, world units
        float rotation = 0.0f;  // radians
        float spin = 0.0f;      // radians per second
    };

    MaterialPtr material;
    SpriteFacing facing = SpriteFacing::Camera;
    int burst = 0;             // particles emitted in the first frame
    float rate = 0.0f;         // then this many a second ...
    float duration = 0.0f;     // ... for this long
    float delay = 0.0f;        // seconds from start before the burst
    FloatRange lifetime{1.0f, 1.0f};
    FloatRange speed{0.0f, 0.0f};
    FloatRange size{1.0f, 1.0f};
    FloatRange spin{0.0f, 0.0f};  // degrees per second, either way
    float end_size = 1.0f;        // size at death, as a multiple of the size at birth
    Vec3 direction{0.0f, 1.0f, 0.0f};  // in the object's space
    float spread = 180.0f;        // degrees round `direction`; 180 sends them every way
    float emit_radius = 0.0f;     // born anywhere inside this ball round the object
    Vec3 gravity{0.0f};           // world units per second squared
    float drag = 0.0f;            // share of the speed lost per second (exponential)
    Vec4 start_color{1.0f};
    Vec4 end_color{1.0f, 1.0f, 1.0f, 0.0f};
    float fade_in = 0.0f;         // share of the life over which a particle fades in
    float fade_out = 0.0f;        // share at the end over which its alpha goes to the end colour's
                                  // (0: the alpha changes evenly over the whole life)
    int max_particles = 256;      // a hard cap: emission beyond it is skipped
    bool world_scale = true;      // sizes, speeds and radius follow the object's scale

    void start() override;
    void update() override;

    // Emits `n` particles now (within the cap).
    void emit(int n);
    const std::vector<Particle>& particles() const { return live_; }
    int alive() const { return static_cast<int>(live_.size()); }
    // Nothing left to emit and nothing alive.
    bool done() const;
    // Width and colour of a particle at its age.
    float size_of(const Particle& p) const;
    Vec4 color_of(const Particle& p) const;

private:
    float scale() const;
    std::vector<Particle> live_;
    Random rng_;
    float started_at_ = 0.0f;
    float emitted_ = 0.0f;  // stream particles emitted so far (fractional carry)
    bool burst_done_ = false;
    bool stream_over_ = false;
};

}  // namespace sk
