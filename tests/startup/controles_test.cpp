// The controls screen in its scene on a 1280 x 720 screen: the sensitivity slider dragged by a
// finger (or the mouse) through the camera's ray, its clamp, the preview, the music switch and
// steering choice, the quality rule, the ad initialisation, and the translation backdrop.
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>

#include "menus/controles.h"
#include "platform/ads/ads.h"
#include "platform/core/renderers.h"
#include "platform/web/web.h"
#include "scene_driver.h"

namespace sk::menus {
namespace {

using testing::SceneDriver;

// Rects are measured from the top-left, as tap() expects. A tap lands on the centre, here (422,
// 360), which tap_at() turns into the pointer's bottom-left coordinates.
constexpr Rect kTouchChoice{262, 180, 320, 360};
constexpr Rect kTiltChoice{680, 180, 320, 360};
// kNext and kDone overlap, and each one's centre lies inside the other: kDone's centre (1098.7,
// 672.5) is within kNext's 1045.3 to 1258.3 by 600 to 702. A tap there therefore means whatever
// the page now open has at that spot.
constexpr Rect kNext{1280.0f * 2.45f / 3.0f, 600, 213, 102};
constexpr Rect kMusic{480, 540, 320, 72};
constexpr Rect kDone{1280.0f * 2.2f / 3.0f, 640, 320, 65};

// The slider maps knob x to sensitivity as x / 3 + 1, so this is the value at the right end. The
// left end mirrors it around 1, which gives 2 - kEdgeSensitivity.
constexpr float kEdgeSensitivity = controles::kKnobLimit / 3.0f + 1.0f;

class Controls : public SceneDriver {
protected:
    // Points into the running scene and is null until open() has run. A second open() replaces it.
    controles* screen = nullptr;

