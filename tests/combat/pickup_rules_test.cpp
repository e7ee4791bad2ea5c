// The pickups next to the match rules that give their effect: the shield switches on while its
// pickup shows its banner, the health pickup is removed by the rules in the frame they restore the
// lives, and a collected skull pays out.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "combat/lobanja.h"
#include "combat/stit.h"
#include "combat/stitovi.h"
#include "combat/znakpitanja.h"
#include "localisation/prevod.h"
#include "match/target.h"
#include "platform/core/collider.h"
#include "platform/store/store.h"
#include "support_scene.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

// Each test drops one pickup beside a plane that carries the match rules, steps the engine, then
// reads the result from the rules, the store and searches by tag. The scene registers a template
// per pickup, so the placer or a test can make one by name. The shield is the one pickup no test
// makes itself: it has to come from the placer. The other two are instantiated next to the plane
// between frames, and the very next frame must settle them.
class WithRules : public testing::SupportScene {
protected:
    Object* plane = nullptr;
    match::target* rules = nullptr;
    stitovi* placer = nullptr;

    void SetUp() override {
        engine.screen().set_resolution(1280, 720, true);
        engine.store().set_int(vocab::key::solo, 1);
        // The skull test depends on this rank: 4 + 1 = 5 is the payout it expects in the store.
        engine.store().set_int(vocab::key::rank, 4);
        engine.register_template(std::string(vocab::templ::shield), [](Object& o) {
            o.set_tag(vocab::tag::stit);
            o.add<stit>().stit1 = &o.engine().create("visible", &o);
        });
        engine.register_template(std::string(vocab::templ::health), [](Object& o) {
            o.set_tag(vocab::tag::zdravlje);
            o.add<znakpitanja>();
        });
        engine.register_template(std::string(vocab::templ::skull), [](Object& o) {
            o.set_tag(vocab::tag::lobanja);
            o.add<lobanja>();
        });
        build([this](Engine& e) {
            e.create("catalogue").set_tag(vocab::tag::prevod);
            e.find_first(vocab::tag::prevod)->add<localisation::prevod>();
            e.create("ground").add<Collider>(Collider::box({6000, 100, 6000}));
            plane = &plane_at(e, {0, 3000, 2500});
            rules = &plane->add<match::target>();
            Object& p = e.create("placer");
            placer = &p.add<stitovi>();
            // The placer is given the template's name, not an object, so it can make a new shield
            // each time.
            placer->stit = std::string(vocab::templ::shield);
        });
    }
};

TEST_F(WithRules, TheShieldGoesOnAsThePickupShowsItsBannerAndTheNextComesAMinuteLater) {
    run_for(2.5f);
    Object* s = engine.find_first(vocab::tag::stit);
    ASSERT_NE(s, nullptr);
    plane->set_position(s->position() + Vec3(0, 40, 0));
    frame();
    EXPECT_EQ(rules->stit, 1);
    EXPECT_EQ(s->get<stit>()->a, 1);
    const float taken = engine.now();
    run_for(2.05f);
    EXPECT_EQ(engine.find_first(vocab::tag::stit), nullptr);
    // Read once the pickup is gone, since the minute until the next shield is measured from this
    // time.
    const float gone = placer->tim;
    // The plane stayed in reach until the pickup went: the shield lasts 18 s from then.
    while (engine.now() + step_dt < taken + 19.95f) frame();
    EXPECT_EQ(rules->stit, 1);
    // About 2 s in reach plus 18 s puts the end near 20 s after the pickup was taken. The loop
    // stops just short of 19.95 s and this run crosses the mark.
    run_for(0.1f);
    EXPECT_EQ(rules->stit, 0);
    while (engine.now() + step_dt < gone + 59.99f) frame();
    EXPECT_EQ(engine.find_first(vocab::tag::stit), nullptr);
    run_for(0.05f);
    ASSERT_NE(engine.find_first(vocab::tag::stit), nullptr);
}

TEST_F(WithRules, TheRulesTakeTheHealthPickupInTheFrameTheyRestoreTheLives) {
    frame();
    // Both start away from zero so that a restore can be seen.
    rules->a = 2;
    rules->b = 2;
    engine.instantiate(vocab::templ::health, plane->position() + Vec3(0, 0, 50), Quat(1, 0, 0, 0));
    frame();
    EXPECT_EQ(rules->a, 0);
    EXPECT_EQ(rules->zdravb, 1);
    EXPECT_EQ(engine.count_tag(vocab::tag::zdravlje), 0u);
}

TEST_F(WithRules, ACollectedSkullPaysTheRankPlusOneAndIsGone) {
    frame();
    engine.instantiate(vocab::templ::skull, plane->position() + Vec3(30, 0, 0), Quat(1, 0, 0, 0));
    frame();
    // Nothing was stored under this key before, so the total equals the single payout.
    EXPECT_EQ(engine.store().get_int(vocab::key::skul), 5);
    EXPECT_EQ(engine.count_tag(vocab::tag::lobanja), 0u);
}

}  // namespace
}  // namespace sk::combat
