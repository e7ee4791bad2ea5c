// The launch scene, the one-time frame-rate test and the hidden frame-rate overlay: where each
// launch goes, what it stores, the 27/28 frames-per-second threshold, the hidden taps.
#include <cmath>
#include <limits>
#include <optional>

#include "localisation/fps.h"
#include "localisation/frame_rate.h"
#include "localisation/resolution.h"
#include "localisation/resolution1.h"
#include "localisation/rezpoc.h"
#include <ostream>

#include "scene_driver.h"

namespace sk::localisation {
namespace {

using testing::SceneDriver;

struct RateCase {
    const char* name;
    float seconds;
    // Empty means that no rate can be given, which is different from a rate of 0.
    std::optional<int> rate;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

class FrameRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(FrameRate, IsWholeFramesOfOneFrameTimeAndNothingForNoTime) {
    EXPECT_EQ(frame_rate(GetParam().seconds), GetParam().rate);
}

// Fractions are cut, not rounded: 27.99 gives 27, and a two-second frame (0.5) gives 0. Zero,
// negative and not-a-number times have no rate. For 1e-30 the quotient is far too large for an
// int, and for the smallest denormal it overflows to infinity, so both must give the cap.
INSTANTIATE_TEST_SUITE_P(
    Durations, FrameRate,
    ::testing::Values(RateCase{"Sixty", 1.0f / 60.0f, 60}, RateCase{"TwentySeven", 1.0f / 27.0f, 27},
                      RateCase{"TwentyEight", 1.0f / 28.0f, 28}, RateCase{"JustUnderTwentyEight", 1.0f / 27.99f, 27},
                      RateCase{"TwoSecondFrame", 2.0f, 0}, RateCase{"Zero", 0.0f, std::nullopt},
                      RateCase{"Negative", -0.016f, std::nullopt},
                      RateCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), std::nullopt},
                      RateCase{"Vanishing", 1e-30f, kMaxFrameRate},
                      RateCase{"Denormal", std::numeric_limits<float>::denorm_min(), kMaxFrameRate}),
    [](const ::testing::TestParamInfo<RateCase>& i) { return std::string(i.param.name); });

class Launch : public SceneDriver {};

TEST_F(Launch, FreshStoreRecordsTheNativeSizeAndGoesToTheFrameRateTestAfterHalfASecond) {
    // A render target the game already scaled down: the display's own size is what is kept.
    engine.screen().native_width = 1920;
    // 1344 x 756 is seventy percent of 1920 x 1080. If the current size were recorded instead of
    // the native one, each launch would shrink the picture further.
    engine.screen().native_height = 1080;
    engine.screen().width = 1344;
    engine.screen().height = 756;
    // A value other than 0 is stored first, so the 0 expected below proves that the launch resets
    // it.
    store().set_int(vocab::key::modpoc, 4);
    start(vocab::scene::launch);
    steps(29);  // 0.48 s
    EXPECT_EQ(reached(), vocab::scene::launch);
    EXPECT_EQ(store().get_int(vocab::key::rezx), 1920);
    EXPECT_EQ(store().get_int(vocab::key::rezy), 1080);
    EXPECT_EQ(store().get_int(vocab::key::modpoc), 0);
    EXPECT_TRUE(texture("background_launch"));
    // 29 frames are 0.483 s and 31 are 0.517 s. Frame 30 falls on the half second itself, where
    // the rounding of the summed times would decide, so the test steps over it.
    steps(2);
    EXPECT_EQ(reached(), vocab::scene::rez_provera);
    // The launch only sends the player to the test. The mark that it has run is set by the test
    // itself when it finishes.
    EXPECT_EQ(store().get_int(vocab::key::rezac), 0);
}

TEST_F(Launch, AfterTheTestHasRunGoesStraightToTheLanguagePicker) {
    store().set_int(vocab::key::rezac, 1);
    // With `rezac` at 1 the launch must skip the test and leave this earlier result alone.
    store().set_int(vocab::key::rezolucija, 5);
    start(vocab::scene::launch);
    steps(31);
    EXPECT_EQ(reached(), vocab::scene::jezik);
    EXPECT_EQ(store().get_int(vocab::key::rezac), 1);
    EXPECT_EQ(store().get_int(vocab::key::rezolucija), 5);  // the measured scale stays
}

struct TapCase {
    const char* name;
    float x, y;  // from the bottom-left, on 1280 x 720
    int taps;
    // How many skulls are added to the 10 already stored, not the total.
    int skulls;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class HiddenBonus : public SceneDriver, public ::testing::WithParamInterface<TapCase> {};

TEST_P(HiddenBonus, QuickTapsInTheUpperLeftSixthGiveNinetySkullsOnce) {
    const TapCase& c = GetParam();
    store().set_int(vocab::key::skul, 10);
    start(vocab::scene::launch);
    // The finger stays down over several frames and a second one joins it: still one bonus.
    for (int f = 0; f < 6; ++f)
        step([&](InputState& s) {
            // The tap count stays on the touch in every frame, so a held finger keeps meeting the
            // condition. In the first case six frames of one finger and three of the other are
            // nine matches, which would add 810 if the bonus were not given only once.
            s.touches.push_back(Touch{0, {c.x, c.y}, {0.0f, 0.0f}, f == 0 ? TouchPhase::Began : TouchPhase::Stationary, c.taps});
            if (f > 2) s.touches.push_back(Touch{1, {c.x + 5.0f, c.y}, {0.0f, 0.0f}, TouchPhase::Began, c.taps});
        });
    EXPECT_EQ(store().get_int(vocab::key::skul), 10 + c.skulls);
}

// The bounds are exclusive. Across, 1280 / 6 in whole pixels is 213, so 212 counts and 213 does
// not. In height a tap must be above the middle, so 361 counts and 360 does not. Five taps are
// enough, four are not.
INSTANTIATE_TEST_SUITE_P(
    Taps, HiddenBonus,
    ::testing::Values(TapCase{"FiveTapsUpperLeft", 100.0f, 600.0f, 5, 90}, TapCase{"MoreTapsUpperLeft", 212.0f, 361.0f, 7, 90},
                      TapCase{"FourTaps", 100.0f, 600.0f, 4, 0}, TapCase{"LowerLeft", 100.0f, 360.0f, 5, 0},
                      TapCase{"RightOfTheSixth", 213.0f, 600.0f, 5, 0}),
    [](const ::testing::TestParamInfo<TapCase>& i) { return std::string(i.param.name); });

struct ScaleCase {
    const char* name;
    float frame;  // seconds, the frame measured after half a second
    // In tenths of the native size: 5 is half, 7 is seventy percent.
    int scale;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class FrameRateTest : public SceneDriver, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(FrameRateTest, MeasuresOneFrameAtNativeSizeAndStoresTheScale) {
    store().set_int(vocab::key::rezx, 1920);
    store().set_int(vocab::key::rezy, 1080);
    engine.screen().width = 640;  // whatever the window rendered at before
    engine.screen().height = 360;
    start(vocab::scene::rez_provera);
    // 0.125 has an exact binary form, so the four frames below add up to exactly 0.5 with no
    // rounding. That makes it possible to test that the wait has to be exceeded and not just
    // reached.
    step(0.125f);  // the test starts in this frame
    EXPECT_EQ(engine.screen().width, 1920);
    EXPECT_EQ(engine.screen().height, 1080);
    EXPECT_TRUE(texture("background_launch"));
    steps(4, 0.125f);  // exactly half a second later: not yet past it
    EXPECT_EQ(reached(), vocab::scene::rez_provera);
    EXPECT_EQ(store().get_int(vocab::key::rezac), 0);
    // This frame is the first one past the half second, and its own length is what gets measured.
    // 1/27 s gives 27 and scale 5, 1/28 s gives 28 and scale 7.
    step(GetParam().frame);
    EXPECT_EQ(reached(), vocab::scene::jezik);
    EXPECT_EQ(store().get_int(vocab::key::rezolucija), GetParam().scale);
    EXPECT_EQ(store().get_int(vocab::key::rezac), 1);
    EXPECT_EQ(engine.screen().width, 1920);  // the test itself leaves the native size
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest,
                         ::testing::Values(ScaleCase{"TwentySevenIsSlow", 1.0f / 27.0f, 5},
                                           ScaleCase{"TwentyEightIsFast", 1.0f / 28.0f, 7},
                                           ScaleCase{"Sixty", 1.0f / 60.0f, 7}, ScaleCase{"Ten", 0.1f, 5}),
                         [](const ::testing::TestParamInfo<ScaleCase>& i) { return std::string(i.param.name); });

// Shares the fixture without being one of its parameterised tests, so GetParam() must not be
// called here.
TEST_F(FrameRateTest, ATooSmallScaleIsRaisedToThreeTenths) {
    // A scale of 1 would give 100 x 60. The size expected below is three tenths instead.
    engine.register_scene("third", [](Engine& e) { e.create("t").add<resolution1>().aa = 1; });
    store().set_int(vocab::key::rezx, 1000);
    store().set_int(vocab::key::rezy, 601);
    start("third");
    step();
    EXPECT_EQ(engine.screen().width, 300);
    EXPECT_EQ(engine.screen().height, 180);  // 601 * 3 / 10, whole pixels
}

class FixedScale : public SceneDriver {};

TEST_F(FixedScale, RendersAtSeventyPercentAndGoesToTheControls) {
    engine.register_scene("fixed", [](Engine& e) { e.create("r").add<resolution>(); });
    // Seventy percent of these is 896.7 and 504.7, so the expected 896 and 504 show that the
    // fraction is cut. Rounding would give 897 and 505.
    engine.screen().width = 1281;
    engine.screen().height = 721;
    start("fixed");
    step();
    EXPECT_EQ(engine.screen().width, 896);
    EXPECT_EQ(engine.screen().height, 504);
    EXPECT_EQ(reached(), vocab::scene::kontrole);
}

class Overlay : public SceneDriver {
protected:
    void SetUp() override {
        // The builder runs at each start of the scene and adds a new component, so nothing the
        // last visit unlocked is carried over.
        engine.register_scene("overlay", [](Engine& e) { e.create("o").add<fps>().skin = std::make_shared<Skin>(); });
        store().set_int(vocab::key::rezolucija, 7);
        start("overlay");
    }
    // Sends one touch whose tap count is `taps`, not that many fingers.
    void fingers(int taps) {
        step([&](InputState& s) { s.touches.push_back(Touch{0, {600.0f, 300.0f}, {0.0f, 0.0f}, TouchPhase::Began, taps}); });
    }
};

TEST_F(Overlay, StaysHiddenUntilTapsExceedItsThresholdThenShowsRateAndScale) {
    steps(40);
    // Eight taps must leave the overlay hidden and nine must open it, which pins the threshold
    // from both sides.
    fingers(8);
    steps(2);
    EXPECT_EQ(count(GuiKind::Label), 0);
    fingers(9);
    // 40 frames at 1/30 s last about 1.3 s, so the text has time to change from the earlier 60
    // frames per second to 30.
    steps(40, 1.0f / 30.0f);
    const GuiElement* rate = text(GuiKind::Label, "30");
    const GuiElement* scale = text(GuiKind::Label, "7");  // a bare number
    ASSERT_TRUE(rate);
    ASSERT_TRUE(scale);
    EXPECT_EQ(rate->rect, (Rect{32, 360, 426, 426}));
    EXPECT_EQ(scale->rect, (Rect{32, 240, 426, 426}));
    EXPECT_EQ(rate->font_size, 36);
}

TEST_F(Overlay, IsLockedAgainInTheNextVisitOfItsScene) {
    fingers(20);
    steps(2);
    // Makes sure the overlay was really open, since otherwise the check after the restart would
    // prove nothing.
    EXPECT_GT(count(GuiKind::Label), 0);
    start("overlay");
    steps(2);
    EXPECT_EQ(count(GuiKind::Label), 0);
}

}  // namespace
}  // namespace sk::localisation
