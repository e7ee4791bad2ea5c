// The skull's lifetime: gone 10 s after it was dropped unless collected.
#include <gtest/gtest.h>

#include "combat/lobanja.h"
#include "support_scene.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {
namespace {

class Skull : public testing::SupportScene {
protected:
    void SetUp() override {
        engine.register_template(std::string(vocab::templ::skull), [](Object& o) {
            o.set_tag(vocab::tag::lobanja);
            o.add<lobanja>();
        });
        build([this](Engine& e) { plane_at(e, {0, 300, 0}); });
        run_for(5.0f);  // dropped in the middle of a match
    }
};

TEST_F(Skull, NobodyCollectsItAndItIsGoneTenSecondsAfterItWasDropped) {
    Object* skull = engine.instantiate(vocab::templ::skull, {500, 100, 500}, Quat(1, 0, 0, 0));
    ASSERT_NE(skull, nullptr);
    frame();  // it starts in the frame after it was dropped
    const float dropped = skull->get<lobanja>()->tim;
    EXPECT_FLOAT_EQ(dropped, engine.now());
    while (engine.now() + step_dt < dropped + 9.99f) frame();
    EXPECT_EQ(engine.count_tag(vocab::tag::lobanja), 1u);
    run_for(0.03f);
    EXPECT_EQ(engine.count_tag(vocab::tag::lobanja), 0u);
}

TEST_F(Skull, ItsLifetimeIsTheTemplates) {
    Object* skull = engine.instantiate(vocab::templ::skull, {500, 100, 500}, Quat(1, 0, 0, 0));
    skull->get<lobanja>()->vre = 1.5f;
    frame();
    run_for(1.4f);
    EXPECT_EQ(engine.count_tag(vocab::tag::lobanja), 1u);
    run_for(0.15f);
    EXPECT_EQ(engine.count_tag(vocab::tag::lobanja), 0u);
}

}  // namespace
}  // namespace sk::combat