    // Runs no step() itself, so a test can still turn the knob or set input before its first
    // frame. A failed ASSERT in here leaves only this helper, not the calling test.
    void open(std::string_view scene = vocab::scene::kontrole) {
        start(scene);
        Object* o = engine.find("controles");
        ASSERT_TRUE(o);
        screen = o->get<controles>();
        ASSERT_TRUE(screen);
    }
    Object& knob() { return *screen->obje; }
    // Where the knob is on the screen, from the bottom-left.
    glm::vec2 knob_on_screen() {
        // The result needs no flip before it goes into InputState::pointer, because both count
        // from the bottom-left. Only tap_at() converts from the top.
        Vec3 p = screen->camera->get<Camera>()->world_to_screen_point(knob().position());
        return {p.x, p.y};
    }
    // A finger that rests on the knob and moves `dx` pixels a frame, following it.
    void drag_knob(float dx, int frames) {
        // The position is read again before each frame, so the finger stays on the knob even after
        // the clamp has stopped it. The movement is carried by the touch's delta, not by the
        // change in position.
        for (int f = 0; f < frames; ++f) {
            const glm::vec2 at = knob_on_screen();
            step([&](InputState& s) {
                s.pointer = at;
                s.touches.push_back(Touch{0, at, {dx, 0.0f}, f == 0 ? TouchPhase::Began : TouchPhase::Moved, 1});
            });
        }
    }
    // The first step draws the slider page, the tap presses its button, and the last step gives
    // the main page a full GUI pass for the look-ups that follow.
    void to_main_page() {
        step();
        tap(kDone);
        step();
        ASSERT_EQ(screen->a, 0);
    }
    // Returns null when neither caption was drawn, so callers assert on it first. The element
    // belongs to the last GUI pass, so fetch it again after every step.
    const GuiElement* music_button() {
        const GuiElement* on = text(GuiKind::Button, "MUSIC ON");
        const GuiElement* off = text(GuiKind::Button, "MUSIC OFF");
        EXPECT_FALSE(on && off) << "both captions drawn in one pass";
        return on ? on : off;
    }
};

// Nothing is stored beforehand, so the first frame has to write the default of 1 itself. With x =
// 0 the mapping gives 0 / 3 + 1 = 1.
TEST_F(Controls, FirstStartOpensOnTheSliderAtItsMiddleThenTheMainPageMarksTouch) {
    open();
    step();
    EXPECT_FLOAT_EQ(screen->sens, 1.0f);
    EXPECT_FLOAT_EQ(knob().position().x, 0.0f);
    EXPECT_FLOAT_EQ(store().get_float(vocab::key::sensitiv), 1.0f);
    ASSERT_TRUE(text(GuiKind::Label, "SLOW"));
    EXPECT_EQ(text(GuiKind::Label, "SLOW")->rect, (Rect{32, 540, 182, 36}));
    ASSERT_TRUE(text(GuiKind::Label, "FAST"));
    EXPECT_EQ(text(GuiKind::Label, "FAST")->rect, (Rect{1067, 540, 182, 36}));
    EXPECT_TRUE(text(GuiKind::Label, "Here you can change the sensitivity of the controls"));
    // Both pages draw the "next" picture, at kDone on the slider page and at kNext on the main
    // page, so its rect tells which page is open.
    EXPECT_EQ(texture("next")->rect, kDone);
    EXPECT_FALSE(texture("background_menu"));
    EXPECT_FALSE(text(GuiKind::Label, "CONTROLES"));

    to_main_page();
    EXPECT_EQ(texture("background_menu")->rect, (Rect{0, 0, 1280, 720}));
    EXPECT_EQ(texture("touch")->rect, kTouchChoice);
    // With no steering stored the mark sits on touch, the choice that is stored as 0.
    ASSERT_TRUE(texture("selection"));
    EXPECT_EQ(texture("selection")->rect, kTouchChoice);
    EXPECT_EQ(texture("next")->rect, kNext);
    ASSERT_TRUE(text(GuiKind::Label, "CONTROLES"));
    EXPECT_EQ(text(GuiKind::Label, "CONTROLES")->rect, (Rect{0, 60, 1280, 102}));
    EXPECT_EQ(text(GuiKind::Label, "CONTROLES")->font_size, 90);
    ASSERT_TRUE(music_button());
    EXPECT_EQ(music_button()->text, "MUSIC ON");
    EXPECT_EQ(music_button()->rect, kMusic);
}

struct StoredCase {
    const char* name;
    float stored;
    float knob;    // after the first frame
    // What the store and the screen's own sens must both hold after the first frame.
    float stored_after;
};
// GoogleTest calls this to print a parameter, so a failure shows the case name instead of the
// struct's raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// Controls already derives from ::testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would add a second Test base.
class StoredSensitivity : public Controls, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSensitivity, PlacesTheKnobAndIsClampedOntoTheSlider) {
    // Stored before open() so that the value is already there when the scene starts.
    store().set_float(vocab::key::sensitiv, GetParam().stored);
    open();
    step();
    EXPECT_NEAR(knob().position().x, GetParam().knob, 1e-5f);
    EXPECT_NEAR(store().get_float(vocab::key::sensitiv), GetParam().stored_after, 1e-5f);
    EXPECT_NEAR(screen->sens, GetParam().stored_after, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredSensitivity,
    ::testing::Values(StoredCase{"BoughtPlaneSix", 1.4f, 1.2f, 1.4f},
                      StoredCase{"AboveTheSlider", 2.0f, controles::kKnobLimit, kEdgeSensitivity},
                      StoredCase{"BelowTheSlider", 0.2f, -controles::kKnobLimit, 2.0f - kEdgeSensitivity},
                      StoredCase{"NeverSetKeepsOne", 0.0f, 0.0f, 1.0f}, StoredCase{"NegativeKeepsOne", -1.0f, 0.0f, 1.0f}),
    [](const ::testing::TestParamInfo<StoredCase>& i) { return std::string(i.param.name); });

TEST_F(Controls, AFingerDragsTheKnobToEachEndWhereItStopsAndTheStoredValueFollows) {
    open();
    step();
    // A short drag that stays inside the limits, so that the store can be checked against the
    // mapping before any clamp takes part.
    drag_knob(12.0f, 3);
    const float moved = knob().position().x;
    EXPECT_GT(moved, 0.05f);  // a drag to the right goes toward "FAST"
    EXPECT_NEAR(store().get_float(vocab::key::sensitiv), moved / 3.0f + 1.0f, 1e-5f);
    // 120 frames of 40 pixels are 4800 pixels, several screen widths, so the knob is pressed
    // against its end for many frames and must not creep past it.
    drag_knob(40.0f, 120);
    EXPECT_FLOAT_EQ(knob().position().x, controles::kKnobLimit);
    EXPECT_FLOAT_EQ(store().get_float(vocab::key::sensitiv), kEdgeSensitivity);
    EXPECT_LE(screen->sens, 1.5f);
    // Twice the frames of the drag before, because the knob now has the whole slider to cross from
    // the right end to the left.
    drag_knob(-40.0f, 240);
    EXPECT_FLOAT_EQ(knob().position().x, -controles::kKnobLimit);
    EXPECT_FLOAT_EQ(store().get_float(vocab::key::sensitiv), 2.0f - kEdgeSensitivity);
    // The knob stays where the slider is: only its x changed.
    EXPECT_FLOAT_EQ(knob().position().y, -0.56f);
}

TEST_F(Controls, AKnobTurnedOffTheWorldAxisIsClampedAlongTheLineItSlidesOn) {
    open();
    // At 150 degrees the x part of the knob's right axis is cos 150, about -0.87, and the rest is
    // depth. A clamp that changed x alone would leave the depth where the drag had carried it.
    knob().set_euler_angles({0.0f, 150.0f, 0.0f});  // its own x axis leans into the depth
    const Vec3 origin = knob().position();
    const Vec3 axis = knob().right();
    step();
    drag_knob(-40.0f, 200);
    const Vec3 p = knob().position();
    // The knob's own axis points toward negative x, so the test accepts either end and compares
    // the size only.
    EXPECT_FLOAT_EQ(std::fabs(p.x), controles::kKnobLimit);
    // For an axis of length 1, the length of this cross product is the distance of the knob from
    // the line through its starting point.
    EXPECT_LT(glm::length(glm::cross(p - origin, axis)), 1e-4f) << "the clamp moved the knob off its line";
}

TEST_F(Controls, ADragThatMissesTheKnobLeavesItButTurnsThePreview) {
    open();
    step();
    for (int f = 0; f < 10; ++f)
        step([&](InputState& s) {
            // Far from the knob, near the top left of the screen, and the same in every frame.
            // Only the delta of 30 and 10 pixels moves anything.
            s.pointer = {200.0f, 650.0f};
            s.touches.push_back(Touch{0, {200.0f, 650.0f}, {30.0f, 10.0f}, TouchPhase::Moved, 1});
        });
    EXPECT_FLOAT_EQ(knob().position().x, 0.0f);
    // Touch steering: the yaw follows the finger's sideways movement, the pitch its vertical one.
    EXPECT_NEAR(screen->yy, 10.0f * 30.0f * 100.0f / 1280.0f, 1e-3f);
    // Expected yaw is 100 degrees for one screen width: 10 frames of 30 pixels give 300 * 100 /
    // 1280 = 23.44. For the pitch only the direction is checked, an upward finger giving a
    // positive xx.
    EXPECT_GT(screen->xx, 0.0f);
    const Vec3 e = screen->oro->local_euler_angles();
    EXPECT_NEAR(e.y, screen->yy, 1e-2f);
}

TEST_F(Controls, TheHeldMouseDragsTheKnobOnADesktop) {
    open();
    step();
    in().pointer_held = true;
    for (int f = 0; f < 5; ++f) {
        // The press in the first frame lands exactly on the knob. From then on the pointer is 20
        // pixels to the right of wherever the knob has got to, so it has to keep following.
        const glm::vec2 at = knob_on_screen() + glm::vec2(20.0f * float(f > 0), 0.0f);
        step([&](InputState& s) {
            s.pointer = at;
            s.pointer_held = true;
            s.pointer_down = f == 0;
        });
    }
    EXPECT_GT(knob().position().x, 0.1f);
}

TEST_F(Controls, TiltAtTheNeutralAttitudeHoldsThePreviewAndTiltingForwardStopsAtTheLimit) {
    store().set_int(vocab::key::okretanje, 1);
    open();
    // Set once and expected to last: step() clears the touches, while the attitude has to hold for
    // all 60 frames. A full second at neutral would show any slow drift of the preview.
    in().acceleration = {0.0f, -controles::kNeutralTilt, -0.76f};
    steps(60);
    EXPECT_NEAR(screen->xx, 0.0f, 1e-4f);
    EXPECT_NEAR(screen->yy, 0.0f, 1e-4f);
    EXPECT_NEAR(screen->xrot, 0.0f, 1e-4f);
    in().acceleration = {0.0f, 0.3f, -0.6f};
    steps(60);
    // The comparison is exact, so the angle has to be held at the limit and not merely come near
    // it.
    EXPECT_FLOAT_EQ(screen->xx, -70.0f);
}

struct MusicCase {
    const char* name;
    // False leaves the key out of the store altogether, and `music` is then ignored.
    bool stored;
    int music;
    const char* caption;
    int after;
    const char* next_caption;
};
void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class MusicSwitch : public Controls, public ::testing::WithParamInterface<MusicCase> {};

TEST_P(MusicSwitch, OnePressSwitchesOnceAndTheCaptionNamesTheState) {
    const MusicCase& c = GetParam();
    if (c.stored) store().set_int(vocab::key::music, c.music);
    open();
    step();
    ASSERT_TRUE(music_button());
    EXPECT_EQ(music_button()->text, c.caption);
    tap(kMusic);
    // Checked right after the tap and again after an idle frame, so a press that is handled twice,
    // which would switch the music back, fails the test.
    EXPECT_EQ(store().get_int(vocab::key::music), c.after);
    step();
    EXPECT_EQ(music_button()->text, c.next_caption);
    EXPECT_EQ(store().get_int(vocab::key::music), c.after);
}

// Only a stored 1 means off. 2, -3 and an absent key all play, and a press then writes 1. From 1 a
// press writes 0.
INSTANTIATE_TEST_SUITE_P(
    States, MusicSwitch,
    ::testing::Values(MusicCase{"FreshStorePlays", false, 0, "MUSIC ON", 1, "MUSIC OFF"},
                      MusicCase{"OffTurnsOn", true, 1, "MUSIC OFF", 0, "MUSIC ON"},
                      MusicCase{"AnyOtherValuePlays", true, 2, "MUSIC ON", 1, "MUSIC OFF"},
                      MusicCase{"NegativePlays", true, -3, "MUSIC ON", 1, "MUSIC OFF"}),
    [](const ::testing::TestParamInfo<MusicCase>& i) { return std::string(i.param.name); });

TEST_F(Controls, SteeringChoiceIsStoredAtThePressAndMarkedAndNextGoesToTheRankScreen) {
    open();
    to_main_page();
    tap(kTiltChoice);
    EXPECT_EQ(store().get_int(vocab::key::okretanje), 1);
    // The choice is in the store within the tap's own frame. The extra step gives the moved mark a
    // fresh GUI pass to be found in.
    step();
    ASSERT_TRUE(texture("selection"));
    EXPECT_EQ(texture("selection")->rect, kTiltChoice);
    tap(kTouchChoice);
    EXPECT_EQ(store().get_int(vocab::key::okretanje), 0);
    EXPECT_EQ(screen->okretanje, 0);
    tap(kNext);
    // reached() also gives the name of a scene that was asked for but is not registered, so the
    // ranks scene need not exist here.
    EXPECT_EQ(reached(), vocab::scene::ranks);
}

TEST_F(Controls, TranslationBackdropIsABlackCoverWithTranslateAndNothingUnderItAnswers) {
    // The scene's translation run waits for its first reply all along (a failed one would leave
    // for the controls screen).
    struct NeverAnswers final : web::WebService {
        // The callback is dropped, so neither a reply nor a failure ever comes back.
        web::WebRequest get(const std::string&, web::WebCallback) override { return {}; }
        void poll() override {}
        std::size_t in_flight() const override { return 0; }
    };
    // Installed before the scene opens, so that the translation run's requests already go to this
    // service.
    engine.set_web(std::make_unique<NeverAnswers>());
    open(vocab::scene::kon1);
    step();
    EXPECT_TRUE(engine.find_first(vocab::tag::prevod)) << "the run translates the catalogue of this scene";
    EXPECT_EQ(screen->crn, 1);
    // texture() returns the first picture of that name, and the check below compares it by address
    // with the last picture drawn. A second cover would therefore fail as well.
    const GuiElement* cover = texture("black_cover");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->rect, (Rect{0, 0, 1280, 720}));
    ASSERT_TRUE(text(GuiKind::Label, "TRANSLATE"));
    EXPECT_EQ(text(GuiKind::Label, "TRANSLATE")->rect, (Rect{426, 360, 426, 720}));
    EXPECT_EQ(count(GuiKind::Button), 0);
    // The cover is the last picture: everything the screen drew lies under it.
    EXPECT_EQ(&*std::find_if(drawn().rbegin(), drawn().rend(),
                             [](const GuiElement& e) { return e.kind == GuiKind::Texture; }),
              cover);
    // Covers the buttons of both pages, so the result does not depend on which page lies under the
    // cover.
    for (const Rect& r : {kNext, kMusic, kTiltChoice, kTouchChoice, kDone}) tap(r);
    steps(2);
    EXPECT_EQ(reached(), vocab::scene::kon1);
    // Looks for the keys themselves, because a written 0 would count as an answer too. Other keys
    // may be stored by the start of the screen.
    for (const StoreEntry& e : store().entries())
        EXPECT_TRUE(e.key != vocab::key::music && e.key != vocab::key::okretanje) << e.key << " was written";
}

struct QualityCase {
    const char* name;
    // The values stored before the start. `ooo` is the mark that the rule has already run.
    int rezolucija, ooo, kvalitet;
    int kvalitet_after, ooo_after;
    int level;  // the renderer's quality level after the start (4 before)
};
void PrintTo(const QualityCase& c, std::ostream* os) { *os << c.name; }

class QualityRule : public Controls, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualityRule, HalfScaleLowersTheQualityOnceOnly) {
    const QualityCase& c = GetParam();
    store().set_int(vocab::key::rezolucija, c.rezolucija);
    store().set_int(vocab::key::ooo, c.ooo);
    store().set_int(vocab::key::kvalitet, c.kvalitet);
    // Starts at 4 so that a level left alone can be told from the 2 that low quality sets.
    engine.screen().quality_level = 4;
    open();
    step();
    EXPECT_EQ(store().get_int(vocab::key::kvalitet), c.kvalitet_after);
    EXPECT_EQ(store().get_int(vocab::key::ooo), c.ooo_after);
    EXPECT_EQ(engine.screen().quality_level, c.level);
}

