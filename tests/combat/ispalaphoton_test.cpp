// The player's rack: lock-on scan and aim circle, the fire area, firing with one and two
// fingers, the refill sphere and the reload after being shot down, smart-rocket counting.
#include "firing_scene.h"

namespace sk::combat {
namespace {

using testing::FiringScene;
using testing::FiringSetup;
using testing::kDt;
using testing::off_nose;

class Rack : public FiringScene {
protected:
    // A press of the first finger (or the mouse) at a point given from the bottom-left.
    void tap(Vec2 at) {
        step([at](InputState& in) {
            in.pointer = at;
            in.pointer_down = true;
            in.pointer_held = true;
        });
    }
    Vec2 fire_point() const { return {20.0f, 400.0f}; }  // inside the band at 1280 x 720
    // The aim circle drawn for a given shown angle: the GUI pass run by hand.
    void draw_with_angle(float angle) {
        engine.gui().begin_pass(engine.input(), engine.screen().width, engine.screen().height);
        rack->angle2 = angle;
        rack->on_gui();
        engine.gui().end_pass();
    }
    int rockets_made() const { return int(net().stats().spawns) - 1; }  // the plane was the first
    net::Network& net() const { return net::network(const_cast<Engine&>(engine)); }
};

// ---------------------------------------------------------------- the aim circle

struct CircleCase {
    const char* name;
    float angle;     // the shown angle, before the GUI raises it to 5
    int picture;     // 0 none, 1 normal, 2 red
    float side;      // of the square, at H = 720
};

const CircleCase kCircles[] = {
    {"NoPreyFifty", 50.0f, 0, 0.0f},
    {"ExactlyTwentyNothing", 20.0f, 0, 0.0f},
    {"JustInsideTwentyNormal", 19.99f, 1, 19.99f * 720.0f / 25.0f},
    {"TwelveNormal", 12.0f, 1, 12.0f * 720.0f / 25.0f},
    {"JustAboveEightNormal", 8.01f, 1, 8.01f * 720.0f / 25.0f},
    {"EightRed", 8.0f, 2, 8.0f * 720.0f / 25.0f},
    {"FiveRedFifthOfH", 5.0f, 2, 144.0f},
    {"BelowFiveStaysAtFive", 1.5f, 2, 144.0f},
};

class AimCircle : public Rack, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(AimCircle, ShrinksAndTurnsRedAsTheAimImproves) {
    const CircleCase& c = GetParam();
    start();
    draw_with_angle(c.angle);
    const GuiElement* normal = drawn(target_pic);
    const GuiElement* red = drawn(targetc_pic);
    EXPECT_EQ(normal != nullptr, c.picture == 1);
    EXPECT_EQ(red != nullptr, c.picture == 2);
    if (const GuiElement* e = normal ? normal : red) {
        // Centred on (W/2, H/2) = (640, 360).
        EXPECT_FLOAT_EQ(e->rect.w, c.side);
        EXPECT_FLOAT_EQ(e->rect.h, c.side);
        EXPECT_FLOAT_EQ(e->rect.x, 640.0f - c.side / 2.0f);
        EXPECT_FLOAT_EQ(e->rect.y, 360.0f - c.side / 2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rack, AimCircle, ::testing::ValuesIn(kCircles),
                         [](const ::testing::TestParamInfo<CircleCase>& i) { return std::string(i.param.name); });

TEST_F(Rack, ScanMeasuresTheLastPreyInsideTheConeNotTheNearestToTheNose) {
    start();
    step();
    EXPECT_FLOAT_EQ(rack->angle2, 50.0f);  // no prey at all
    EXPECT_EQ(drawn(target_pic), nullptr);
    EXPECT_EQ(drawn(targetc_pic), nullptr);

    prey(off_nose(3.0f, 900.0f), "near the nose");
    prey(off_nose(14.0f, 5000.0f), "far and wide");  // no distance limit
    prey(off_nose(35.0f, 100.0f), "outside the cone");
    step();
    EXPECT_NEAR(rack->angle2, 14.0f, 1e-3f);
    EXPECT_NE(drawn(target_pic), nullptr);
    EXPECT_EQ(drawn(targetc_pic), nullptr);
}

TEST_F(Rack, ScanFollowsThePlaneHeading) {
    start();
    prey(off_nose(60.0f, 800.0f));
    step();
    EXPECT_FLOAT_EQ(rack->angle2, 50.0f);
    plane->set_euler_angles({0.0f, 54.0f, 0.0f});  // turned right, 6 degrees short of it
    step();
    EXPECT_NEAR(rack->angle2, 6.0f, 1e-3f);
    EXPECT_NE(drawn(targetc_pic), nullptr);
}

TEST_F(Rack, OtherPlayersPlanesBecomePrey) {
    start();
    Object& other = engine.create("other player");
    other.set_tag(vocab::tag::player);
    other.set_position(off_nose(10.0f, 500.0f));
    step();
    EXPECT_TRUE(other.compare_tag(vocab::tag::pray));
    EXPECT_TRUE(plane->compare_tag(vocab::tag::player));
    EXPECT_NEAR(rack->angle2, 10.0f, 1e-3f);
}

// ---------------------------------------------------------------- the fire area

struct AreaCase {
    const char* name;
    int h;
    float x, y;  // from the bottom-left
    bool inside;
};

// At H = 720: x < 153.19, 342.86 < y < 462.86. At H = 725 the band's height H/6 is 120, not
// 120.83: its lower edge is 346.07.
const AreaCase kAreas[] = {
    {"Middle", 720, 20.0f, 400.0f, true},
    {"RightEdgeInside", 720, 153.0f, 400.0f, true},
    {"RightEdgeOutside", 720, 153.2f, 400.0f, false},
    {"TopInside", 720, 20.0f, 462.8f, true},
    {"TopOutside", 720, 20.0f, 462.9f, false},
    {"BottomInside", 720, 20.0f, 342.9f, true},
    {"BottomOutside", 720, 20.0f, 342.8f, false},
    {"ScreenCentre", 720, 640.0f, 360.0f, false},
    {"WholeSixthOfHInside", 725, 20.0f, 346.1f, true},
    {"WholeSixthOfHOutside", 725, 20.0f, 346.0f, false},
};

class FireArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(FireArea, IsTheBandOverTheFireButton) {
    const AreaCase& c = GetParam();
    EXPECT_EQ(ispalaphoton::in_fire_area(c.x, c.y, 1280, c.h), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Rack, FireArea, ::testing::ValuesIn(kAreas),
                         [](const ::testing::TestParamInfo<AreaCase>& i) { return std::string(i.param.name); });

TEST_F(Rack, TheBandCoversTheFireButtonPicture) {
    start();
    const Rect b = ispalaphoton::fire_button(1280, 720);
    EXPECT_EQ(b, (Rect{42.0f, 720.0f / 2.8f, 120.0f, 120.0f}));
    // The picture's centre, as a pointer position from the bottom-left.
    EXPECT_TRUE(ispalaphoton::in_fire_area(b.x + b.w / 2, 720.0f - (b.y + b.h / 2), 1280, 720));
    step();
    EXPECT_NE(drawn(raket_pic), nullptr);
    EXPECT_EQ(drawn(raket_pic)->rect, b);
}

// ---------------------------------------------------------------- firing

TEST_F(Rack, ATapOnTheFireAreaFiresFromTheNextSlot) {
    start();
    plane->set_euler_angles({0.0f, 30.0f, 0.0f});
    step();
    tap({640.0f, 360.0f});  // elsewhere on the screen: nothing
    EXPECT_EQ(rack->a, 0);
    EXPECT_EQ(rockets_made(), 0);

    const Vec3 slot_at = slots[0]->position();
    const Quat slot_rot = slots[0]->rotation();
    tap(fire_point());
    EXPECT_EQ(rack->a, 1);
    ASSERT_EQ(rockets_made(), 1);
    // The rocket leaves the slot with the plane's heading; the flash with the slot's own tilt.
    std::vector<Object*> made;
    engine.for_each_object([&](Object& o) {
        if (o.get<raketaphoton>()) made.push_back(&o);
    });
    ASSERT_EQ(made.size(), 1u);
    EXPECT_LT(glm::length(made[0]->position() - slot_at), 1e-3f);
    EXPECT_LT(angle_between(made[0]->rotation(), plane->rotation()), 0.1f);
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_LT(glm::length(flashes[0].position - slot_at), 1e-3f);
    EXPECT_LT(angle_between(flashes[0].rotation, slot_rot), 0.1f);
    EXPECT_FALSE(slots[0]->active_self());
    EXPECT_TRUE(slots[1]->active_self());
    // The HUD counts what is left.
    const GuiElement* count = label_at(ispalaphoton::rack_count(1280, 720));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text, "2");
}

TEST_F(Rack, TheFlashRidesWithThePlaneAndGoesAfterAThirdOfASecond) {
    start();
    tap(fire_point());
    Object* flash = nullptr;
    engine.for_each_object([&](Object& o) {
        if (o.get<raklaz>()) flash = &o;
    });
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->parent(), plane);
    const Vec3 at = flash->local_position();
    const ObjectRef ref(flash);
    steps(6);  // 0.1 s at 10 units per second along its own forward axis
    EXPECT_NEAR(glm::length(ref->local_position() - at), 1.0f, 1e-3f);
    steps(13);  // 0.32 s after it was made: still there
    EXPECT_TRUE(ref);
    steps(3);
    EXPECT_FALSE(ref);
}

TEST_F(Rack, AnEmptyRackNeitherFiresNorStopsAskingForTheSphere) {
    start();
    for (int i = 0; i < 3; ++i) tap(fire_point());
    EXPECT_EQ(rack->a, 3);
    EXPECT_EQ(rockets_made(), 3);
    EXPECT_EQ(strel, 0);  // the last rocket left after this frame's check
    tap(fire_point());
    EXPECT_EQ(rack->a, 3);
    EXPECT_EQ(rockets_made(), 3);
    steps(4);
    EXPECT_EQ(strel, 5);  // every frame while empty
    EXPECT_EQ(drawn(raket_pic)->rect, ispalaphoton::rack_icon(1280, 720));  // only the icon: no fire button
    EXPECT_EQ(label_at(ispalaphoton::rack_count(1280, 720))->text, "0");
}

TEST_F(Rack, FirstAndSecondFingerLandingTogetherFireTwoRockets) {
    start();
    step([this](InputState& in) {
        in.platform = PlatformKind::Android;
        in.pointer = fire_point();
        in.pointer_down = in.pointer_held = true;
        in.touches.push_back({0, fire_point(), {}, TouchPhase::Began, 1});
        in.touches.push_back({1, {30.0f, 380.0f}, {}, TouchPhase::Began, 1});
    });
    EXPECT_EQ(rack->a, 2);
    EXPECT_EQ(rockets_made(), 2);
}

TEST_F(Rack, ASecondFingerOnTheFireAreaFiresWhileTheFirstSteers) {
    start();
    auto hold = [this](TouchPhase second, Vec2 at) {
        step([=](InputState& in) {
            in.platform = PlatformKind::Android;
            in.pointer = {900.0f, 300.0f};
            in.pointer_held = true;
            in.touches.push_back({0, {900.0f, 300.0f}, {}, TouchPhase::Moved, 1});
            in.touches.push_back({1, at, {}, second, 1});
        });
    };
    hold(TouchPhase::Began, {700.0f, 300.0f});  // off the area
    EXPECT_EQ(rack->a, 0);
    hold(TouchPhase::Began, fire_point());
    EXPECT_EQ(rack->a, 1);
    hold(TouchPhase::Stationary, fire_point());  // held, not landing again
    EXPECT_EQ(rack->a, 1);
}

// ---------------------------------------------------------------- reloading

TEST_F(Rack, TheRefillSphereFillsTheRackWithTheBanner) {
    start();
    tap(fire_point());
    tap(fire_point());
    ASSERT_EQ(rack->a, 2);
    EXPECT_EQ(store().get_int(vocab::key::dopunax), 0);
    EXPECT_EQ(label_at(ispalaphoton::banner(1280, 720)), nullptr);

    sphere->set_position({0.0f, 0.0f, 45.0f});  // exactly at the reach: not yet
    step();
    EXPECT_EQ(rack->a, 2);
    sphere->set_position({0.0f, 0.0f, 44.9f});
    step();
    EXPECT_EQ(rack->a, 0);
    for (Object* s : slots) EXPECT_TRUE(s->active_self());
    EXPECT_EQ(rack->cc, 1);
    EXPECT_EQ(rack->dopunax, 2);
    EXPECT_EQ(store().get_int(vocab::key::dopunax), 2);
    const GuiElement* b = label_at(ispalaphoton::banner(1280, 720));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text, "WEAPONS LOADED");
    EXPECT_EQ(b->skin, "skin1");
    EXPECT_EQ(b->font_size, 720 / 9);
}

TEST_F(Rack, InsideTheSphereRocketsAreNotUsedUpAndTheBannerOutlastsItByOneAndAHalfSeconds) {
    start();
    sphere->set_position({0.0f, 0.0f, 10.0f});
    for (int i = 0; i < 5; ++i) tap(fire_point());
    EXPECT_EQ(rockets_made(), 5);
    EXPECT_EQ(rack->a, 1);  // refilled at the start of every frame, then one fired
    step();
    EXPECT_EQ(rack->a, 0);
    sphere->set_position({0.0f, 0.0f, -5000.0f});
    const float left_at = engine.now();
    while (engine.now() < left_at + 1.45f) step();
    EXPECT_EQ(rack->cc, 1);
    steps(5);
    EXPECT_EQ(rack->cc, 0);
    EXPECT_EQ(label_at(ispalaphoton::banner(1280, 720)), nullptr);
}

TEST_F(Rack, ShotDownTheRackIsReloadedWithoutTheBanner) {
    start();
    tap(fire_point());
    tap(fire_point());
    plane->send_message(vocab::message::dopunaa);
    EXPECT_EQ(rack->a, 0);
    for (Object* s : slots) EXPECT_TRUE(s->active_self());
    EXPECT_EQ(rack->cc, 0);
    EXPECT_EQ(store().get_int(vocab::key::dopunax), 2);
    step();
    EXPECT_EQ(label_at(ispalaphoton::banner(1280, 720)), nullptr);
}

TEST_F(Rack, AMarkerAboveTwoIsLeftAsItIs) {
    store().set_int(vocab::key::dopunax, 5);
    start();
    EXPECT_EQ(rack->dopunax, 5);
    plane->send_message(vocab::message::dopunaa);
    EXPECT_EQ(store().get_int(vocab::key::dopunax), 5);
    EXPECT_EQ(rack->dopunax, 5);
}

// ---------------------------------------------------------------- smart rockets and the tutorial

TEST_F(Rack, SmartRocketsAreCountedDownOnePerShot) {
    start({.raketaplus = 3});
    const Rect icon = ispalaphoton::rack_icon(1280, 720);
    const Rect smart = ispalaphoton::smart_count(1280, 720);
    EXPECT_EQ(rack_material->get_color("_Color"), Vec4(1.0f));  // the shared material is untouched
    auto rack_colour = [this] { return slots[0]->find_child("model")->get<MeshRenderer>()->material->get_color("_Color"); };
    EXPECT_EQ(rack_colour(), Vec4(0, 0, 0, 1));
    EXPECT_EQ(drawn(raketplus_pic)->rect, ispalaphoton::fire_button(1280, 720));
    ASSERT_NE(label_at(smart), nullptr);
    EXPECT_EQ(label_at(smart)->text, "3");
    EXPECT_EQ(label_at(smart)->font_size, 720 / 25);
    EXPECT_EQ(label_at(ispalaphoton::rack_count(1280, 720))->font_size, 720 / 12);

    tap(fire_point());
    EXPECT_EQ(store().get_int(vocab::key::raketaplus), 2);
    tap(fire_point());
    EXPECT_EQ(store().get_int(vocab::key::raketaplus), 1);
    EXPECT_EQ(label_at(smart)->text, "1");
    EXPECT_NE(drawn(raketplus_pic), nullptr);
    tap(fire_point());  // the third: the last smart one is spent
    EXPECT_EQ(store().get_int(vocab::key::raketaplus), 0);
    EXPECT_EQ(rack->raketaplus, 0);
    EXPECT_EQ(label_at(smart), nullptr);
    EXPECT_EQ(drawn(raketplus_pic), nullptr);
    EXPECT_EQ(drawn(raket_pic)->rect, icon);
    EXPECT_EQ(rack_colour(), Vec4(0, 0, 0, 1));  // greys on the next frame
    step();
    EXPECT_EQ(rack_colour(), Vec4(0.8f, 0.8f, 0.8f, 1.0f));

    plane->send_message(vocab::message::dopunaa);
    tap(fire_point());  // no smart rockets left: the count stays at 0
    EXPECT_EQ(store().get_int(vocab::key::raketaplus), 0);
}

TEST_F(Rack, BeforeTheTutorialIsDoneThePlaneCarriesOneRocketInTheLastSlot) {
    start({.tutorial = 0});
    EXPECT_EQ(rack->a, 2);
    EXPECT_EQ(label_at(ispalaphoton::rack_count(1280, 720))->text, "1");
    tap(fire_point());
    EXPECT_FALSE(slots[2]->active_self());
    EXPECT_TRUE(slots[0]->active_self());
    EXPECT_EQ(rack->left(), 0);
}

TEST_F(Rack, HudPlacesTheRackIconAndCountTopRight) {
    start();
    EXPECT_EQ(ispalaphoton::rack_icon(1280, 720), (Rect{240.0f + 853.0f, 12.0f, 72.0f, 72.0f}));
    EXPECT_EQ(ispalaphoton::rack_count(1280, 720), (Rect{320.0f + 853.0f, 12.0f, 360.0f, 72.0f}));
    EXPECT_EQ(ispalaphoton::smart_count(1280, 720), (Rect{240.0f + 853.0f, 84.0f, 72.0f, 72.0f}));
    const GuiElement* icon = drawn(raket_pic);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->skin, "skin");
    EXPECT_EQ(label_at(ispalaphoton::rack_count(1280, 720))->text, "3");
}

}  // namespace
}  // namespace sk::combat
