// A tiny scene for the radar, pointer, pickup, trail and animator tests: the scene is built by a
// lambda, then the engine is stepped frame by frame with a fixed frame time.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat::testing {

class SupportScene : public ::testing::Test {
protected:
    Engine engine;
    float step_dt = 1.0f / 60.0f;

    void build(std::function<void(Engine&)> scene) {
        engine.register_scene("s", std::move(scene));
        engine.start_scene("s");
    }
    void frame() {
        engine.input().begin_frame();
        engine.step(step_dt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Steps until `seconds` of game time have passed.
    void run_for(float seconds) {
        const double end = engine.time().now + double(seconds);
        while (engine.time().now < end - 1e-9) frame();
    }
    // Live objects with that name (copies of a template carry the template's name).
    std::vector<Object*> named(const std::string& name) {
        std::vector<Object*> out;
        engine.for_each_object([&](Object& o) {
            if (o.name() == name && !o.destroyed()) out.push_back(&o);
        });
        return out;
    }
    Object& plane_at(Engine& e, Vec3 p, Vec3 euler = Vec3(0.0f)) {
        Object& o = e.create("plane");
        o.set_tag(vocab::tag::player);
        o.set_position(p);
        o.set_euler_angles(euler);
        return o;
    }
};

// Test names from a table's `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& i) const {
        return std::string(i.param.name);
    }
};

// Table rows print as their names in test output (bring it in with `using testing::PrintTo;`
// next to the table, so that argument-dependent lookup finds it).
template <class T>
    requires requires(const T& t) { std::string_view(t.name); }
void PrintTo(const T& row, std::ostream* os) {
    *os << row.name;
}

}  // namespace sk::combat::testing
