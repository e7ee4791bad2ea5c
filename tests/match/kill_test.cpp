/*
 * Checks a hit counter that is driven by messages and shown as a bar. Each case starts a scene
 * with one tagged counter, sends it hits through the tag lookup, and steps once more so the GUI
 * reflects them. The hits count in both modes, but the bar is drawn only in a networked match.
 */
#include <gtest/gtest.h>

#include "match/kill.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::match {
namespace {

struct KillCase {
    const char* name;
    int solo;
    int hits;
    bool drawn;
    float bar_width;
};

// Four hits fill the frame: two give 1280 / 3 * 2 / 4 = 213. The width is not capped, so six give
// 640 beside a 426 frame.
const KillCase kCases[] = {
    {"NetworkedTwoHits", 0, 2, true, 213.0f},
    {"NetworkedSixHitsRunPastTheFrame", 0, 6, true, 640.0f},
    {"SinglePlayerDrawsNothing", 1, 3, false, 0.0f},
};

class HitCounter : public ::testing::TestWithParam<KillCase> {};
INSTANTIATE_TEST_SUITE_P(Kill, HitCounter, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

TEST_P(HitCounter, CountsEveryHitAndDrawsTheBarOnlyWhenNetworked) {
    const KillCase& c = GetParam();
    Engine engine;
    engine.screen().set_resolution(1280, 720, true);
    engine.store().set_int(vocab::key::solo, c.solo);
    kill* counter = nullptr;
    engine.register_scene("s", [&](Engine& e) {
        Object& o = e.create("skor");
        o.set_tag(vocab::tag::skor);
        counter = &o.add<kill>();
        counter->zeleno = make_texture("zeleno", Image(4, 4));
        counter->barz = make_texture("barz", Image(4, 4));
    });
    engine.start_scene("s");
    engine.step(1.0f / 60.0f);
    for (int i = 0; i < c.hits; ++i) engine.find_first(vocab::tag::skor)->send_message(vocab::message::cc2);
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(counter->c, c.hits);
    const auto& els = engine.gui().elements();
    // ASSERT stops here on a wrong count, before the elements are indexed below.
    ASSERT_EQ(els.size(), c.drawn ? 2u : 0u);
    if (c.drawn) {
        EXPECT_EQ(els[0].rect, (Rect{18, 38, c.bar_width, 24}));
        EXPECT_EQ(els[1].rect, (Rect{18, 38, 426, 24}));
        EXPECT_EQ(els[0].texture, counter->zeleno);
    }
    EXPECT_EQ(engine.gui().default_skin().label.font_size, 720 / 25);
}

}  // namespace
}  // namespace sk::match
