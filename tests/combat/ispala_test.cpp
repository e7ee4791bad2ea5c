// The stand-alone firing component: secondary button and on-screen button, slots, and the aim
// circle that grows as the nose comes onto the first prey.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combat/ispala.h"
#include "combat/raketa.h"
#include "match/avionokret.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// A plane with two slots and the stand-alone gun, but no network. The flight component is switched
// off, so the plane stays at the origin and positions can be compared with fixed numbers.
class Standalone : public ::testing::Test {
protected:
    Engine engine;
    Object* plane = nullptr;
    ispala* gun = nullptr;
    std::vector<Object*> slots;
    // These are borrowed pointers, so a rocket's pose must be read while the rocket still exists.
    std::vector<Object*> made;  // rockets, in the order they were made
    TexturePtr circle = make_texture("target", Image(2, 2));

    // The template and the scene are registered before the scene starts. The closing step runs a
    // first frame, so that a measured angle and a drawn GUI are there for the tests to read.
    void start(int w = 1280, int h = 720) {
        engine.screen().set_resolution(w, h, true);
        engine.register_template(std::string(vocab::templ::simple_rocket), [this](Object& root) {
            root.add<raketa>();
            made.push_back(&root);
        });
        engine.register_scene("s", [this](Engine& e) {
            plane = &e.create("plane");
            plane->set_tag(vocab::tag::player);
            auto& fly = plane->add<match::avionokret>();
            fly.brz = 150.0f;
            fly.set_enabled(false);
            gun = &plane->add<ispala>();
            gun->raketa = std::string(vocab::templ::simple_rocket);
            gun->target = circle;
            for (int i = 0; i < 2; ++i) {
                Object& slot = e.create("slot", plane);
                slot.set_local_position({i == 0 ? -2.0f : 2.0f, -1.0f, 0.0f});
                // The 3 degree turn makes a slot's rotation differ from the plane's, so a rocket
                // that took the plane's rotation would be noticed.
                slot.set_local_rotation(euler(0.0f, i == 0 ? -3.0f : 3.0f, 0.0f));  // toed out
                gun->polozaj.push_back(&slot);
                slots.push_back(&slot);
            }
        });
        engine.start_scene("s");
        step();
    }
    template <class F>
    void step(F&& script) {
        // Clearing comes first, otherwise the input set by the script would be wiped before the
        // engine saw it.
        engine.input().begin_frame();
        script(engine.input());
        engine.step(kDt);
    }
    void step() {
        step([](InputState&) {});
    }
    void secondary_press() {
        step([](InputState& in) { in.keys_down.insert(std::string(ispala::kSecondaryButton)); });
    }
    // Pointer y counts up from the bottom while rectangles count down from the top, hence the
    // flip. For the button at (1152, 360) with side 102 the pointer lands on (1203, 309). Down and
    // up in the same frame make a complete click.
    void click(const Rect& r) {
        step([&](InputState& in) {
            in.pointer = {r.x + r.w / 2, float(engine.screen().height) - (r.y + r.h / 2)};
            in.pointer_down = in.pointer_up = true;
        });
    }
    const GuiElement* drawn(GuiKind kind) {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == kind) return &e;
        return nullptr;
    }
    // Runs a GUI pass by hand, because a full step would measure the angle again and overwrite the
    // value under test.
    void draw_with_angle(float angle) {
        engine.gui().begin_pass(engine.input(), engine.screen().width, engine.screen().height);
        gun->angle = angle;
        gun->on_gui();
        engine.gui().end_pass();
    }
};

TEST_F(Standalone, TheSecondaryButtonFiresFromTheSlotWithTheSlotsOwnRotation) {
    start();
    secondary_press();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_LT(glm::length(made[0]->position() - Vec3(-2.0f, -1.0f, 0.0f)), 1e-4f);
    EXPECT_LT(angle_between(made[0]->rotation(), slots[0]->rotation()), 1e-2f);
    EXPECT_FALSE(slots[0]->active_self());
    EXPECT_EQ(gun->a, 1);
    // Two presses with one rocket left: the first empties the rack and the second must change
    // neither the rockets made nor the counter.
    secondary_press();
    secondary_press();  // the rack is empty now
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(gun->a, 2);
}

