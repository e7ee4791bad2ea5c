// The language picker: where it opens, what taps and confirm store and where they lead, and how
// the list scrolls by finger, wheel and scroll bar. Its web requests go nowhere here (the
// engine's default service has no network).
#include <string>

#include "language_driver.h"
#include "localisation/languages.h"

namespace sk::testing {
namespace {

using localisation::kEnglishRow;

class Picker : public ::testing::Test {
protected:
    Engine engine;
    static constexpr float kDt = 1.0f / 60.0f;
    Picker() { content::register_game(engine); }
    Store& store() { return engine.store(); }
    localisation::jezici* picker() {
        Object* o = engine.find("language picker");
        return o ? o->get<localisation::jezici>() : nullptr;
    }
    // Input is written after begin_frame and before the engine's step, so the frame being stepped
    // sees it; what begin_frame leaves in place, such as a held pointer, carries over.
    void step(const std::function<void(InputState&)>& input = {}) {
        engine.input().begin_frame();
        if (input) input(engine.input());
        engine.step(kDt);
    }
    void open() {
        engine.start_scene(std::string(vocab::scene::jezik));
        step();
        ASSERT_NE(picker(), nullptr);
    }
    void click(float x, float y) {
        const float h = float(engine.screen().height);
        step([&](InputState& s) {
            s.pointer = {x, h - y};
            s.pointer_down = s.pointer_up = true;
            s.pointer_held = false;
        });
    }
    // Rows are a tenth of rec.h high and the list starts a quarter of the way down. At 720, row 26
    // is scrolled to 1872 - 72 = 1800, which leaves one row above it, and is clicked at 180 + 1872
    // - 1800 + 24 = 276; row 0 is kept at scroll 0 and clicked at 204.
    void tap_row(int row) {
        localisation::jezici* p = picker();
        p->scrollPosition.y = std::max(0.0f, p->rec.h * float(row) / 10.0f - p->rec.h / 10.0f);
        step();
        // Worked out after the step, from the scroll position as it then stands, so a row near the
        // list's end is still hit if the picker has limited the scroll.
        const float y = p->rec.h * 0.25f + p->rec.h * float(row) / 10.0f - p->scrollPosition.y + p->rec.h / 30.0f;
        click(p->rec.w * 0.4f, y);
    }
    void confirm() {
        const float W = float(engine.screen().width), H = float(engine.screen().height);
        click(W * 2.45f / 3.0f + W / 12.0f, H * 7.5f / 9.0f + H / 14.0f);
    }
    // A confirm may lead to a scene that is not registered; the name asked for is then in
    // missing_scene and counts as the destination.
    std::string reached() const {
        return engine.missing_scene().empty() ? engine.scene_name() : engine.missing_scene();
    }
    const GuiElement* highlight() {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Texture && e.texture && e.texture->name == "language_mark") return &e;
        return nullptr;
    }
};

TEST_F(Picker, FirstVisitOpensOnEnglishAndConfirmGoesToTheControls) {
    open();
    EXPECT_EQ(store().get_int(vocab::key::jezik), kEnglishRow);
    EXPECT_EQ(store().get_int(vocab::key::pocjezik), 1);
    EXPECT_EQ(picker()->a, kEnglishRow);
    EXPECT_EQ(picker()->jezik1, "ENGLISH");
    const GuiElement* mark = highlight();
    ASSERT_NE(mark, nullptr);
    // That is 180 + 1296 = 1476, below the edge of a 720 screen: the mark is recorded where the
    // row lies in the list, in view or not.
    EXPECT_FLOAT_EQ(mark->rect.y, 720 * 0.25f + 72.0f * kEnglishRow);  // row 18, list unscrolled
    confirm();
    EXPECT_EQ(reached(), vocab::scene::kontrole);
    // 1 stands for no change of language; a confirm on another row stores 0.
    EXPECT_EQ(store().get_int(vocab::key::jpromena), 1);
}

struct OpenCase {
    const char* name;
    int jezik;
    int jezikgotov;
    const char* jezik11;
    int row;
    const char* title;
};

class PickerOpens : public Picker, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PickerOpens, OnTheStoredRow) {
    const OpenCase& c = GetParam();
    store().set_int(vocab::key::pocjezik, 1);
    store().set_int(vocab::key::jezik, c.jezik);
    store().set_int(vocab::key::jezikgotov, c.jezikgotov);
    store().set_string(vocab::key::jezik11, c.jezik11);
    open();
    EXPECT_EQ(picker()->a, c.row);
    EXPECT_EQ(picker()->aaa, c.row);
    EXPECT_EQ(picker()->jezik1, c.title);
}

// Rows up to 84 are valid; -1, 85 and 1000000 fall back to English, yet keep the stored title "x".
// An empty title shows as ENGLISH, and with jezikgotov at 0 neither the stored row nor the stored
// title is used.
INSTANTIATE_TEST_SUITE_P(
    Picker, PickerOpens,
    ::testing::Values(OpenCase{"Translated", 26, 1, "Deutsch", 26, "Deutsch"},
                      OpenCase{"NoTitleYet", 26, 1, "", 26, "ENGLISH"},
                      OpenCase{"NoRunEver", 26, 0, "Deutsch", kEnglishRow, "ENGLISH"},
                      OpenCase{"LastRow", 84, 1, "isiZulu", 84, "isiZulu"},
                      OpenCase{"BelowTheTable", -1, 1, "x", kEnglishRow, "x"},
                      OpenCase{"PastTheTable", 85, 1, "x", kEnglishRow, "x"},
                      OpenCase{"FarPastTheTable", 1000000, 1, "x", kEnglishRow, "x"}),
    [](const ::testing::TestParamInfo<OpenCase>& i) { return std::string(i.param.name); });

