// The shield pickup and its placer: the drop to 200 units above the ground, the banner and removal
// after the plane came near, and the placer's cycle in a single-player match.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "combat/stit.h"
#include "combat/stitovi.h"
#include "localisation/prevod.h"
#include "platform/core/collider.h"
#include "platform/core/random.h"
#include "platform/gui/gui.h"
#include "platform/store/store.h"
#include "support_scene.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

// Builds a scene with a ground, a far plane and optionally the placer, then steps it frame by
// frame to pin where a shield lands, when it is taken and when the next one comes. Each test calls
// make() first, since it stores the solo flag and starts the scene. Tests without the placer
// instantiate the template by hand at height 10000. The next frame drops it to its resting height,
// and bringing the plane close starts the banner and the two-second removal.
class Shield : public testing::SupportScene {
protected:
    Object* plane = nullptr;
    stitovi* placer = nullptr;
    bool ground = true;

    void SetUp() override {
        // Banner figures follow from this size: the rectangle starts at 720 / 2 = 360 and the font
        // is 720 / 8 = 90.
        engine.screen().set_resolution(1280, 720, true);
        engine.register_template(std::string(vocab::templ::shield), [](Object& o) {
            o.set_tag(vocab::tag::stit);
            Object& part = o.engine().create("visible", &o);
            o.add<stit>().stit1 = &part;
        });
    }
    // The ground's top at height 50 over the whole map; the plane far off, high up.
    void make(bool with_placer, int solo = 1) {
        engine.store().set_int(vocab::key::solo, solo);
        build([=, this](Engine& e) {
            e.create("catalogue").set_tag(vocab::tag::prevod);
            e.find_first(vocab::tag::prevod)->add<localisation::prevod>();
            if (ground) {
                Object& g = e.create("ground");
                g.add<Collider>(Collider::box({6000, 100, 6000}));
            }
            // A shield rests at height 250, so the plane starts at least 2750 units from it and
            // takes nothing until a test moves it.
            plane = &plane_at(e, {0, 3000, 2500});
            if (with_placer) {
                Object& o = e.create("placer");
                // A heading other than zero lets the rotation check tell a copied rotation from
                // the identity.
                o.set_euler_angles({0, 30, 0});
                placer = &o.add<stitovi>();
                placer->stit = std::string(vocab::templ::shield);
            }
        });
    }
    Object* shield() { return engine.find_first(vocab::tag::stit); }
    // Returns the first label drawn, or null when none is. It points into the gui's own elements,
    // so tests read it before stepping again.
    const GuiElement* banner() {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Label) return &e;
        return nullptr;
    }
};

TEST_F(Shield, DropsToTwoHundredAboveTheGroundBelowIt) {
    make(false);
    // Something that rays ignore hangs above the ground and is not landed on.
    Object& cloud = engine.create("cloud");
    // The cloud lies between the start height and the ground. Were it hit, the shield would stop
    // near 5205 instead of 50 + 200 = 250.
    cloud.set_layer(kLayerIgnoreRaycast);
    cloud.set_position({-1400, 5000, -1400});
    cloud.add<Collider>(Collider::box({500, 10, 500}));
    Object* s = engine.instantiate(vocab::templ::shield, {-1400, 10000, -1400}, Quat(1, 0, 0, 0));
    frame();
    EXPECT_NEAR(glm::distance(s->position(), Vec3(-1400, 250, -1400)), 0.0f, 1e-2);
    EXPECT_EQ(s->get<stit>()->sti, "SHIELD");
}

TEST_F(Shield, WithNothingBelowStaysWhereItWasPlaced) {
    // make() reads this flag, so it has to be cleared first.
    ground = false;
    make(false);
    Object* s = engine.instantiate(vocab::templ::shield, {700, 10000, 700}, Quat(1, 0, 0, 0));
    frame();
    EXPECT_EQ(s->position(), Vec3(700, 10000, 700));
}

