// The GUI layer's focus on a recorder pass, no engine: hidden until a direction, the nearest
// control in the direction, A/Enter pressing once, the pointer hiding it, redraws and vanished
// buttons, a panel on top, covered and unfocusable buttons, a list scrolled by the focus, a
// slider taking left and right, a new screen and a first choice that comes live late.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/gui.h"
#include "platform/input/input_state.h"

namespace sk {
namespace {

constexpr int kW = 1280, kH = 720;

class Focus : public ::testing::Test {
protected:
    Gui gui;
    InputState in;
    std::vector<std::string> pressed;

    // One pass: `draw` draws; the input is cleared of what lasts one frame afterwards.
    void pass(const std::function<void()>& draw) {
        pressed.clear();
        gui.begin_pass(in, kW, kH);
        draw();
        gui.end_pass();
        in.begin_frame();
    }
    void button(const Rect& r, const std::string& name) {
        if (gui.button(r, name)) pressed.push_back(name);
    }
    // A key by name; "nav down" is a controller's step (InputState::nav) instead.
    void key(const std::string& k) {
        if (k == "nav down") in.nav = {0, 1};
        else in.keys_down.insert(k);
    }
    const GuiElement* ring() const {
        for (const GuiElement& e : gui.elements())
            if (e.kind == GuiKind::Focus) return &e;
        return nullptr;
    }
    const GuiElement* focused() const {
        for (const GuiElement& e : gui.elements())
            if (e.kind == GuiKind::Button && e.focused) return &e;
        return nullptr;
    }
    // The focused button's name after a direction key, two passes later (the ring moves at the
    // end of the first; the buttons show it in the second).
    std::string after(const std::string& k, const std::function<void()>& draw) {
        key(k);
        pass(draw);
        pass(draw);
        const GuiElement* f = focused();
        return f ? f->text : std::string("(none)");
    }
};

// A 3 x 3 grid of 100 x 60 buttons named by row and column, "11" in the screen's middle; and
// "far" below the grid's right column but well off to the side.
void grid(Focus& t, std::function<void(const Rect&, const std::string&)> b) {
    (void)t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            b(Rect{float(kW / 2 - 170 + 120 * c), float(kH / 2 - 120 + 80 * r), 100, 60},
              std::to_string(r) + std::to_string(c));
    b(Rect{float(kW - 120), float(kH - 80), 100, 60}, "far");
}

TEST_F(Focus, HiddenUntilADirectionThenOnTheMiddleButtonWithoutMoving) {
    auto draw = [&] { grid(*this, [&](const Rect& r, const std::string& n) { button(r, n); }); };
    pass(draw);
    key("return");
    pass(draw);
    EXPECT_EQ(ring(), nullptr) << "Enter alone showed the focus";
    EXPECT_TRUE(pressed.empty());
    EXPECT_EQ(after("down", draw), "11");
    ASSERT_NE(ring(), nullptr);
    EXPECT_TRUE(pressed.empty());
    // The ring stands a little outside the button.
    EXPECT_LT(ring()->rect.x, focused()->rect.x);
    EXPECT_GT(ring()->rect.w, focused()->rect.w);
}

struct Move {
    const char* name;
    const char* from_keys;  // directions to get there from "11", one letter each: u d l r
    const char* key;
    const char* expect;
};

class FocusMoves : public Focus, public ::testing::WithParamInterface<Move> {};

TEST_P(FocusMoves, ToTheNearestButtonInTheDirection) {
    const Move& m = GetParam();
    auto draw = [&] { grid(*this, [&](const Rect& r, const std::string& n) { button(r, n); }); };
    pass(draw);
    after("down", draw);  // shows it on "11"
    const char* names[] = {"up", "down", "left", "right"};
    for (const char* k = m.from_keys; *k; ++k) after(names[std::string("udlr").find(*k)], draw);
    EXPECT_EQ(after(m.key, draw), m.expect);
}

INSTANTIATE_TEST_SUITE_P(Grid, FocusMoves,
                         ::testing::Values(Move{"Up", "", "up", "01"}, Move{"Down", "", "down", "21"},
                                           Move{"Left", "", "left", "10"}, Move{"Right", "", "right", "12"},
                                           // Straight below wins over the nearer one off the column.
                                           Move{"DownFromTheCorner", "r", "down", "22"},
                                           // Past the last row: the button off to the side below.
                                           Move{"DownPastTheGrid", "rd", "down", "far"},
                                           // Nothing further: the focus stays.
                                           Move{"NothingLeftOfTheEdge", "l", "left", "10"},
                                           Move{"NothingAboveTheTop", "u", "up", "01"},
                                           // The d-pad and stick (InputState::nav) move it as the keys do.
                                           Move{"NavStepDown", "", "nav down", "21"}),
                         [](const ::testing::TestParamInfo<Move>& i) { return i.param.name; });

TEST_F(Focus, ConfirmPressesTheFocusedButtonOnceWithEnterOrTheControllersA) {
    const Rect r{600, 330, 100, 60};
    auto draw = [&] {
        button(r, "first");
        button(r, "twin");  // drawn over the same place
    };
    pass(draw);
    after("down", draw);
    key("return");
    pass(draw);
    EXPECT_EQ(pressed, std::vector<std::string>{"first"});
    pass(draw);
    EXPECT_TRUE(pressed.empty()) << "a press lasts one frame";
    key("pad a");
    pass(draw);
    EXPECT_EQ(pressed, std::vector<std::string>{"first"});
    key("keypad enter");
    pass(draw);
    EXPECT_EQ(pressed, std::vector<std::string>{"first"});
}

TEST_F(Focus, AnyControllerButtonShowsItWithoutPressing) {
    auto draw = [&] { grid(*this, [&](const Rect& r, const std::string& n) { button(r, n); }); };
    pass(draw);
    key("pad a");
    pass(draw);
    pass(draw);
    EXPECT_TRUE(pressed.empty()) << "the A that showed the focus also pressed";
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->text, "11");
    key("pad a");
    pass(draw);
    EXPECT_EQ(pressed, std::vector<std::string>{"11"});
}

TEST_F(Focus, ThePointerHidesItAndADirectionShowsItAgainWhereItWas) {
    auto draw = [&] { grid(*this, [&](const Rect& r, const std::string& n) { button(r, n); }); };
    pass(draw);
    after("down", draw);
    after("right", draw);  // on "12"
    in.pointer = {100, 100};
    pass(draw);
    EXPECT_EQ(ring(), nullptr);
    key("return");
    pass(draw);
    EXPECT_TRUE(pressed.empty()) << "Enter pressed a hidden focus";
    EXPECT_EQ(after("up", draw), "12") << "the first direction after the mouse only shows the focus";
    // A touch beginning hides it too.
    in.touches.push_back(Touch{0, {50, 50}, {0, 0}, TouchPhase::Began, 1});
    pass(draw);
    EXPECT_EQ(ring(), nullptr);
}

TEST_F(Focus, SurvivesRedrawsAndGoesToTheNearestButtonWhenItsOwnGoes) {
    bool with_middle = true;
    auto draw = [&] {
        grid(*this, [&](const Rect& r, const std::string& n) {
            if (n != "11" || with_middle) button(r, n);
        });
    };
    pass(draw);
    after("down", draw);
    for (int i = 0; i < 5; ++i) pass(draw);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->text, "11");
    with_middle = false;
    pass(draw);
    pass(draw);
    ASSERT_NE(focused(), nullptr);
    // The nearest of the four around the middle one: the one above or below (80 px) before
    // those left or right (120 px).
    EXPECT_TRUE(focused()->text == "01" || focused()->text == "21") << focused()->text;
}

