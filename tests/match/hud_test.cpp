// The match screens on a 1280 x 720 screen: the bars, the skull counter and its pickup
// animation, the decoy button, the notices and the end pictures with the rank banners.
#include "target_fixture.h"

namespace sk::match {
namespace {

using testing::Match;
using testing::MatchSetup;

// A missing element becomes a rectangle of -1s, so a comparison fails with readable values instead
// of dereferencing null.
Rect rect_of(const GuiElement* e) { return e ? e->rect : Rect{-1, -1, -1, -1}; }

// The full bar is a third of the width, 426. Plane 0 has three lives, so one death fills a third
// of that, 142. With no kills the green bar is still drawn, at width 0.
TEST_F(Match, SoloLivesBarAfterOneDeathOfPlaneZero) {
    start();
    die_and_respawn();
    EXPECT_EQ(rect_of(drawn("crveno")), (Rect{18, 10, 142, 24}));  // 1280 / 9
    EXPECT_EQ(rect_of(drawn("bar")), (Rect{18, 10, 426, 24}));
    EXPECT_EQ(rect_of(drawn("zeleno")), (Rect{18, 38, 0, 24}));
    EXPECT_EQ(rect_of(drawn("barz")), (Rect{18, 38, 426, 24}));
}

TEST_F(Match, NetworkedLivesBarCountsAgainstFourAndDrawsNoKillsBar) {
    start({.solo = 0});
    // Three deaths out of four fill 1280 / 3 * 3 / 4 = 320.
    for (int i = 0; i < 3; ++i) die_and_respawn();
    EXPECT_EQ(rect_of(drawn("crveno")), (Rect{18, 10, 320, 24}));
    EXPECT_EQ(drawn("zeleno"), nullptr);
    EXPECT_EQ(drawn("barz"), nullptr);
}

TEST_F(Match, KillsBarFillsTowardTheTargetThenTheVictoryPictureShows) {
    start();
    // The target at rank 0 is four kills, so three leave the match one short and the bar at three
    // quarters.
    for (int i = 0; i < 3; ++i) score();
    step();
    EXPECT_EQ(rect_of(drawn("zeleno")), (Rect{18, 38, 320, 24}));  // 1280 * 3 / 12
    EXPECT_EQ(drawn("viktori"), nullptr);
    score();
    // The HUD is redrawn by a step, so the result of the last kill can only be read after it.
    step();
    EXPECT_EQ(drawn("crveno"), nullptr);
    EXPECT_EQ(drawn("zeleno"), nullptr);
    EXPECT_EQ(drawn("bar"), nullptr);
    EXPECT_EQ(rect_of(drawn("viktori")), (Rect{213, 240, 853, 240}));
    EXPECT_EQ(drawn("defeat"), nullptr);
    // First of two victories: booked, no banner.
    EXPECT_EQ(rules->trelo, 1);
    EXPECT_EQ(drawn("newrank"), nullptr);
}

// The starting rank and whether a second defeat takes a rank away: at rank 0 there is none to
// lose.
struct DefeatCase {
    const char* name;
    int rank;
    bool banner;
};

// Adds the case parameter to the Match fixture, so these tests keep its helpers for dying, scoring
// and finding labels.
class DefeatScreen : public Match, public ::testing::WithParamInterface<DefeatCase> {};

TEST_P(DefeatScreen, SecondDefeatInARowShowsTheRankLostBannerOnlyIfARankWasLost) {
    // Stored before the match starts, so the defeat booked at its end is the second in a row.
    engine.store().set_int(vocab::key::rank1, -1);  // an earlier defeat
    start({.rank = GetParam().rank});
    die_and_respawn();
    die_and_respawn();
    // The third life ends without a respawn, which finishes the match.
    shoot_down();
    step();
    ASSERT_EQ(rules->a, -1);
    EXPECT_EQ(rect_of(drawn("defeat")), (Rect{213, 240, 853, 240}));
    EXPECT_EQ(drawn("crveno"), nullptr);
    if (GetParam().banner)
        EXPECT_EQ(rect_of(drawn("ranklose")), (Rect{320, 400, 640, 288}));  // H / 1.8, H / 2.5
    else
        EXPECT_EQ(drawn("ranklose"), nullptr);
    // Rank 3 drops to 2, while rank 0 stays at 0 instead of going negative. The streak returns to
    // 0 in both cases.
    EXPECT_EQ(engine.store().get_int(vocab::key::rank), GetParam().rank > 0 ? GetParam().rank - 1 : 0);
    EXPECT_EQ(engine.store().get_int(vocab::key::rank1), 0);
}

// Covers every TEST_P of DefeatScreen, including the one further down, since gtest pairs tests
// with parameters when the run starts.
INSTANTIATE_TEST_SUITE_P(Hud, DefeatScreen,
                         ::testing::Values(DefeatCase{"AtRank0", 0, false}, DefeatCase{"AtRank3", 3, true}),
                         [](const ::testing::TestParamInfo<DefeatCase>& i) { return std::string(i.param.name); });

TEST_F(Match, RankGainedBanner) {
    // One earlier victory is stored, so the four kills that win at rank 0 complete the pair and
    // raise the rank.
    engine.store().set_int(vocab::key::rank2, 1);
    start();
    for (int i = 0; i < 4; ++i) score();
    step();
    EXPECT_EQ(rect_of(drawn("newrank")), (Rect{320, 400, 640, 288}));
    EXPECT_EQ(drawn("ranklose"), nullptr);
}

// The end pictures say what happened across their ribbons, in their own skin, so the HUD's
// skins keep the sizes the screens set on them.
TEST_F(Match, TheEndPicturesAndBannersCarryTheirWordsAcrossTheRibbon) {
    engine.store().set_int(vocab::key::rank2, 1);
    start();
    for (int i = 0; i < 4; ++i) score();
    step();
    const GuiElement* victory = label_with("VICTORY");
    ASSERT_NE(victory, nullptr);
    EXPECT_EQ(victory->skin, "banner");
    // The ribbon's centre lies 0.7 down the picture: 240 + 168 = 408. The 48 pixel label is
    // centred there, so it starts at 384.
    EXPECT_EQ(victory->rect, (Rect{213, 240 + 0.7f * 240 - 24, 853, 48}));
    EXPECT_EQ(victory->style.font_size, 40);  // 0.85 of the ribbon's 48 pixels
    EXPECT_EQ(victory->style.alignment, TextAnchor::MiddleCenter);
    const GuiElement* banner = label_with("NEW RANK");
    ASSERT_NE(banner, nullptr);
    // The centre is 0.47 down the banner and half the label's height is 0.15 of it: 400 + 135.36 -
    // 43.2 = 492.16.
    EXPECT_EQ(banner->rect.y, 400 + 0.47f * 288 - 0.15f * 288);
    EXPECT_EQ(label_with("DEFEAT"), nullptr);
    // The skull counter after them keeps the HUD skin's own alignment.
    const GuiElement* count = label_with("0");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->style.alignment, TextAnchor::UpperLeft);
}

// DEFEAT appears in both cases, while RANK LOST must agree with the banner picture, so the words
// never announce a loss that did not happen.
TEST_P(DefeatScreen, SaysDefeatAndRankLostOnlyWithTheBanner) {
    engine.store().set_int(vocab::key::rank1, -1);
    start({.rank = GetParam().rank});
    die_and_respawn();
    die_and_respawn();
    shoot_down();
    step();
    EXPECT_NE(label_with("DEFEAT"), nullptr);
    EXPECT_EQ(label_with("RANK LOST") != nullptr, GetParam().banner);
    EXPECT_EQ(label_with("VICTORY"), nullptr);
}

TEST_F(Match, SkullCounter) {
    engine.store().set_int(vocab::key::skul, 250);
    start();
    EXPECT_EQ(rect_of(drawn("lobanja")), (Rect{853, 12, 72, 72}));
    const GuiElement* count = label_with("250");
    ASSERT_NE(count, nullptr);
    // The number starts where the icon ends: 853 + 72 = 925.
    EXPECT_EQ(count->rect, (Rect{925, 18, 360, 72}));
    EXPECT_EQ(count->font_size, 36);
    EXPECT_EQ(count->skin, "skin");
}

TEST_F(Match, ASkullPickupShowsTheGainInLargeTypeWhileASkullFliesToTheCounter) {
    engine.store().set_int(vocab::key::skul, 100);
    start({.rank = 3});
    // Placed where the plane starts, so the next step collects it. Rank 3 pays four skulls, taking
    // 100 to 104.
    place(vocab::tag::lobanja, kStartAt);
    step();
    const float at = rules->timp;
    EXPECT_NE(label_with("104"), nullptr);
    const GuiElement* gain = label_with("4");
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->rect, (Rect{0, 240, 1280, 240}));
    EXPECT_EQ(gain->font_size, 240);
    EXPECT_EQ(gain->skin, "skin1");
    EXPECT_NE(label_with("4"), nullptr);
    // The skull shrinks from the middle toward the icon at (853, 12), side 72.
    float side = 1e9f, x = 0.0f;
    // The flying skull uses the same texture as the counter's icon, so size tells them apart: the
    // icon is 72 wide. If none is found, side stays at 1e9 and the check below fails.
    for (const GuiElement& e : engine.gui().elements())
        if (e.kind == GuiKind::Texture && e.texture == rules->lobanja && e.rect.w > 72.5f) {
            side = e.rect.w;
            x = e.rect.x;
        }
    EXPECT_LT(side, 360.0f);
    EXPECT_GT(side, 350.0f);
    EXPECT_GT(x, 460.0f);
    // The gain shows for 1.5 s after the pickup; the two times lie just on either side of that.
    // The skull goes on shrinking after the text has gone.
    run_until(at, 1.45f);
    EXPECT_NE(label_with("4"), nullptr);
    const float mid = rules->skra;
    EXPECT_LT(mid, side);
    run_until(at, 1.55f);
    EXPECT_EQ(label_with("4"), nullptr);
    // Just past four seconds the flight is over and pojl is back at 0.
    run_until(at, 4.05f);
    EXPECT_EQ(rules->pojl, 0);
    int skulls = 0;
    for (const GuiElement& e : engine.gui().elements())
        if (e.kind == GuiKind::Texture && e.texture == rules->lobanja) ++skulls;
    EXPECT_EQ(skulls, 1);  // only the counter's icon
}