// Scale 5 with `ooo` at 0 stores low quality, sets `ooo` and drops the level to 2. With `ooo`
// already 1 the same scale changes nothing, so a player's later choice of 0 survives. The last
// case shows that a stored `kvalitet` of 1 lowers the level at scale 7 too.
INSTANTIATE_TEST_SUITE_P(
    Scales, QualityRule,
    ::testing::Values(QualityCase{"HalfScaleFirstStart", 5, 0, 0, 1, 1, 2},
                      QualityCase{"HalfScaleAfterTheRuleRan", 5, 1, 0, 0, 1, 4},
                      QualityCase{"SeventyPercent", 7, 0, 0, 0, 0, 4},
                      QualityCase{"LowQualityKept", 7, 1, 1, 1, 1, 2}),
    [](const ::testing::TestParamInfo<QualityCase>& i) { return std::string(i.param.name); });

TEST_F(Controls, StartingTheScreenInitialisesTheAdProvider) {
    struct Counting final : AdService {
        // The engine takes ownership of the provider, so the count lives in the test and is
        // reached through this pointer.
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        void initialise(std::function<void()> done) override {
            ++*calls;
            // `done` runs at once, inside initialise(), and may be empty.
            if (done) done();
        }
        std::unique_ptr<Interstitial> create_interstitial(const std::string& unit) override {
            return NullAds().create_interstitial(unit);
        }
    };
    int calls = 0;
    engine.set_ads(std::make_unique<Counting>(&calls));
    open();
    steps(3);
    // Three frames but one call: the provider is initialised when the screen starts, not in each
    // frame. Opening a second scene with this screen adds one more.
    EXPECT_EQ(calls, 1);
    open(vocab::scene::kon1);
    step();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace sk::menus
