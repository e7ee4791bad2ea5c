// The immediate-mode GUI and its recorder: skins, font sizes, buttons, scroll views, windows.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/gui.h"
#include "platform/input/input_state.h"

namespace sk {
namespace {

constexpr int W = 1280, H = 720;

// The pointer arrives from the bottom-left; GUI rectangles are from the top-left.
InputState at(float gui_x, float gui_y) {
    InputState in;
    in.pointer = {gui_x, float(H) - gui_y};
    return in;
}

struct GuiFixture : ::testing::Test {
    Gui gui;
    Rect button{100, 100, 200, 80};
    bool pass(const InputState& in) {
        gui.begin_pass(in, W, H);
        bool pressed = gui.button(button, "GO");
        gui.end_pass();
        return pressed;
    }
};

TEST_F(GuiFixture, ButtonFiresOnReleaseInsideAfterAPressInside) {
    InputState in = at(150, 150);
    EXPECT_FALSE(pass(in));  // hovering only
    EXPECT_TRUE(gui.elements()[0].hovered);
    in.pointer_down = in.pointer_held = true;
    EXPECT_FALSE(pass(in));  // pressed, not released yet
    EXPECT_TRUE(gui.elements()[0].held);
    in.pointer_down = false;
    EXPECT_FALSE(pass(in));
    in.pointer_held = false;
    in.pointer_up = true;
    EXPECT_TRUE(pass(in));
    EXPECT_TRUE(gui.elements()[0].pressed);
    in.pointer_up = false;
    EXPECT_FALSE(pass(in));  // once only
}

TEST_F(GuiFixture, PressAndReleaseInOneFrameCountsAsAClick) {
    InputState in = at(299, 179);  // last pixel inside
    in.pointer_down = in.pointer_up = true;
    EXPECT_TRUE(pass(in));
}

TEST_F(GuiFixture, PressOutsideOrReleaseOutsideDoesNotFire) {
    struct Case { float down_x, down_y, up_x, up_y; };
    const Case cases[] = {
        {50, 50, 150, 150},    // pressed elsewhere, released on the button
        {150, 150, 400, 400},  // pressed on it, dragged off and released
        {300, 180, 300, 180},  // the right and bottom edges are outside
    };
    for (const Case& c : cases) {
        InputState in = at(c.down_x, c.down_y);
        in.pointer_down = in.pointer_held = true;
        pass(in);
        InputState up = at(c.up_x, c.up_y);
        up.pointer_up = true;
        EXPECT_FALSE(pass(up)) << c.down_x << "," << c.down_y;
        pass(InputState{});
    }
}

TEST(GuiSkin, FontSizeSetOnASkinStaysUntilChangedForEveryUser) {
    Gui gui;
    auto skin = std::make_shared<Skin>();
    skin->name = "hud";
    InputState in;
    gui.begin_pass(in, W, H);
    gui.skin = skin;
    skin->label.font_size = H / 20;
    gui.label({0, 0, 100, 20}, "set here");
    gui.end_pass();

    // Next pass: another screen draws with the same skin without touching the size.
    gui.begin_pass(in, W, H);
    gui.skin = skin;
    gui.label({0, 0, 100, 20}, "kept");
    gui.skin = nullptr;
    gui.label({0, 0, 100, 20}, "default skin");
    gui.end_pass();
    ASSERT_EQ(gui.elements().size(), 2u);
    EXPECT_EQ(gui.elements()[0].font_size, 36);
    EXPECT_EQ(gui.elements()[0].skin, "hud");
    EXPECT_EQ(gui.elements()[1].font_size, H / 40);  // no size set: the default
    EXPECT_EQ(gui.elements()[1].skin, "default");
    EXPECT_EQ(skin->button.font_size, 0);  // label and button sizes are separate
}

TEST(GuiScroll, TouchDragScrollsClampedAndSuppressesPresses) {
    Gui gui;
    Rect view_port{0, 100, 400, 300};
    Rect contents{0, 0, 400, 1000};
    glm::vec2 scroll(0.0f);
    bool pressed = false;
    auto pass = [&](const InputState& in) {
        gui.begin_pass(in, W, H);
        scroll = gui.begin_scroll_view(view_port, scroll, contents);
        pressed |= gui.button({0, 0, 400, 100}, "row 0");
        gui.end_scroll_view();
        gui.end_pass();
    };
    InputState in = at(200, 150);
    in.pointer_down = in.pointer_held = true;
    pass(in);
    // The finger moves up by 120 px: the contents follow it.
    InputState move = at(200, 30);
    move.pointer_held = true;
    pass(move);
    EXPECT_FLOAT_EQ(scroll.y, 120.0f);
    // The row was drawn shifted by the scroll, inside the view's clip (less its scroll bar).
    const GuiElement& row = *std::find_if(gui.elements().begin(), gui.elements().end(),
                                          [](const GuiElement& e) { return e.kind == GuiKind::Button; });
    EXPECT_FLOAT_EQ(row.rect.y, 100.0f - 120.0f);
    const float bar = std::max(8.0f, float(H) / 60.0f);
    EXPECT_EQ(row.clip, (Rect{view_port.x, view_port.y, view_port.w - bar, view_port.h}));
    InputState up = at(200, 30);
    up.pointer_up = true;
    pass(up);
    EXPECT_FALSE(pressed);  // a drag is not a press

    // Far beyond the end clamps to the last page.
    InputState d2 = at(200, 390);
    d2.pointer_down = d2.pointer_held = true;
    pass(d2);
    for (float y = 390; y > -5000; y -= 500) {
        InputState m = at(200, y);
        m.pointer_held = true;
        pass(m);
    }
    EXPECT_FLOAT_EQ(scroll.y, 700.0f);
}

TEST(GuiWindow, ContentsAreOffsetToTheWindowAndPressable) {
    Gui gui;
    InputState in = at(520, 330);  // window at (500,300) + button at (10,20)
    in.pointer_down = in.pointer_up = true;
    bool pressed = false;
    gui.begin_pass(in, W, H);
    gui.window(3, {500, 300, 300, 200}, [&](int) { pressed = gui.button({10, 20, 50, 30}, "ok"); }, "title");
    gui.end_pass();
    ASSERT_EQ(gui.elements().size(), 2u);
    EXPECT_EQ(gui.elements()[0].kind, GuiKind::Window);
    EXPECT_EQ(gui.elements()[0].text, "title");
    EXPECT_EQ(gui.elements()[1].rect, (Rect{510, 320, 50, 30}));
    EXPECT_TRUE(pressed);
}

TEST(GuiTexture, ScaleModesKeepTheAspect) {
    Gui gui;
    auto tex = make_texture("wide", Image(200, 100));
    gui.begin_pass(InputState{}, W, H);
    gui.draw_texture({0, 0, 100, 100}, tex, ScaleMode::ScaleToFit);
    gui.draw_texture({0, 0, 100, 100}, tex, ScaleMode::ScaleAndCrop);
    gui.color = glm::vec4(1, 0, 0, 0.5f);
    gui.draw_texture({0, 0, 100, 100}, tex);
    gui.end_pass();
    EXPECT_EQ(gui.elements()[0].rect, (Rect{0, 25, 100, 50}));
    EXPECT_FLOAT_EQ(gui.elements()[1].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(gui.elements()[1].uv.z, 0.75f);
    EXPECT_FLOAT_EQ(gui.elements()[2].color.a, 0.5f);
}

}  // namespace
}  // namespace sk