TEST_F(Match, TheDecoyButtonStartsADecoyAndIsGoneWithTheLast) {
    start();  // plane 0: four decoys
    const Rect r = target::decoy_button(1280, 720);
    EXPECT_EQ(r, (Rect{186, 600, 90, 90}));
    ASSERT_TRUE(button_at(r));
    EXPECT_EQ(rect_of(drawn("mamact")), r);
    // Each pass uses up one decoy: the plane is tagged skriven while it runs and player again
    // after four seconds. After the last one, left is 0 and the button must not return.
    for (int left = 3; left >= 0; --left) {
        click(r);
        ASSERT_EQ(rules->mamaca, 1);
        EXPECT_EQ(rules->mamacb, left);
        EXPECT_EQ(plane->tag(), vocab::tag::skriven);
        step();
        EXPECT_FALSE(button_at(r));  // not while one runs
        run_until(rules->timm, 4.05f);
        EXPECT_EQ(plane->tag(), vocab::tag::player);
        EXPECT_EQ(button_at(r), left > 0);
    }
    // A long wait shows that the button is gone for good and not just waiting for a delay to pass.
    steps(600);
    EXPECT_FALSE(button_at(r));
    EXPECT_EQ(drawn("mamact"), nullptr);
}

TEST_F(Match, TheDecoyButtonTakesItsLookFromTheSkinInUse) {
    start({.rank = 3});
    const Rect r = target::decoy_button(1280, 720);
    // Returns "none" when the button is not drawn, so its absence is not mistaken for a wrong
    // skin.
    auto skin_of_button = [&]() -> std::string {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Button && e.rect == r) return e.skin;
        return "none";
    };
    EXPECT_EQ(skin_of_button(), "skin");
    place(vocab::tag::lobanja, kStartAt);
    step();
    EXPECT_EQ(skin_of_button(), "skin1");  // during the 1.5 s of the skull gain
    run_until(rules->timp, 1.55f);
    EXPECT_EQ(skin_of_button(), "skin");
}

TEST_F(Match, NoticesShowForTwoSeconds) {
    start();
    Object& shield = place(vocab::tag::stit, kStartAt);
    step();
    const GuiElement* n = label_with("SHIELD");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->rect, (Rect{0, 360, 1280, 720}));
    EXPECT_EQ(n->font_size, 60);
    EXPECT_EQ(n->skin, "skin1");
    engine.destroy(&shield);
    step();
    // Read once the shield object is destroyed, so touching it can no longer renew the time the
    // two seconds count from.
    const float last = rules->timstit;
    run_until(last, 1.95f);
    EXPECT_NE(label_with("SHIELD"), nullptr);
    run_until(last, 2.05f);
    EXPECT_EQ(label_with("SHIELD"), nullptr);
    EXPECT_EQ(rules->stit, 1);  // the shield itself lasts on

    // The plane has flown on from its starting point by now, so the pickup goes to its current
    // position.
    place(vocab::tag::zdravlje, plane->position());
    step();
    const float healed = rules->timz;
    EXPECT_NE(label_with("LIVES COMPLETED"), nullptr);
    run_until(healed, 2.05f);
    EXPECT_EQ(label_with("LIVES COMPLETED"), nullptr);
}

}  // namespace
}  // namespace sk::match
