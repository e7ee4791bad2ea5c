// A tiny match scene for the slow targets (bomber, airship, night bird): the skull and explosion
// templates counted and kept, walls and ground made of box colliders, frames at 1/60 s.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat::testing {

constexpr float kDt = 1.0f / 60.0f;

// Two rotations agree when they carry the nose and the top the same way (the angle between two
// quaternions in floats cannot resolve less than about 0.04 degrees).
inline ::testing::AssertionResult same_rotation(const Quat& a, const Quat& b) {
    const float f = glm::length(a * kForward - b * kForward), u = glm::length(a * kUp - b * kUp);
    if (f < 1e-5f && u < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nose off by " << f << ", top off by " << u;
}

// Signed angle in -180..180 from a 0..360 reading.
inline float signed_angle(float a) { return a > 180.0f ? a - 360.0f : a; }

class TargetScene : public ::testing::Test {
protected:
    Engine engine;
    std::map<std::string, int> made;
    std::vector<Object*> skulls, explosions;
    const Quat skull_rotation = euler(0.0f, 90.0f, 0.0f);

    void register_templates() {
        engine.register_template(
            std::string(vocab::templ::skull),
            [this](Object& o) {
                ++made["skull"];
                o.set_tag(vocab::tag::lobanja);
                skulls.push_back(&o);
            },
            Vec3(0.0f), skull_rotation);
        engine.register_template(std::string(vocab::templ::enemy_explosion), [this](Object& o) {
            ++made["explosion"];
            explosions.push_back(&o);
        });
    }
    // Runs `scene` as the scene's builder after the templates are registered.
    void build(int plane, const std::function<void(Engine&)>& scene) {
        engine.store().set_int(vocab::key::avionb, plane);
        register_templates();
        engine.register_scene("s", scene);
        engine.start_scene("s");
    }
    void frame() { engine.step(kDt); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void run_until(float t) {
        while (engine.now() < t) frame();
    }
    Object& wall(Vec3 centre, Vec3 size) {
        Object& w = engine.create("wall");
        w.set_position(centre);
        w.add<Collider>(Collider::box(size));
        return w;
    }
};

}  // namespace sk::combat::testing
