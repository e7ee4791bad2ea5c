// The hangar: what a first visit shows, the figures at both ends of the row, browsing and the
// stored choice, purchases around the price, the captain's hint, the next button's gate, the
// stored choice out of range, and the rig turned by the mouse and by drags.
#include <cmath>

#include "../common/kept_meshes.h"
#include "content/meshes/reloadable.h"
#include "hangar_fixture.h"

namespace sk::testing {
namespace {

namespace key = vocab::key;

TEST_F(Hangar, FirstVisitShowsPlaneZeroOwnedWithItsFiguresAndStoresTheVisit) {
    enter();
    EXPECT_EQ(store.get_int(key::avionce(0)), 1);
    EXPECT_EQ(store.get_int(key::trelo), 1);
    EXPECT_FLOAT_EQ(store.get_float(key::sensitiv), 1.0f);
    EXPECT_EQ(engine.screen().quality_level, 3);
    ASSERT_NE(label("YELLOWJACK"), nullptr);
    EXPECT_EQ(label("YELLOWJACK")->font_size, kH / 16);
    for (const char* figure : {"SPEED - 2000 km/h", "NUMBER OF ROCKETS - 4", "RADAR RANGE - 15 km", "MANEUVERABILITY - 200",
                               "LIVES - 3", "AIRCRAFT DECOY FLARES - 5"}) {
        ASSERT_NE(label(figure), nullptr) << figure;
        EXPECT_EQ(label(figure)->font_size, kH / 30) << figure;
    }
    EXPECT_EQ(label("SPEED - 2000 km/h")->rect, (Rect{32, 90, 1280, 720}));
    EXPECT_EQ(label("AIRCRAFT DECOY FLARES - 5")->rect, (Rect{32, 90 + 5 * 720 / 26, 1280, 720}));
    ASSERT_NE(label("0"), nullptr);  // the balance
    EXPECT_EQ(texture("arrow_left"), nullptr);
    EXPECT_EQ(texture("arrow_right")->rect, right_arrow());
    EXPECT_EQ(texture("lock"), nullptr);
    EXPECT_EQ(texture("captain"), nullptr);
    EXPECT_TRUE(covered());
}

TEST_F(Hangar, HalfResolutionSelectsQualityLevelTwo) {
    store.set_int(key::rezolucija, 5);
    enter();
    EXPECT_EQ(engine.screen().quality_level, 2);
}

TEST_F(Hangar, PlaneSixteenAtTheEndOfTheRowLockedWithItsFiguresAndPrice) {
    store.set_int(key::avionb, 16);
    enter();
    EXPECT_EQ(rig().position().x, 64.0f);
    ASSERT_NE(label("NIGHTWARDEN"), nullptr);
    for (const char* figure : {"SPEED - 3600 km/h", "NUMBER OF ROCKETS - 20", "RADAR RANGE - 31 km", "MANEUVERABILITY - 360",
                               "LIVES - 19", "AIRCRAFT DECOY FLARES - 21"})
        EXPECT_NE(label(figure), nullptr) << figure;
    EXPECT_EQ(texture("arrow_right"), nullptr);
    EXPECT_EQ(texture("arrow_left")->rect, left_arrow());
    // Locked: the cover, the lock, the price (7680 + its supplement) and "BUY", figures over them.
    EXPECT_EQ(hangar().price(16), 7680 + content::plane_supplements()[16]);
    ASSERT_NE(label(std::to_string(hangar().price(16))), nullptr);
    EXPECT_EQ(label(std::to_string(hangar().price(16)))->font_size, kH / 8);
    EXPECT_NE(texture("dark_cover"), nullptr);
    EXPECT_NE(texture("lock"), nullptr);
    bool buy = false;
    for (const GuiElement& e : drawn()) buy = buy || (e.kind == GuiKind::Button && e.text == "BUY" && e.font_size == kH / 14);
    EXPECT_TRUE(buy);
}

// A stored choice outside the row would index past the names: plane 0 stands in.
class StoredChoice : public Hangar, public ::testing::WithParamInterface<int> {};
TEST_P(StoredChoice, OutsideTheRowIsReadAsPlaneZero) {
    store.set_int(key::avionb, GetParam());
    enter();
    EXPECT_EQ(hangar().a, 0);
    EXPECT_EQ(rig().position().x, 0.0f);
    EXPECT_NE(label("YELLOWJACK"), nullptr);
    EXPECT_EQ(texture("lock"), nullptr);
    arrows(1);
    EXPECT_EQ(hangar().a, 1);
    EXPECT_EQ(rig().position().x, 4.0f);
}
INSTANTIATE_TEST_SUITE_P(Hangar, StoredChoice, ::testing::Values(-1, 17, 1000));

TEST_F(Hangar, ArrowsChooseOwnedPlanesOnlyAndShowEachFromTheFront) {
    store.set_int(key::avionce(6), 1);
    enter();
    hangar().yy = hangar().yy1 = hangar().yyy = 50.0f;
    arrows(6);
    EXPECT_EQ(hangar().a, 6);
    EXPECT_EQ(rig().position().x, 24.0f);
    EXPECT_EQ(store.get_int(key::avionb), 6);
    EXPECT_EQ(store.get_float(key::sensitiv), 6.0f / 30.0f + 1.0f);  // 1.2
    EXPECT_EQ(hangar().yy, 0.0f);
    EXPECT_EQ(hangar().yyy, 0.0f);
    EXPECT_NEAR(std::fmod(rig().euler_angles().y + 360.0f, 360.0f), 0.0f, 1e-3f);
    arrows(1);  // plane 7, not owned: the choice stays
    EXPECT_EQ(hangar().a, 7);
    EXPECT_EQ(store.get_int(key::avionb), 6);
    EXPECT_EQ(store.get_float(key::sensitiv), 1.2f);
    EXPECT_NE(texture("lock"), nullptr);
    arrows(-7);
    EXPECT_EQ(hangar().a, 0);
    EXPECT_EQ(store.get_int(key::avionb), 0);
    EXPECT_EQ(store.get_float(key::sensitiv), 1.0f);
}

struct Purchase {
    const char* name;
    int skulls;      // balance before (the price of plane 6 is 1080 + its supplement)
    bool bought;
};
class Buying : public Hangar, public ::testing::WithParamInterface<Purchase> {};

TEST_P(Buying, PlaneSixWithEnoughSkullsOrSilentlyNot) {
    const Purchase& c = GetParam();
    const int price = 1080 + content::plane_supplements()[6];
    const int balance = price + c.skulls;
    store.set_int(key::skul, balance);
    enter();
    arrows(6);
    const std::size_t elements_before = drawn().size();
    tap_centre(buy_button());
    step();
    if (c.bought) {
        EXPECT_EQ(store.get_int(key::skul), balance - price);
        EXPECT_EQ(store.get_int(key::avionce(6)), 1);
        EXPECT_EQ(store.get_int(key::avionb), 6);
        EXPECT_EQ(store.get_float(key::sensitiv), 6.0f / 15.0f + 1.0f);  // 1.4, not the arrows' 1.2
        EXPECT_EQ(texture("lock"), nullptr);
        EXPECT_NE(label(std::to_string(balance - price)), nullptr);
    } else {
        EXPECT_EQ(store.get_int(key::skul), balance);
        EXPECT_EQ(store.get_int(key::avionce(6)), 0);
        EXPECT_EQ(store.get_int(key::avionb), 0);
        EXPECT_EQ(store.get_float(key::sensitiv), 1.0f);
        EXPECT_NE(texture("lock"), nullptr);
        EXPECT_EQ(drawn().size(), elements_before);  // nothing new is shown
    }
}
INSTANTIATE_TEST_SUITE_P(Hangar, Buying,
                         ::testing::Values(Purchase{"ExactlyThePrice", 0, true}, Purchase{"OneShort", -1, false},
                                           Purchase{"WithChange", 25, true}, Purchase{"NoSkulls", -1230, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Hangar, TheLastPlaneCostsItsFullPrice) {
    const int price = 30 * 16 * 16 + content::plane_supplements()[16];
    store.set_int(key::skul, price);
    store.set_int(key::avionb, 16);
    enter();
    tap_centre(buy_button());
    EXPECT_EQ(store.get_int(key::skul), 0);
    EXPECT_EQ(store.get_int(key::avionce(16)), 1);
    EXPECT_EQ(store.get_float(key::sensitiv), 16.0f / 15.0f + 1.0f);
}

struct HintCase {
    const char* name;
    int skulls;
    int dismissed;
    bool shown;
};
class Hint : public Hangar, public ::testing::WithParamInterface<HintCase> {};
TEST_P(Hint, ShowsFromThirtySkullsUntilDismissed) {
    store.set_int(key::skul, GetParam().skulls);
    store.set_int(key::objaskraj, GetParam().dismissed);
    enter();
    EXPECT_EQ(texture("captain") != nullptr, GetParam().shown);
    EXPECT_EQ(texture("hand") != nullptr, GetParam().shown);
    EXPECT_EQ(label("YOU HAVE ENOUGH SKULLS TO BUY A NEW PLANE") != nullptr, GetParam().shown);
}
INSTANTIATE_TEST_SUITE_P(Hangar, Hint,
                         ::testing::Values(HintCase{"TwentyNine", 29, 0, false}, HintCase{"Thirty", 30, 0, true},
                                           HintCase{"ThirtyDismissed", 30, 1, false}, HintCase{"Many", 5000, 0, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Hangar, HintIsDrawnInItsOwnSkinAtItsSizeAndGoesForGoodOnAPressBelowTheTopFifth) {
    store.set_int(key::skul, 30);
    enter();
    const GuiElement* hint = label("YOU HAVE ENOUGH SKULLS TO BUY A NEW PLANE");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->skin, "hangar hint");
    EXPECT_EQ(hint->font_size, kH / 22);
    EXPECT_EQ(texture("captain")->rect, (Rect{0, 180, 853, 426}));
    EXPECT_EQ(texture("hand")->rect, (Rect{1008, 432, 180, 180}));

    // Held at the very top: the hint stays.
    InputState& in = engine.input();
    in.pointer = {640.0f, float(kH) - 10.0f};
    in.pointer_down = in.pointer_held = true;
    engine.step(kDt);
    in.begin_frame();
    in.pointer_held = false;
    in.pointer_up = true;
    engine.step(kDt);
    step();
    EXPECT_NE(texture("captain"), nullptr);
    EXPECT_EQ(store.get_int(key::objaskraj), 0);

    // A press on the right arrow (below the top fifth) dismisses it and still presses the arrow.
    InputState& in2 = engine.input();
    in2.begin_frame();
    in2.pointer = {float(right_arrow().x + 10), float(kH) - float(right_arrow().y + 10)};
    in2.pointer_down = in2.pointer_held = true;
    engine.step(kDt);
    in2.begin_frame();
    in2.pointer_held = false;
    in2.pointer_up = true;
    engine.step(kDt);
    step();
    EXPECT_EQ(hangar().a, 1);
    EXPECT_EQ(store.get_int(key::objaskraj), 1);
    EXPECT_EQ(texture("captain"), nullptr);

    engine.start_scene(std::string(vocab::scene::nebodrom));  // the next visit
    step();
    EXPECT_EQ(texture("captain"), nullptr);
}

TEST_F(Hangar, NextButtonRespondsOnlyAfterTheFirstFifthOfASecond) {
    enter();
    EXPECT_EQ(texture("next")->rect, next_button());
    bool live_button = false;
    for (const GuiElement& e : drawn()) live_button = live_button || (e.kind == GuiKind::Button && e.rect == next_button());
    EXPECT_FALSE(live_button);  // the picture is drawn, the button is not there yet
    while (engine.now() + kDt < 0.2f) {
        tap_centre(next_button());
        ASSERT_EQ(engine.scene_name(), vocab::scene::nebodrom) << "at " << engine.now();
    }
    step();
    tap_centre(next_button());
    EXPECT_EQ(engine.scene_name(), vocab::scene::mapa);
    EXPECT_EQ(store.get_int(key::trelo), 1);
}

TEST_F(Hangar, TheMouseTurnsTheRigOnTheDesktop) {
    enter();
    engine.input().begin_frame();
    engine.input().axes["Mouse X"] = 5.0f;  // 10 degrees of target
    engine.step(kDt);
    EXPECT_FLOAT_EQ(hangar().yy1, 10.0f);
    EXPECT_NEAR(hangar().yy, 10.0f * 3.0f * kDt, 1e-4f);
    run_until(3.0f);
    EXPECT_NEAR(rig().euler_angles().y, 10.0f, 0.05f);
    // A finger does not turn it here.
    engine.input().touches = {Touch{0, {100, 100}, {200, 0}, TouchPhase::Moved, 1}};
    step();
    engine.input().touches.clear();
    run_until(6.0f);
    EXPECT_NEAR(rig().euler_angles().y, 10.0f, 0.05f);
}

class Phones : public Hangar, public ::testing::WithParamInterface<PlatformKind> {};
TEST_P(Phones, DragsTurnTheRigWithTheLandscapeGain) {
    engine.input().platform = GetParam();
    enter();
    engine.input().touches = {Touch{0, {300, 300}, {64, 0}, TouchPhase::Moved, 1}};
    engine.step(kDt);
    const float target = 1.0f * 1.8f * 64.0f * 105.0f / float(kW);  // 9.45 degrees
    EXPECT_NEAR(hangar().yyy, target, 1e-4f);
    engine.input().touches.clear();
    run_until(4.0f);
    EXPECT_NEAR(rig().euler_angles().y, target, 0.05f);
}
INSTANTIATE_TEST_SUITE_P(Hangar, Phones, ::testing::Values(PlatformKind::Android, PlatformKind::IOS));

// The hall and the turntables are built once and kept for the next visit; the planes stay in
// the model cache. None of them may hold its CPU triangles through the match that follows.
TEST_F(Hangar, WhatOutlivesTheVisitCanLetItsTrianglesGo) {
    enter();
    step(3);
    const auto shown = meshes_shown(engine);
    ASSERT_GT(shown.size(), 20u);
    engine.start_scene(std::string(vocab::scene::mapa));
    // What the game runs as every scene is built: pieces the camera never saw were never
    // uploaded, so no renderer let them go.
    content::release_unshown_meshes();
    EXPECT_EQ(resident_kept_meshes(shown), std::vector<std::string>{});
    step(2);
    EXPECT_GE(check_kept_meshes_reload(shown), 16) << "the hall's pieces, the disc and its rim at least";
}

}  // namespace
}  // namespace sk::testing