TEST_F(Focus, APanelOnTopTakesItAndBlockedOrUnfocusableButtonsNever) {
    bool panel = false;
    auto draw = [&] {
        gui.focusable = false;
        button({100, 600, 100, 60}, "hud");
        gui.focusable = true;
        gui.blocked = panel;
        button({600, 330, 100, 60}, "screen");
        if (panel) {
            gui.begin_on_top();
            gui.blocked = false;
            button({300, 200, 100, 60}, "resume");
            button({500, 200, 100, 60}, "leave");
            gui.blocked = true;
            gui.end_on_top();
        }
    };
    pass(draw);
    EXPECT_EQ(after("left", draw), "screen") << "the unfocusable one took the focus";
    EXPECT_EQ(after("left", draw), "screen");
    panel = true;
    pass(draw);
    pass(draw);
    ASSERT_NE(focused(), nullptr);
    EXPECT_TRUE(focused()->text == "resume" || focused()->text == "leave");
    EXPECT_EQ(after("right", draw), "leave");
    EXPECT_EQ(after("down", draw), "leave") << "the focus left the panel for a button under it";
    key("return");
    pass(draw);
    EXPECT_EQ(pressed, std::vector<std::string>{"leave"});
}

TEST_F(Focus, AButtonDrawnOverAnothersMiddleHidesItFromTheFocus) {
    bool hint = true;
    auto draw = [&] {
        button({1000, 600, 150, 80}, "next");
        if (hint) button({0, 0, float(kW), float(kH)}, "hint");
    };
    pass(draw);
    EXPECT_EQ(after("right", draw), "hint");
    EXPECT_EQ(after("right", draw), "hint") << "the covered button took the focus";
    key("return");
    pass(draw);
    EXPECT_EQ(pressed, std::vector<std::string>{"hint"});
    hint = false;
    pass(draw);
    pass(draw);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->text, "next");
}