TEST_F(Picker, TapsStoreTheRowAndConfirmFollowsTheChange) {
    open();
    tap_row(26);
    EXPECT_EQ(picker()->a, 26);
    EXPECT_EQ(picker()->b, 1);
    EXPECT_EQ(picker()->jezik1, "German");
    EXPECT_EQ(store().get_int(vocab::key::jezik), 26);
    EXPECT_EQ(store().get_string(vocab::key::jez), "de");
    EXPECT_EQ(store().get_int(vocab::key::aba), 26);
    EXPECT_EQ(picker()->trans->jez, "de");
    tap_row(0);
    EXPECT_EQ(store().get_int(vocab::key::aba), 0) << "row 0 is stored as it is";
    EXPECT_EQ(store().get_string(vocab::key::jez), "af");
    EXPECT_EQ(picker()->b, 2);
    confirm();
    EXPECT_EQ(reached(), vocab::scene::kon1);
    EXPECT_EQ(store().get_int(vocab::key::jpromena), 0);
}

// What decides is the row at confirm against the row at opening, not whether anything was tapped:
// after two taps it still leads to the controls.
TEST_F(Picker, TappingBackToTheStartingRowIsNoChange) {
    open();
    tap_row(26);
    tap_row(kEnglishRow);
    confirm();
    EXPECT_EQ(reached(), vocab::scene::kontrole);
    EXPECT_EQ(store().get_int(vocab::key::jpromena), 1);
    EXPECT_EQ(store().get_int(vocab::key::jezik), kEnglishRow);
    EXPECT_EQ(store().get_string(vocab::key::jez), "EN");
    EXPECT_EQ(store().get_int(vocab::key::aba), kEnglishRow);
}

TEST_F(Picker, FingerDragScrollsWithinTheListAndARestingFingerHoldsIt) {
    open();
    localisation::jezici& p = *picker();
    engine.input().platform = PlatformKind::Android;
    // Puts one finger on the screen and checks after each frame that both offsets stay between 0
    // and duz, so an overshoot in the middle of a drag fails as well.
    auto finger = [&](TouchPhase phase, float dy) {
        step([&](InputState& s) {
            s.touches.clear();
            Touch t;
            t.position = {640, 300};
            t.delta = {0, dy};
            t.phase = phase;
            s.touches.push_back(t);
        });
        EXPECT_GE(p.ypoz, 0.0f);
        EXPECT_LE(p.ypoz, p.duz);
        EXPECT_GE(p.ypoz1, 0.0f);
        EXPECT_LE(p.ypoz1, p.duz);
    };
    finger(TouchPhase::Began, 0);
    for (int i = 0; i < 200; ++i) finger(TouchPhase::Moved, 400.0f);  // far past the end
    EXPECT_FLOAT_EQ(p.ypoz, p.duz);
    EXPECT_GT(p.ypoz1, 0.0f);
    // The view stops at the list's end, a view's height before the offsets' limit.
    EXPECT_EQ(p.scrollPosition.y, std::min(p.ypoz1, p.duz - 720.0f / 1.5f));
    // ypoz1 trails ypoz, so it may still be short of the end here; a resting finger has to freeze
    // it at this very value.
    const float held = p.ypoz1;
    finger(TouchPhase::Stationary, 0);
    for (int i = 0; i < 30; ++i) finger(TouchPhase::Stationary, 0);
    EXPECT_EQ(p.stop, 1);
    EXPECT_EQ(p.ypoz1, held);
    for (int i = 0; i < 200; ++i) finger(TouchPhase::Moved, -400.0f);  // and back past the start
    // Moved with no distance, as a Stationary finger would hold ypoz1 still; 600 frames, ten
    // seconds, let it settle towards ypoz.
    for (int i = 0; i < 600; ++i) finger(TouchPhase::Moved, 0.0f);
    EXPECT_FLOAT_EQ(p.ypoz, 0.0f);
    EXPECT_NEAR(p.ypoz1, 0.0f, 1.0f);
}

TEST_F(Picker, WheelAndScrollBarMoveTheListOnTheDesktop) {
    open();
    localisation::jezici& p = *picker();
    const float H = 720.0f;
    const float view_h = H / 1.5f, max_scroll = p.duz - view_h;
    // Two notches down over the list: two fifths of the view.
    step([&](InputState& s) {
        s.pointer = {640, 400};
        s.axes[kMouseWheelAxis] = -0.2f;
    });
    step();
    EXPECT_FLOAT_EQ(p.scrollPosition.y, 0.4f * view_h);
    // The wheel beside the list does nothing.
    step([&](InputState& s) {
        s.pointer = {100, 400};
        s.axes[kMouseWheelAxis] = -0.2f;
    });
    step();
    EXPECT_FLOAT_EQ(p.scrollPosition.y, 0.4f * view_h);
    // Press on the bar and drag to its bottom: the list's end; no row is tapped on the way.
    const float bar_x = 0.75f * 1280 - float(720 / 42) / 2.0f;
    const int taps = p.b;
    // The bar's right edge is at x = 960 and 720 / 42 is 17 in integer division, so bar_x = 951.5
    // is its middle. The press is 200 from the top and the drag goes to 700, past the list's
    // bottom at 180 + 480 = 660, so the scroll has to stop at its limit.
    step([&](InputState& s) {
        s.pointer = {bar_x, H - 200};
        s.pointer_down = s.pointer_held = true;
    });
    step([&](InputState& s) { s.pointer = {bar_x, H - 700}; });
    step([&](InputState& s) {
        s.pointer_up = true;
        s.pointer_held = false;
    });
    EXPECT_FLOAT_EQ(p.scrollPosition.y, max_scroll);
    EXPECT_EQ(p.b, taps);
}

}  // namespace
}  // namespace sk::testing
