// The health pickup: taken within 100 units of the plane, its banner for 2 s, then gone.
#include <gtest/gtest.h>

#include <memory>

#include "combat/znakpitanja.h"
#include "localisation/prevod.h"
#include "platform/gui/gui.h"
#include "support_scene.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

using testing::CaseName;
using testing::PrintTo;

// Places a plane at a chosen distance from a health pickup and steps the scene to check the reach,
// the banner and the removal two seconds later. make() sets up the text catalogue, the skin, the
// plane and the pickup; the tests then move, retag or destroy the plane between frames. Once the
// pickup is taken, its removal runs on its own clock and no longer depends on the plane.
class Health : public testing::SupportScene {
protected:
    Object* plane = nullptr;
    Object* pickup = nullptr;
    znakpitanja* z = nullptr;
    SkinPtr skin = std::make_shared<Skin>();

    void make(float distance) {
        engine.screen().set_resolution(1280, 720, true);
        skin->name = "pickup skin";
        build([&](Engine& e) {
            e.create("catalogue").set_tag(vocab::tag::prevod);
            e.find_first(vocab::tag::prevod)->add<localisation::prevod>();
            // Offset along z alone, so the argument is the exact distance between plane and
            // pickup.
            plane = &plane_at(e, {1000, 300, 1000 + distance});
            pickup = &e.create("health");
            pickup->set_tag(vocab::tag::zdravlje);
            pickup->set_position({1000, 300, 1000});
            z = &pickup->add<znakpitanja>();
            // The skin is shared with the fixture, which lets a test read the font size the pickup
            // writes into it.
            z->skin = skin;
        });
    }
    const GuiElement* banner() {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Label) return &e;
        return nullptr;
    }
    // Judged by tag, so it does not touch the pickup pointer after the object has been removed.
    bool gone() const { return engine.count_tag(vocab::tag::zdravlje) == 0; }
};

TEST_F(Health, TheBannerShowsForTwoSecondsAfterThePlaneCameNearThenThePickupGoes) {
    make(400);
    frames(5);
    EXPECT_EQ(z->sti, "LIVES COMPLETED");
    EXPECT_EQ(z->a, 0);
    EXPECT_EQ(banner(), nullptr);
    EXPECT_EQ(skin->label.font_size, 90);  // H/8, set on every pass
    // 90 units from the pickup, inside the reach of 100.
    plane->set_position({1000, 300, 1090});
    frame();
    const float taken = engine.now();
    EXPECT_EQ(z->a, 1);
    EXPECT_FLOAT_EQ(z->tim1, taken);
    const GuiElement* b = banner();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text, "LIVES COMPLETED");
    EXPECT_EQ(b->rect, (Rect{0, 360, 1280, 720}));
    EXPECT_EQ(b->font_size, 90);
    EXPECT_EQ(b->skin, "pickup skin");
    // Flying on does not restart the two seconds.
    plane->set_position({1000, 300, 3000});
    while (engine.now() + step_dt < taken + 1.99f) frame();
    EXPECT_FALSE(gone());
    EXPECT_NE(banner(), nullptr);
    // Two frames, from about 1.983 s to about 2.017 s after the pickup was taken.
    run_for(0.03f);
    EXPECT_TRUE(gone());
}

struct ReachCase {
    const char* name;
    float distance;
    bool taken;
};

// The comparison is strict: 99.9 is taken, exactly 100 is not.
const ReachCase kReach[] = {
    {"JustInside", 99.9f, true},
    {"OnTheEdgeIsOutside", 100.0f, false},
    {"FarOff", 150.0f, false},
};

class HealthReach : public Health, public ::testing::WithParamInterface<ReachCase> {};
INSTANTIATE_TEST_SUITE_P(Health, HealthReach, ::testing::ValuesIn(kReach), CaseName());

TEST_P(HealthReach, IsTakenOnlyWithinAHundredUnits) {
    make(GetParam().distance);
    // One frame is enough, as the distance is already tested in the first.
    frame();
    EXPECT_EQ(z->a, GetParam().taken ? 1 : 0);
}

TEST_F(Health, WithoutAPlaneNothingIsTakenButATakenPickupStillGoesOnTime) {
    make(50);
    plane->set_tag(vocab::tag::skriven);  // decoy: the plane is right there but not "Player"
    run_for(5.0f);
    EXPECT_EQ(z->a, 0);
    EXPECT_FALSE(gone());
    plane->set_tag(vocab::tag::player);
    frame();
    ASSERT_EQ(z->a, 1);
    // The countdown has begun, so the pickup must finish it with no plane left to find.
    engine.destroy(plane);  // shot down right after
    run_for(2.05f);
    EXPECT_TRUE(gone());
}

TEST_F(Health, WithoutACatalogueTheBannerIsEmptyButTheTimingHolds) {
    engine.screen().set_resolution(800, 600, true);
    // Built without make(), leaving out both catalogue and skin. The pickup stays at the origin
    // with the plane 10 units away, so the first frame takes it.
    build([&](Engine& e) {
        plane = &plane_at(e, {0, 0, 10});
        pickup = &e.create("health");
        pickup->set_tag(vocab::tag::zdravlje);
        z = &pickup->add<znakpitanja>();
    });
    frame();
    EXPECT_EQ(z->sti, "");
    EXPECT_EQ(z->a, 1);
    run_for(2.05f);
    EXPECT_TRUE(gone());
}

}  // namespace
}  // namespace sk::combat
