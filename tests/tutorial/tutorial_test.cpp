// The guided flight's steps on a bare scene: the rig, a prey, a skull, the refill sphere and the
// circle. Presses, time scale, turns, the window's contents and the keys stored at the end; the
// same walk after ten hours of uptime; a prey already shot; a finger held through the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/scenes/scene_kit.h"
#include "menus/tutorial.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

class Tutorial : public ::testing::Test {
protected:
    Engine engine;
    menus::tutorial* t = nullptr;
    Object* rig = nullptr;
    Object* krug = nullptr;
    Object* prey = nullptr;
    Object* skull = nullptr;
    Object* sphere = nullptr;

    void build(double uptime = 0.0) {
        engine.screen().set_resolution(kW, kH, true);
        engine.register_scene("igra", [](Engine& e) { e.create("match"); });
        engine.register_scene("tutorial", [this](Engine& e) {
            content::add_catalogue(e);
            rig = &e.create("rig");
            krug = &e.create("krug", rig);
            krug->set_active(false);
            t = &rig->add<menus::tutorial>();
            t->krug = krug;
            t->captain = make_texture("captain", Image(4, 4));
            t->ruka = make_texture("hand", Image(4, 4));
            prey = &e.create("prey");
            prey->set_tag(vocab::tag::pray);
            // Ahead and 20 degrees right of the first explanation; far enough for the rig's turn,
            // which is slower than its flight near a close prey, to come round to it.
            prey->set_position({600.0f, 0.0f, 2100.0f});
            skull = &e.create("skull");
            skull->set_tag(vocab::tag::lobanja);
            skull->set_position({-1500.0f, 0.0f, 1200.0f});
            Object& second = e.create("another skull");  // only the first one found counts
            second.set_tag(vocab::tag::lobanja);
            second.set_position({1500.0f, 0.0f, -1200.0f});
            sphere = &e.create("sphere");
            sphere->set_tag(vocab::tag::dopuna);
            sphere->set_position({0.0f, 0.0f, -3000.0f});
        });
        // The clock as it stands after `uptime` seconds of an earlier scene.
        if (uptime > 0.0) engine.step(float(uptime));
        engine.start_scene("tutorial");
    }

    double now() const { return engine.time().now; }
    void frames(int n) {
        for (int i = 0; i < n && engine.scene_name() == "tutorial"; ++i) engine.step(kDt);
    }
    // Frames until the step changes (or `limit` frames).
    int until_step_changes(int limit = 60 * 60) {
        const int from = t->a;
        int n = 0;
        while (engine.scene_name() == "tutorial" && t->a == from && n < limit) {
            engine.step(kDt);
            ++n;
        }
        return n;
    }
    void hold(float x, float y) {
        InputState& in = engine.input();
        in.pointer = {x, y};
        in.pointer_down = !in.pointer_held;
        in.pointer_held = true;
    }
    void release() {
        InputState& in = engine.input();
        in.pointer_held = in.pointer_down = false;
        in.pointer_up = true;
    }
    // One press and release at (x, y), from the bottom-left.
    void press(float x, float y) {
        hold(x, y);
        engine.step(kDt);
        release();
        engine.step(kDt);
        engine.input().pointer_up = false;
    }
    float angle_to(const Object* o) const { return angle_between(rig->forward(), o->position() - rig->position()); }
    std::string window_text() {
        std::string text;
        bool window = false;
        for (const GuiElement& e : engine.gui().elements()) {
            if (e.kind == GuiKind::Window) window = true;
            if (window && e.kind == GuiKind::Label) text = e.text;
        }
        return window ? text : "(no window)";
    }
};

// The whole walk, on a fresh clock and after ten hours of uptime: a float clock there can no
// longer tell the blink's 0.4 ms apart, nor hold the nearly frozen frame times.
class TutorialWalk : public Tutorial, public ::testing::WithParamInterface<double> {};

