#include "platform/core/particles.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sk {

namespace {

// Every system gets a seed of its own so that neighbouring effects do not look alike, and
// draws from its own source: the look of an explosion never changes the match's random course.
std::uint64_t next_seed() {
    static std::uint64_t counter = 0x5eed;
    counter = counter * 6364136223846793005ull + 1442695040888963407ull;
    return counter;
}

float pick(Random& r, FloatRange f) { return f.hi > f.lo ? r.range(f.lo, f.hi) : f.lo; }

// A unit vector within `spread` degrees of `axis` (unit), uniform over that cap of the sphere.
Vec3 in_cone(Random& r, Vec3 axis, float spread) {
    const float cos_max = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    const float z = r.range(cos_max, 1.0f);
    const float phi = r.range(0.0f, 6.2831853f);
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const Vec3 local(s * std::cos(phi), s * std::sin(phi), z);
    // Turn +Z onto the axis.
    const Vec3 a = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 helper = std::fabs(a.y) < 0.99f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(1.0f, 0.0f, 0.0f);
    const Vec3 x = glm::normalize(glm::cross(helper, a));
    const Vec3 y = glm::cross(a, x);
    return x * local.x + y * local.y + a * local.z;
}

}  // namespace

void ParticleSystem::start() {
    rng_.reseed(next_seed());
    started_at_ = now();
    live_.reserve(static_cast<std::size_t>(std::clamp(burst + int(std::ceil(rate * duration)), 0, max_particles)));
}

float ParticleSystem::scale() const {
    if (!world_scale) return 1.0f;
    const Vec3 s = object().lossy_scale();
    return (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f;
}

void ParticleSystem::emit(int n) {
    const float k = scale();
    const Vec3 origin = object().position();
    const Quat turn = object().rotation();
    const Vec3 axis = turn * direction;
    for (int i = 0; i < n && alive() < max_particles; ++i) {
        Particle p;
        p.position = origin;
        if (emit_radius > 0.0f) p.position += in_cone(rng_, Vec3(0, 1, 0), 180.0f) * (emit_radius * k * std::cbrt(rng_.value()));
        p.velocity = in_cone(rng_, axis, spread) * (pick(rng_, speed) * k);
        p.life = std::max(pick(rng_, lifetime), 1e-3f);
        p.size = pick(rng_, size) * k;
        p.rotation = rng_.range(0.0f, 6.2831853f);
        p.spin = glm::radians(pick(rng_, spin)) * (rng_.range(2) == 0 ? -1.0f : 1.0f);
        live_.push_back(p);
    }
}

void ParticleSystem::update() {
    const float step = dt();
    // Age and move what lives; drop what has lived its life (order does not matter to a sprite).
    const float keep = drag > 0.0f ? std::exp(-drag * step) : 1.0f;
    for (std::size_t i = 0; i < live_.size();) {
        Particle& p = live_[i];
        p.age += step;
        if (p.age >= p.life) {
            live_[i] = live_.back();
            live_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * step) * keep;
        p.position += p.velocity * step;
        p.rotation += p.spin * step;
        ++i;
    }
    const float t = now() - started_at_;
    if (t < delay) return;
    if (!burst_done_) {
        burst_done_ = true;
        emit(burst);
    }
    if (rate > 0.0f && !stream_over_) {
        if (t - delay > duration) stream_over_ = true;
        const float due = rate * std::min(t - delay, duration);
        const int n = static_cast<int>(due - emitted_);
        if (n > 0) {
            emit(n);
            emitted_ += float(n);
        }
    }
}

bool ParticleSystem::done() const {
    if (!started()) return false;
    if (!burst_done_) return false;
    if (rate > 0.0f && !stream_over_) return false;
    return live_.empty();
}

float ParticleSystem::size_of(const Particle& p) const {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    // Fast at first, easing out: a puff swells quickly and then drifts.
    const float ease = 1.0f - (1.0f - t) * (1.0f - t);
    return p.size * (1.0f + (end_size - 1.0f) * ease);
}

Vec4 ParticleSystem::color_of(const Particle& p) const {
    const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
    Vec4 c = start_color + (end_color - start_color) * t;
    if (fade_out > 0.0f) {
        const float late = std::clamp((t - (1.0f - fade_out)) / fade_out, 0.0f, 1.0f);
        c.a = start_color.a + (end_color.a - start_color.a) * late;
    }
    if (fade_in > 0.0f && t < fade_in) c.a *= t / fade_in;
    return c;
}

}  // namespace sk