TEST_F(Focus, MovingItDownAListScrollsTheListAndLeavesItPastTheLastRow) {
    glm::vec2 scroll(0.0f);
    bool followed = false;
    const Rect view{400, 100, 400, 300};  // five rows of 60 show
    auto draw = [&] {
        scroll = gui.begin_scroll_view(view, scroll, Rect{0, 0, 380, 20 * 60});
        followed = followed || gui.focus_scrolled();
        for (int i = 0; i < 20; ++i) button({0, float(i * 60), 300, 50}, "row " + std::to_string(i));
        gui.end_scroll_view();
        button({900, 600, 150, 80}, "ok");
    };
    pass(draw);
    ASSERT_EQ(after("down", draw), "row 4");  // the one nearest the middle
    for (int i = 5; i <= 12; ++i) ASSERT_EQ(after("down", draw), "row " + std::to_string(i));
    EXPECT_TRUE(followed);
    // Row 12 shows wholly inside the view, at its bottom.
    const GuiElement* f = focused();
    EXPECT_GE(f->rect.y, view.y - 0.5f);
    EXPECT_LE(f->rect.y + f->rect.h, view.y + view.h + 0.5f);
    EXPECT_NEAR(scroll.y, 12 * 60 + 50 - view.h, 0.5f);
    for (int i = 13; i < 20; ++i) after("down", draw);
    EXPECT_EQ(focused()->text, "row 19");
    EXPECT_EQ(after("down", draw), "ok");
    // Back up from "ok": the nearest row in view, and up the list it scrolls back.
    after("up", draw);
    for (int i = 0; i < 25; ++i) after("up", draw);
    EXPECT_EQ(focused()->text, "row 0");
    EXPECT_FLOAT_EQ(scroll.y, 0.0f);
}

TEST_F(Focus, ASliderTakesLeftAndRightAndUpAndDownLeaveIt) {
    int value = 0;
    auto draw = [&] {
        value += gui.adjuster(Rect{400, 300, 480, 100});
        button({590, 500, 100, 60}, "done");
    };
    pass(draw);
    after("up", draw);  // shows it on the slider, nearer the middle
    ASSERT_EQ(focused(), nullptr);
    ASSERT_NE(ring(), nullptr);
    after("right", draw);
    after("right", draw);
    after("left", draw);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(after("down", draw), "done");
    after("right", draw);
    EXPECT_EQ(value, 1) << "a right arrow on the button moved the slider";
}

TEST_F(Focus, ANewScreenShowsItOnItsFirstChoiceEvenWhenThatComesLiveLate) {
    auto first = [&] { button({600, 330, 100, 60}, "old"); };
    pass(first);
    after("down", first);
    gui.reset_focus();  // the scene changes
    int frame = 0;
    auto second = [&] {
        button({600, 330, 100, 60}, "middle");
        if (frame >= 3) {
            gui.prefer_focus();
            button({1100, 600, 150, 80}, "next");
        }
        ++frame;
    };
    pass(second);
    pass(second);
    ASSERT_NE(focused(), nullptr) << "a shown focus does not carry over to the new screen";
    EXPECT_EQ(focused()->text, "middle");
    for (int i = 0; i < 3; ++i) pass(second);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->text, "next");
    // Once the player has moved it, a first choice no longer takes it.
    EXPECT_EQ(after("left", second), "middle");
    for (int i = 0; i < 3; ++i) pass(second);
    EXPECT_EQ(focused()->text, "middle");
}

}  // namespace
}  // namespace sk