TEST_P(TutorialWalk, EveryStepInTurnAndTheLastPressStartsTheMatch) {
    build(GetParam());
    const double t0 = now();
    EXPECT_EQ(window_text(), "(no window)");

    // 0 -> 1: 1.7 s of flight at 250 units/s, then nearly frozen with the first explanation.
    until_step_changes();
    EXPECT_EQ(t->a, 1);
    EXPECT_NEAR(now() - t0, menus::tutorial::kFirstPause, 2.0 * kDt);
    EXPECT_NEAR(rig->position().z, 250.0f * float(now() - t0), 1.0f);
    EXPECT_FLOAT_EQ(engine.time_scale(), 0.001f);
    frames(1);
    EXPECT_EQ(window_text(), "The blue arrow shows the position of the enemy plane");

    // Nearly frozen: 0.25 units per real second, and the circle blinks 0.4 s in every 0.6 s.
    const Vec3 before = rig->position();
    int shown = 0;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        shown += krug->active_self() ? 1 : 0;
    }
    EXPECT_NEAR(glm::length(rig->position() - before), 0.25f * 4.0f, 0.02f);
    EXPECT_NEAR(shown, 160, 12) << "two thirds of the time";
    EXPECT_EQ(t->a, 1);

    // 1 -> 2: any press. The turn to the prey ends within 7.5 degrees of it: 3, frozen again.
    press(kW / 2.0f, kH / 2.0f);
    EXPECT_EQ(t->a, 2);
    EXPECT_FALSE(krug->active_self());
    EXPECT_GT(angle_to(prey), 10.0f);
    until_step_changes();
    EXPECT_EQ(t->a, 3);
    EXPECT_LT(angle_to(prey), menus::tutorial::kFacing);
    EXPECT_FLOAT_EQ(engine.time_scale(), 0.001f);

    // 3: the hand blinks over the fire control; only a press in the left tenth goes on.
    int hand = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Texture && e.texture == t->ruka) {
                ++hand;
                EXPECT_EQ(e.rect, (Rect{float(kW / 60), float(kH) / 2.1f, float(kH / 5), float(kH / 5)}));
            }
    }
    EXPECT_GT(hand, 20);
    EXPECT_LT(hand, 50);
    EXPECT_EQ(window_text(), "When the circle turns red you fire a rocket and then the hit is more accurate");
    press(kW / 10.0f + 1.0f, kH / 2.0f);
    EXPECT_EQ(t->a, 3) << "a press outside the left tenth";
    press(kW / 10.0f - 1.0f, kH / 2.0f);
    EXPECT_EQ(t->a, 4);
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);

    // 4 -> 5 after 5 s of flight.
    double mark = now();
    until_step_changes();
    EXPECT_EQ(t->a, 5);
    EXPECT_NEAR(now() - mark, 5.0, 0.05);
    frames(1);
    EXPECT_EQ(window_text(), "Collect skulls so you can buy new planes");

    // 6 and 7 take 10 s of game time: 3.5 s turning to the first skull, then to the sphere.
    press(kW / 2.0f, kH / 2.0f);
    EXPECT_EQ(t->a, 6);
    mark = now();
    const float skull_at_start = angle_to(skull);
    until_step_changes();
    EXPECT_EQ(t->a, 7);
    EXPECT_NEAR(now() - mark, 3.5, 0.05);
    EXPECT_LT(angle_to(skull), skull_at_start / 2.0f) << "turned to the first skull found";
    const float sphere_at_start = angle_to(sphere);
    until_step_changes();
    EXPECT_EQ(t->a, 8);
    EXPECT_NEAR(now() - mark, 10.0, 0.05);
    EXPECT_LT(angle_to(sphere), sphere_at_start / 2.0f);
    EXPECT_FLOAT_EQ(engine.time_scale(), 0.001f);
    frames(1);
    EXPECT_EQ(window_text(), "Refill the rockets by passing through the refill sphere.");

    // 8 -> 9 -> 10 after 5 s; the last press stores the keys and starts the match.
    press(kW / 2.0f, kH / 2.0f);
    EXPECT_EQ(t->a, 9);
    mark = now();
    until_step_changes();
    EXPECT_EQ(t->a, 10);
    EXPECT_NEAR(now() - mark, 5.0, 0.05);
    frames(1);
    EXPECT_EQ(window_text(), "You have completed the tutorial, For the rest, see for yourself, Good luck !!!!");
    EXPECT_EQ(engine.store().get_int(vocab::key::tutorial), 0);
    hold(kW / 2.0f, kH / 2.0f);
    engine.step(kDt);
    EXPECT_EQ(engine.scene_name(), "igra");
    EXPECT_EQ(engine.store().get_int(vocab::key::tutorial), 1);
    EXPECT_EQ(engine.store().get_int(vocab::key::solo), 1);
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Uptime, TutorialWalk, ::testing::Values(0.0, 10.0 * 3600.0),
                         [](const auto& p) { return p.param > 0.0 ? std::string("AfterTenHoursUp") : "FreshStart"; });

TEST_F(Tutorial, TheWindowFollowsTheLayoutOfTheExplanation) {
    build();
    until_step_changes();
    frames(1);
    const GuiElement* window = nullptr;
    const GuiElement* captain = nullptr;
    const GuiElement* text = nullptr;
    for (const GuiElement& e : engine.gui().elements()) {
        if (e.kind == GuiKind::Window) window = &e;
        if (e.kind == GuiKind::Texture && e.texture == t->captain) captain = &e;
        if (e.kind == GuiKind::Label) text = &e;
    }
    ASSERT_TRUE(window && captain && text);
    EXPECT_EQ(window->rect, (Rect{0, 0, float(kW), float(kH)}));
    EXPECT_EQ(captain->rect, (Rect{float(kW - 3 * kH / 2), float(kH / 4), float(3 * kH / 2), float(3 * kH / 4)}));
    EXPECT_EQ(text->rect, (Rect{float(kW) - 1.4f * kH, float(kH) / 1.23f, float(kH), float(3 * kH / 4)}));
    EXPECT_EQ(text->font_size, kH / 25);
}

TEST_F(Tutorial, APreyShotBeforeTheTurnLetsTheFlightGoOn) {
    build();
    until_step_changes();
    ASSERT_EQ(t->a, 1);
    engine.destroy(prey);  // the player's rocket got there first
    press(kW / 2.0f, kH / 2.0f);
    ASSERT_EQ(t->a, 2);
    const int n = until_step_changes(600);
    EXPECT_EQ(t->a, 3) << "no prey left: the next explanation instead of waiting for ever";
    EXPECT_LE(n, int(menus::tutorial::kTurnDelay / kDt) + 2);
    press(kW / 20.0f, kH / 2.0f);
    EXPECT_EQ(t->a, 4);
}

TEST_F(Tutorial, AFingerHeldThroughStepNineEndsTheTutorialAsStepTenBegins) {
    build();
    until_step_changes();
    press(kW / 2.0f, kH / 2.0f);
    until_step_changes();
    press(kW / 20.0f, kH / 2.0f);
    until_step_changes();
    press(kW / 2.0f, kH / 2.0f);
    until_step_changes();
    until_step_changes();
    ASSERT_EQ(t->a, 8);
    hold(kW / 2.0f, kH / 2.0f);  // and never let go
    engine.step(kDt);
    ASSERT_EQ(t->a, 9);
    engine.input().pointer_down = false;
    until_step_changes();
    EXPECT_EQ(engine.scene_name(), "igra");
    EXPECT_EQ(engine.store().get_int(vocab::key::tutorial), 1);
}

}  // namespace
}  // namespace sk