TEST_F(Shield, ThePlaneComingNearSeesShieldForTwoSecondsThenItIsGone) {
    make(false);
    Object* s = engine.instantiate(vocab::templ::shield, {0, 10000, 0}, Quat(1, 0, 0, 0));
    // Lets the shield come down to (0, 250, 0), the point the plane's distance is measured from
    // below.
    frames(3);
    EXPECT_EQ(banner(), nullptr);
    plane->set_position({60, 250, 60});  // 84.9 away
    frame();
    const float taken = engine.now();
    EXPECT_EQ(s->get<stit>()->a, 1);
    const GuiElement* b = banner();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text, "SHIELD");
    EXPECT_EQ(b->rect, (Rect{0, 360, 1280, 720}));
    EXPECT_EQ(b->font_size, 90);
    while (engine.now() + step_dt < taken + 1.99f) frame();
    ASSERT_NE(shield(), nullptr);
    EXPECT_NE(banner(), nullptr);
    // The loop stops 119 frames after the pickup, at about 1.983 s. These 0.03 s take two more
    // frames, to about 2.017 s, just past the limit.
    run_for(0.03f);
    EXPECT_EQ(shield(), nullptr);
}

TEST_F(Shield, WithoutAPlaneItIsNotTaken) {
    make(false);
    engine.instantiate(vocab::templ::shield, {0, 10000, 0}, Quat(1, 0, 0, 0));
    // Retagged, the plane is no longer found as the player, even though it sits exactly where the
    // shield comes to rest.
    plane->set_tag(vocab::tag::skriven);
    plane->set_position({0, 250, 0});
    run_for(5.0f);
    ASSERT_NE(shield(), nullptr);
    EXPECT_EQ(shield()->get<stit>()->a, 0);
}

TEST_F(Shield, PlacerPutsTheFirstShieldOnTheDiagonalTwoSecondsIn) {
    make(true);
    // The placer's draw is the first the game's random source makes.
    Random replay(engine.random().seed());
    // One draw gives both x and z. Anything else drawing from the engine's source before the
    // placer would make this replayed value differ.
    const float r = float(replay.range(stitovi::kLow, stitovi::kHigh));
    frame();
    const float started = engine.now();
    while (engine.now() + step_dt < started + 1.99f) frame();
    EXPECT_EQ(shield(), nullptr);
    EXPECT_EQ(placer->a, 0);
    frame();
    ASSERT_NE(shield(), nullptr);
    EXPECT_EQ(placer->a, 1);
    // Still at the drop height: the shield appeared in this frame and comes down in the next.
    EXPECT_EQ(shield()->position(), Vec3(r, 10000, r));
    EXPECT_LT(angle_between(shield()->rotation(), placer->object().rotation()), 1e-3f);
    frame();
    EXPECT_NEAR(glm::distance(shield()->position(), Vec3(r, 250, r)), 0.0f, 1e-2);
    // Left alone it stays, and no second one comes.
    run_for(120.0f);
    EXPECT_EQ(engine.count_tag(vocab::tag::stit), 1u);
    EXPECT_EQ(placer->a, 1);
}

TEST_F(Shield, ANetworkedMatchNeverGetsAShield) {
    make(true, 0);
    // Long enough to cover both the two-second first delay and the one-minute wait.
    run_for(200.0f);
    EXPECT_EQ(shield(), nullptr);
    EXPECT_EQ(placer->a, 0);
}

TEST_F(Shield, TheNextShieldComesAMinuteAfterThePreviousOneIsGone) {
    make(true);
    run_for(2.1f);
    ASSERT_NE(shield(), nullptr);
    run_for(10.0f);
    const Vec3 at = shield()->position();
    plane->set_position(at + Vec3(0, 50, 0));
    frame();
    const float taken = engine.now();
    // Moved away again so that the next shield is not taken as soon as it lands.
    plane->set_position({0, 3000, 2500});
    run_for(2.05f);
    ASSERT_EQ(shield(), nullptr);
    EXPECT_EQ(placer->a, 2);
    // The minute counts from the moment the placer finds the shield gone, about two seconds after
    // the pickup, and not from the pickup itself.
    const float gone = placer->tim;
    EXPECT_GT(gone, taken + 2.0f);
    EXPECT_LT(gone, taken + 2.05f);
    while (engine.now() + step_dt < gone + 59.99f) frame();
    EXPECT_EQ(shield(), nullptr);
    run_for(0.05f);
    ASSERT_NE(shield(), nullptr);
    EXPECT_EQ(placer->a, 1);
    EXPECT_EQ(shield()->position().x, shield()->position().z);
}

}  // namespace
}  // namespace sk::combat
