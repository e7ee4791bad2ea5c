// The tutorial scene as a player flies it: the rig has the prey, the skull and the refill sphere
// ahead and on screen when its turn to each comes, flies through the sphere just before the
// explanation about it, stays clear of the hills, and the last press starts the first match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "combat/ispalaphoton.h"
#include "content/art/art.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/tutorial_scene.h"
#include "menus/tutorial.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/renderers.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class TutorialFlight : public ::testing::Test {
protected:
    Engine engine;
    HeightfieldPtr field;

    void SetUp() override {
        engine.random().reseed(7);
        engine.screen().set_resolution(1280, 720, true);
        content::register_game(engine);
        engine.store().set_int(vocab::key::solo, 1);  // as the map screen leaves it
        field = content::make_terrain(content::TutorialLayout::kMap);
        engine.start_scene(std::string(vocab::scene::tutorial));
    }

    Object* rig() { return engine.find("tutorial rig"); }
    menus::tutorial* guide() { return rig() ? rig()->get<menus::tutorial>() : nullptr; }

    // On screen and in front of the camera.
    bool on_screen(const Object* o) {
        Camera* cam = main_camera(engine);
        if (!o || !cam) return false;
        const Vec3 p = cam->world_to_screen_point(o->position());
        return p.z > 0.0f && p.x > 0.0f && p.x < 1280.0f && p.y > 0.0f && p.y < 720.0f;
    }

    // A press of the primary pointer at (x, y) from the bottom-left, released the next frame.
    void press(float x, float y) {
        InputState& in = engine.input();
        in.pointer = {x, y};
        in.pointer_down = in.pointer_held = true;
        engine.step(kDt);
        in.pointer_down = in.pointer_held = false;
        in.pointer_up = true;
        engine.step(kDt);
        in.pointer_up = false;
    }
};

// A player who reads each explanation for a second, presses in the left tenth below the fire
// button (so the single rocket stays on the rack), and watches.
TEST_F(TutorialFlight, EachThingIsAheadWhenItsTurnComesAndTheLastPressStartsTheMatch) {
    ASSERT_NE(guide(), nullptr);
    Object* prey = engine.find_first(vocab::tag::pray);
    Object* skull = engine.find_first(vocab::tag::lobanja);
    Object* sphere = engine.find_first(vocab::tag::dopuna);
    ASSERT_TRUE(prey && skull && sphere);
    auto* rack = rig()->get<combat::ispalaphoton>();
    ASSERT_NE(rack, nullptr);

    float lowest = 1e9f, sphere_before = 1e9f, sphere_during = 1e9f;
    int skull_frames = 0, step6_frames = 0, sphere_frames = 0, step7_frames = 0;
    bool prey_seen_at_3 = false, reloaded_at_8 = false;
    int last = -1;
    for (int frame = 0; frame < 60 * 60 && engine.scene_name() == vocab::scene::tutorial; ++frame) {
        menus::tutorial* t = guide();
        const int a = t->a;
        const Vec3 p = rig()->position();
        const Vec3 local = p - content::map_info(content::TutorialLayout::kMap).origin;
        lowest = std::min(lowest, p.y - field->height_at(local.x, local.z));
        const float to_sphere = glm::length(sphere->position() - p);
        if (a < 7) sphere_before = std::min(sphere_before, to_sphere);
        if (a == 7) sphere_during = std::min(sphere_during, to_sphere), ++step7_frames, sphere_frames += on_screen(sphere);
        if (a == 6) ++step6_frames, skull_frames += on_screen(skull);
        if (a != last) {
            if (a == 3) prey_seen_at_3 = on_screen(prey);
            if (a == 8) reloaded_at_8 = rack->left() == int(rack->polozaj.size());
            last = a;
        }
        if (menus::tutorial::text_of(a) >= 0) {
            for (int i = 0; i < 60; ++i) engine.step(kDt);  // reading
            press(1280.0f / 20.0f, 40.0f);                  // left tenth, under the fire button
            continue;
        }
        engine.step(kDt);
    }
    EXPECT_EQ(engine.scene_name(), vocab::scene::igra);
    EXPECT_EQ(engine.store().get_int(vocab::key::tutorial), 1);
    EXPECT_EQ(engine.store().get_int(vocab::key::solo), 1);
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);

    EXPECT_TRUE(prey_seen_at_3);
    EXPECT_GT(skull_frames, step6_frames / 2) << "the skull is on screen while the rig turns to it";
    EXPECT_GT(sphere_frames, step7_frames * 2 / 3) << "the sphere is on screen while the rig turns to it";
    EXPECT_GT(sphere_before, 150.0f) << "the rig must not pass the sphere before its turn";
    EXPECT_LT(sphere_during, combat::ispalaphoton::kRefillReach - 10.0f) << "the rig flies through the sphere";
    EXPECT_TRUE(reloaded_at_8) << "the rack is full when the refill is explained";
    EXPECT_GT(lowest, 80.0f) << "the rig stays well clear of the hills";
}

// The weapons are live in their tutorial form: one rocket, and it is smart. Fired on the fire
// button while the circle is red, it brings the prey down, which leaves a skull; the empty rack
// shows the way to the refill sphere, and the flight goes on to the first match.
TEST_F(TutorialFlight, TheSingleRocketFiredAtTheRedCircleBringsThePreyDown) {
    auto* rack = rig()->get<combat::ispalaphoton>();
    ASSERT_NE(rack, nullptr);
    engine.step(kDt);
    EXPECT_EQ(rack->left(), 1) << "before the tutorial is done the rack holds one rocket";
    Object* arrow = engine.find_first(vocab::tag::dopuna)->children().front();
    int a = 0;
    while ((a = guide()->a) != 3) {
        if (a == 1) press(640.0f, 360.0f);
        engine.step(kDt);
    }
    ASSERT_LE(rack->angle2, combat::ispalaphoton::kRedBelow) << "the circle is red";
    const Rect fire = combat::ispalaphoton::fire_button(1280, 720);
    press(fire.x + fire.w / 2.0f, 720.0f - (fire.y + fire.h / 2.0f));
    EXPECT_EQ(guide()->a, 4);
    EXPECT_EQ(rack->left(), 0);
    for (int i = 0; i < 60 * 4 && engine.count_tag(vocab::tag::pray) > 0; ++i) engine.step(kDt);
    EXPECT_EQ(engine.count_tag(vocab::tag::pray), 0u) << "the smart rocket hit";
    EXPECT_EQ(engine.count_tag(vocab::tag::lobanja), 2u) << "the prey left a skull";
    EXPECT_TRUE(arrow->active_self()) << "the empty rack points the way to the sphere";
    for (int frame = 0; frame < 60 * 60 && engine.scene_name() == vocab::scene::tutorial; ++frame) {
        if (menus::tutorial::text_of(guide()->a) >= 0) press(1280.0f / 20.0f, 40.0f);
        else engine.step(kDt);
    }
    EXPECT_EQ(engine.scene_name(), vocab::scene::igra);
    EXPECT_EQ(engine.store().get_int(vocab::key::tutorial), 1);
}

}  // namespace
}  // namespace sk
