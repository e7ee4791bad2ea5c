// A store file can hold any int (an old version, a hand edit, a broken disk). The match reads
// what feeds its arithmetic through the keys' ranges: no overflowing sum, product or negation,
// a balance that stops at the top instead of wrapping negative, and a playable match.
#include <gtest/gtest.h>

#include <climits>

#include "match/match_start.h"
#include "target_fixture.h"

namespace sk::match::testing {
namespace {

class ExtremeStore : public Match {
protected:
    Store& store() { return engine.store(); }
    void lose() {
        for (int life = 1; life < rules->aviob; ++life) die_and_respawn();
        shoot_down();
        step();
        ASSERT_EQ(rules->a, -1);
    }
    void win() {
        for (int i = 0; i < rules->ran; ++i) score();
        step();
        ASSERT_EQ(rules->c, -1);
    }
};

TEST_F(ExtremeStore, AFullSkullBalanceStaysFull) {
    store().set_int(vocab::key::skul, INT_MAX);
    start({.rank = 5});
    place(vocab::tag::lobanja, kStartAt);
    step();
    EXPECT_EQ(store().get_int(vocab::key::skul), INT_MAX);
    EXPECT_EQ(rules->skul, INT_MAX);
}

TEST_F(ExtremeStore, ANegativeBalanceCountsFromNothing) {
    store().set_int(vocab::key::skul, INT_MIN);
    start({.rank = 5});
    EXPECT_EQ(rules->skul, 0);
    place(vocab::tag::lobanja, kStartAt);
    step();
    EXPECT_EQ(store().get_int(vocab::key::skul), 6);
}

TEST_F(ExtremeStore, AnAbsurdRankPlaysTheTopRank) {
    store().set_int(vocab::key::rank2, INT_MAX);
    start({.rank = INT_MAX});
    EXPECT_EQ(rules->rank, 28);  // skulls per pickup
    EXPECT_EQ(rules->ran, kills_needed(kTopRank));
    win();
    EXPECT_EQ(store().get_int(vocab::key::rank), kTopRank);
    EXPECT_EQ(store().get_int(vocab::key::rank2), 0);
}

TEST_F(ExtremeStore, AbsurdStreaksBookWithinTheirRanges) {
    store().set_int(vocab::key::rank1, INT_MIN);
    store().set_int(vocab::key::rank10, INT_MIN);
    store().set_int(vocab::key::nagrada, INT_MIN);
    start({.rank = 3});
    lose();
    EXPECT_EQ(store().get_int(vocab::key::rank1), 0);  // the second defeat in a row
    EXPECT_EQ(store().get_int(vocab::key::rank), 2);
    EXPECT_EQ(store().get_int(vocab::key::rank10), kLowestHandicap);
}

TEST_F(ExtremeStore, APlaneIndexPastTheHangarHasTheFirstPlanesLives) {
    start({.plane = INT_MAX});
    EXPECT_EQ(rules->aviob, 3);
    EXPECT_EQ(rules->mamacb, 4);
    lose();
}

// The render resolution is the stored scale times the native size: absurd values give a
// bounded size, or none, never an overflowed product.
TEST(ExtremeStoreStart, AbsurdResolutionKeysGiveABoundedScreen) {
    struct Case {
        std::int32_t scale, w, h;
        int width, height;
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, vocab::kMaxScreenSide, vocab::kMaxScreenSide},
        {5, INT_MAX, 1080, vocab::kMaxScreenSide / 2, 540},
        {INT_MIN, 1920, 1080, 1280, 720},  // no scale: the screen keeps its size
        {7, INT_MIN, INT_MIN, 1280, 720},
    };
    for (const Case& c : cases) {
        Engine engine;
        engine.store().set_int(vocab::key::solo, 1);
        engine.store().set_int(vocab::key::rezolucija, c.scale);
        engine.store().set_int(vocab::key::rezx, c.w);
        engine.store().set_int(vocab::key::rezy, c.h);
        engine.store().set_int(vocab::key::rank, INT_MAX);
        engine.register_scene("igra", [](Engine& e) { e.create("starter").add<pocins>(); });
        engine.start_scene("igra");
        engine.step(kDt);
        EXPECT_EQ(engine.screen().width, c.width) << c.scale << " x " << c.w;
        EXPECT_EQ(engine.screen().height, c.height) << c.scale << " x " << c.h;
    }
}

}  // namespace
}  // namespace sk::match::testing