TEST_F(Standalone, TheOnScreenButtonFiresWhileARocketIsLeft) {
    start();
    const Rect b = ispala::fire_button(1280, 720);
    EXPECT_EQ(b, (Rect{1152.0f, 360.0f, 102.0f, 102.0f}));
    const GuiElement* button = drawn(GuiKind::Button);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->rect, b);
    EXPECT_EQ(button->text, "");
    click(b);
    click(b);
    EXPECT_EQ(made.size(), 2u);
    // A fresh frame is drawn before looking, since the last click's own frame may still hold the
    // button. The click after it checks that the bare spot no longer fires.
    step();
    EXPECT_EQ(drawn(GuiKind::Button), nullptr);
    click(b);
    EXPECT_EQ(made.size(), 2u);
}

struct CircleCase {
    const char* name;
    float angle;
    float side;  // 0 = nothing drawn; at H = 720
};

// The side is 4 * height / angle, drawn only below 20 degrees, with the angle held at 5 or more.
// At height 720, 10 degrees give 288 and 19 give about 151.6, while 5 and 1 both give 576.
const CircleCase kCircles[] = {
    {"NoPreyOrWide", 50.0f, 0.0f},
    {"TwentyNothing", 20.0f, 0.0f},
    {"NineteenSmall", 19.0f, 4.0f * 720.0f / 19.0f},
    {"TenDegrees", 10.0f, 288.0f},
    {"FiveLargest", 5.0f, 576.0f},
    {"BelowFiveStaysLargest", 1.0f, 576.0f},
};

class StandaloneCircle : public Standalone, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(StandaloneCircle, GrowsAsTheAimImproves) {
    const CircleCase& c = GetParam();
    start();
    draw_with_angle(c.angle);
    const GuiElement* e = drawn(GuiKind::Texture);
    // Presence must match the expected side in both directions; the cases that draw nothing then
    // leave before e is used.
    ASSERT_EQ(e != nullptr, c.side > 0.0f);
    if (!e) return;
    EXPECT_EQ(e->texture, circle);
    EXPECT_FLOAT_EQ(e->rect.w, c.side);
    // The circle is centred on the 1280 by 720 screen: a side of 288 puts its corner at (496,
    // 216).
    EXPECT_FLOAT_EQ(e->rect.x, 640.0f - c.side / 2.0f);
    EXPECT_FLOAT_EQ(e->rect.y, 360.0f - c.side / 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Standalone, StandaloneCircle, ::testing::ValuesIn(kCircles),
                         [](const ::testing::TestParamInfo<CircleCase>& i) { return std::string(i.param.name); });

TEST_F(Standalone, MeasuresTheFirstPreyAndShowsNothingWithoutOne) {
    start();
    EXPECT_FLOAT_EQ(gun->angle, 50.0f);  // no prey: as if none were in front
    EXPECT_EQ(drawn(GuiKind::Texture), nullptr);
    Object& first = engine.create("first");
    first.set_tag(vocab::tag::pray);
    first.set_position({std::sin(0.2f) * 500.0f, 0.0f, std::cos(0.2f) * 500.0f});  // 11.46 degrees
    Object& second = engine.create("second");
    second.set_tag(vocab::tag::pray);
    // The second prey is nearer and dead ahead, yet the reading must stay at 11.46 degrees, which
    // shows that neither distance nor aim decides which prey is measured.
    second.set_position({0.0f, 0.0f, 300.0f});
    step();
    EXPECT_NEAR(gun->angle, 0.2f * 180.0f / 3.14159265f, 1e-3f);
    ASSERT_NE(drawn(GuiKind::Texture), nullptr);
    engine.destroy(&first);
    engine.destroy(&second);
    // Two frames are run because a destroyed object may last until the end of a frame, so the
    // first could still measure the old prey.
    step();
    step();
    EXPECT_FLOAT_EQ(gun->angle, 50.0f);
    EXPECT_EQ(drawn(GuiKind::Texture), nullptr);
}

}  // namespace
}  // namespace sk::combat
