// The whole game with a game controller only, as the game builds it: every menu screen reached
// and left with the d-pad (or the stick), A and B, from a fresh store through the tutorial and a
// match flown, fired, rolled, boosted and decoyed with the controller, unplugged and plugged in
// again mid-match, paused and left; then the play-mode chooser and the friend screen's digit pad.
#include <gtest/gtest.h>

#include <string>

#include "combat/ispalaphoton.h"
#include "content/scenes/game_scenes.h"
#include "localisation/jezici.h"
#include "match/avionokret.h"
#include "match/target.h"
#include "menus/controles.h"
#include "menus/foton.h"
#include "menus/meniav.h"
#include "pad_driver.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

using test::PadPlayer;
namespace scene = vocab::scene;
namespace key = vocab::key;

constexpr int kW = 1280, kH = 720;

template <class T>
T* find_component(Engine& e) {
    T* found = nullptr;
    e.for_each_object([&](Object& o) {
        if (!found) found = o.get<T>();
    });
    return found;
}

class PadWalk : public ::testing::Test {
protected:
    Engine engine;
    PadPlayer pad{engine};

    void SetUp() override {
        engine.screen().set_resolution(kW, kH, true);
        content::register_game(engine);
    }
    std::string scene() const { return engine.scene_name(); }
    // A on the focused button; the screen it leads to.
    void confirm() { pad.press(PadButton::A); }
    const GuiElement* scroll_view() {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::ScrollBegin) return &e;
        return nullptr;
    }
};

TEST_F(PadWalk, EveryScreenAndAMatchWithTheControllerAlone) {
    engine.start_scene(std::string(scene::launch));
    pad.plug();
    // The launch scene and the frame-rate test go on by themselves; nobody sees a focus there.
    ASSERT_TRUE(pad.until_scene(scene::jezik, 60 * 20));
    pad.frames(2);
    EXPECT_EQ(pad.ring(), nullptr) << "the focus shows before any direction was used";

    // ---- language picker: the focus starts on the language in use, moving it scrolls the list.
    pad.press(PadButton::DpadDown);  // shows the focus
    ASSERT_NE(pad.ring(), nullptr);
    const Rect english = pad.focused()->rect;
    const float scroll0 = scroll_view()->uv.y;
    for (int i = 0; i < 12; ++i) pad.press(PadButton::DpadDown);
    const float scroll1 = scroll_view()->uv.y;
    EXPECT_GT(scroll1, scroll0) << "twelve rows down, the list did not scroll";
    // The focused row is inside the list's view.
    const GuiElement* row = pad.focused();
    ASSERT_NE(row, nullptr);
    EXPECT_GE(row->rect.y, row->clip.y - 1.0f);
    EXPECT_LE(row->rect.y + row->rect.h, row->clip.y + row->clip.h + 1.0f);
    for (int i = 0; i < 12; ++i) pad.press(PadButton::DpadUp);
    EXPECT_EQ(pad.focused()->rect, english);
    EXPECT_FLOAT_EQ(scroll_view()->uv.y, scroll0);
    // Right, to the confirm button (the next screen's corner); A there.
    pad.press(PadButton::DpadRight);
    confirm();
    ASSERT_EQ(scene(), scene::kontrole);

    // ---- controls screen, sensitivity page: the slider takes the focus; right makes it faster.
    pad.frames(2);
    ASSERT_NE(pad.ring(), nullptr) << "a new screen keeps the shown focus";
    auto* controls = find_component<menus::controles>(engine);
    ASSERT_NE(controls, nullptr);
    ASSERT_EQ(controls->a, 1);
    // The slider is the focus that has no button: walk until the ring is on no button.
    for (int i = 0; i < 6 && pad.focused(); ++i) pad.press(PadButton::DpadUp);
    ASSERT_EQ(pad.focused(), nullptr) << "the slider never took the focus";
    const float before = engine.store().get_float(key::sensitiv);
    pad.press(PadButton::DpadRight);
    pad.press(PadButton::DpadRight);
    pad.frames(2);
    EXPECT_NEAR(engine.store().get_float(key::sensitiv), std::max(before, 1.0f) + 0.2f, 0.02f);
    pad.press(PadButton::DpadLeft);
    pad.frames(2);
    EXPECT_NEAR(engine.store().get_float(key::sensitiv), std::max(before, 1.0f) + 0.1f, 0.02f);
    // Down to the done button (the one at the lower right), A: the main page.
    ASSERT_TRUE(pad.focus([&](const GuiElement& e) { return e.rect.x > kW / 2 && e.rect.y > kH * 0.85f; }));
    confirm();
    EXPECT_EQ(controls->a, 0);
    // The music switch answers A as well.
    ASSERT_TRUE(pad.focus_text("MUSIC ON"));
    confirm();
    EXPECT_EQ(engine.store().get_int(key::music), 1);
    ASSERT_TRUE(pad.focus_text("MUSIC OFF"));
    confirm();
    EXPECT_EQ(engine.store().get_int(key::music), 0);
    // B goes back to the language picker, and its confirm button comes here again.
    pad.press(PadButton::B);
    ASSERT_TRUE(pad.until_scene(scene::jezik, 5));
    ASSERT_TRUE(pad.focus([&](const GuiElement& e) { return e.rect.x > kW * 0.75f; }));
    confirm();
    ASSERT_EQ(scene(), scene::kontrole);
    ASSERT_TRUE(pad.focus([&](const GuiElement& e) { return e.rect.x > kW / 2 && e.rect.y > kH * 0.85f; }));
    confirm();  // done
    // The next button, at the lower right of the main page.
    ASSERT_TRUE(pad.focus([&](const GuiElement& e) { return e.text.empty() && e.rect.x > kW * 0.75f; }));
    confirm();
    ASSERT_EQ(scene(), scene::ranks);

    // ---- rank screen: the captain's hint covers it until A dismisses it; then the next button.
    pad.frames(20);
    confirm();
    pad.frames(2);
    const GuiElement* f = pad.focused();
    ASSERT_NE(f, nullptr);
    EXPECT_GT(f->rect.x, kW * 0.75f) << "after the hint the focus is not on the next button";
    confirm();
    ASSERT_EQ(scene(), scene::nebodrom);

    // ---- hangar: B back to the rank screen, A forward twice to the map screen.
    pad.frames(20);
    pad.press(PadButton::B);
    ASSERT_TRUE(pad.until_scene(scene::ranks, 5));
    pad.frames(20);
    confirm();  // the hint again
    pad.frames(2);
    confirm();
    ASSERT_TRUE(pad.until_scene(scene::nebodrom, 5));
    pad.frames(20);
    // The arrows choose a plane: right to the next plane's arrow and A.
    auto* hangar = find_component<menus::meniav>(engine);
    ASSERT_NE(hangar, nullptr);
    const int plane = hangar->a;
    ASSERT_TRUE(pad.focus([&](const GuiElement& e) { return e.rect.y > kH * 0.4f && e.rect.y < kH * 0.6f &&
                                                            e.rect.x > kW / 2; }));
    confirm();
    pad.frames(2);
    EXPECT_EQ(hangar->a, plane + 1);
    ASSERT_TRUE(pad.focus([&](const GuiElement& e) { return e.rect.y > kH * 0.4f && e.rect.y < kH * 0.6f &&
                                                            e.rect.x < kW / 2; }));
    confirm();
    pad.frames(2);
    EXPECT_EQ(hangar->a, plane);
    ASSERT_TRUE(pad.focus([&](const GuiElement& e) { return e.rect.x > kW * 0.8f && e.rect.y > kH * 0.8f; }));
    confirm();
    ASSERT_EQ(scene(), scene::mapa);

    // ---- map screen: the play button is the first choice once it is live.
    pad.frames(60);
    f = pad.focused();
    ASSERT_NE(f, nullptr);
    EXPECT_GT(f->rect.x, kW * 0.8f);
    EXPECT_GT(f->rect.y, kH * 0.8f);
    confirm();
    ASSERT_EQ(scene(), scene::tutorial);

    // ---- tutorial: A goes on after each explanation and fires at the one about firing.
    for (int i = 0; i < 60 * 60 && scene() == scene::tutorial; ++i) {
        if (i % 30 == 0) confirm();
        else pad.frame();
    }
    ASSERT_EQ(scene(), scene::igra);
    EXPECT_EQ(engine.store().get_int(key::tutorial), 1);
}

TEST_F(PadWalk, AMatchFlownFiredAndLeftWithTheController) {
    engine.store().set_int(key::tutorial, 1);
    engine.store().set_int(key::solo, 1);
    engine.start_scene(std::string(scene::igra));
    pad.plug();
    pad.frames(90);
    Object* plane = engine.find_first(vocab::tag::player);
    ASSERT_NE(plane, nullptr);
    auto* fly = plane->get<match::avionokret>();
    auto* guns = plane->get<combat::ispalaphoton>();
    auto* rules = plane->get<match::target>();
    ASSERT_TRUE(fly && guns && rules);
    EXPECT_EQ(pad.ring(), nullptr);

    // The stick steers as the mouse does: held right, the heading target turns right.
    const float heading = fly->yy1;
    pad.stick(PadAxis::LeftX, 1.0f);
    pad.frames(30);
    EXPECT_GT(fly->yy1, heading + 20.0f);
    pad.stick(PadAxis::LeftX, 0.0f);
    // ... and held up, the nose target rises as with the mouse moved up.
    const float pitch = fly->xx1;
    pad.stick(PadAxis::LeftY, -1.0f);
    pad.frames(10);
    EXPECT_GT(fly->xx1, pitch);
    pad.stick(PadAxis::LeftY, 0.0f);
    // The flight's buttons take no focus from the stick.
    EXPECT_EQ(pad.ring(), nullptr);

    // A and the right trigger fire.
    const int fired = guns->a;
    pad.press(PadButton::A);
    EXPECT_EQ(guns->a, fired + 1);
    pad.stick(PadAxis::RightTrigger, 1.0f);
    pad.stick(PadAxis::RightTrigger, 0.0f);
    EXPECT_EQ(guns->a, fired + 2);
    // X rolls, Y boosts, the left trigger drops a decoy.
    pad.press(PadButton::X);
    EXPECT_EQ(fly->okret, 1);
    pad.press(PadButton::Y);
    EXPECT_EQ(fly->brzi, 1);
    const int decoys = rules->mamacb;
    pad.stick(PadAxis::LeftTrigger, 1.0f);
    pad.stick(PadAxis::LeftTrigger, 0.0f);
    EXPECT_EQ(rules->mamacb, decoys - 1);

    // Unplugged with the stick held: the plane stops turning; another controller plugged in
    // mid-match flies at once.
    pad.stick(PadAxis::LeftX, 1.0f);
    pad.unplug();
    EXPECT_EQ(engine.input().pads, 0);
    float h = fly->yy1;
    pad.frames(10);
    EXPECT_FLOAT_EQ(fly->yy1, h);
    pad.plug_as(7);
    EXPECT_EQ(engine.input().pads, 1);
    pad.stick(PadAxis::LeftX, -1.0f);
    pad.frames(10);
    EXPECT_LT(fly->yy1, h - 5.0f);
    pad.stick(PadAxis::LeftX, 0.0f);

    // B pauses: the panel's RESUME is focused at once; right, LEAVE, A: the rank screen.
    pad.press(PadButton::B);
    pad.frames(1);
    ASSERT_NE(pad.focused(), nullptr);
    EXPECT_EQ(pad.focused()->text, "RESUME");
    confirm();
    EXPECT_EQ(engine.time_scale(), 1.0f);
    pad.press(PadButton::Start);
    pad.frames(1);
    ASSERT_TRUE(pad.focus_text("LEAVE"));
    confirm();
    ASSERT_TRUE(pad.until_scene(scene::ranks, 10));
}

TEST_F(PadWalk, TheChooserAndTheFriendScreensDigitPad) {
    engine.store().set_int(key::tutorial, 1);
    engine.start_scene(std::string(scene::mapa));
    pad.plug();
    pad.frames(60);
    pad.press(PadButton::DpadLeft);  // shows the focus on the play button
    confirm();
    ASSERT_EQ(scene(), scene::room);
    pad.frames(2);
    ASSERT_NE(pad.focused(), nullptr);
    EXPECT_EQ(pad.focused()->text, "PLAY");
    ASSERT_TRUE(pad.focus_text("PLAY WITH FRIEND"));
    confirm();
    auto* f = find_component<menus::foton>(engine);
    ASSERT_NE(f, nullptr);
    pad.frames(2);
    ASSERT_TRUE(pad.focus_text("JOIN"));
    confirm();
    ASSERT_EQ(f->mode, menus::foton::Mode::Join);
    // The digit pad, key by key: 4, 0, 7.
    for (const char* digit : {"4", "0", "7"}) {
        ASSERT_TRUE(pad.focus_text(digit)) << digit;
        confirm();
    }
    EXPECT_EQ(f->code, "407");
    ASSERT_TRUE(pad.focus_text("DEL"));
    confirm();
    EXPECT_EQ(f->code, "40");
    // B returns to choosing, again to the chooser, and once more to the map screen.
    pad.press(PadButton::B);
    EXPECT_EQ(f->mode, menus::foton::Mode::Choose);
    pad.press(PadButton::B);
    EXPECT_EQ(scene(), scene::room);
    ASSERT_TRUE(pad.focus_text("PLAY"));
    pad.press(PadButton::B);
    ASSERT_TRUE(pad.until_scene(scene::mapa, 5));
}

TEST_F(PadWalk, TheRankScreensQuestionsAnswerTheController) {
    // A later visit: no hint (rank 2), the rating prompt due.
    engine.store().set_int(key::rank, 1);
    engine.store().set_int(key::ratee, 9);
    engine.start_scene(std::string(scene::ranks));
    pad.plug();
    pad.frames(20);
    // NO answers the prompt; the next button stays.
    ASSERT_TRUE(pad.focus_text("NO"));
    confirm();
    pad.frames(2);
    bool prompt = false;
    for (const GuiElement& e : engine.gui().elements()) prompt = prompt || e.text == "YES";
    EXPECT_FALSE(prompt);
    // B asks to quit, with CANCEL focused: A there stays, and the next button still leads on.
    pad.press(PadButton::B);
    pad.frames(1);
    ASSERT_NE(pad.focused(), nullptr);
    EXPECT_EQ(pad.focused()->text, "CANCEL");
    confirm();
    pad.frames(2);
    EXPECT_EQ(scene(), scene::ranks);
    EXPECT_FALSE(engine.quit_requested());
    ASSERT_TRUE(pad.focus([&](const GuiElement& e) { return e.rect.x > kW * 0.8f && e.rect.y > kH * 0.8f; }));
    confirm();
    EXPECT_EQ(scene(), scene::nebodrom);
}

TEST_F(PadWalk, TheFriendScreensHostAndQuickMatchAreLeftWithTheController) {
    engine.store().set_int(key::tutorial, 1);
    engine.start_scene(std::string(scene::room));
    pad.plug();
    pad.frames(2);
    ASSERT_TRUE(pad.focus_text("PLAY WITH FRIEND"));
    confirm();
    auto* f = find_component<menus::foton>(engine);
    ASSERT_NE(f, nullptr);
    for (const char* choice : {"HOST", "QUICK MATCH"}) {
        ASSERT_TRUE(pad.focus_text(choice)) << choice;
        confirm();
        EXPECT_NE(f->mode, menus::foton::Mode::Choose) << choice;
        ASSERT_TRUE(pad.focus_text("CANCEL")) << choice;
        confirm();
        pad.frames(2);
        EXPECT_EQ(f->mode, menus::foton::Mode::Choose) << choice;
    }
    ASSERT_TRUE(pad.focus_text("BACK"));
    confirm();
    EXPECT_EQ(scene(), scene::room);
}

// The keyboard alone: arrows, Enter and Escape, from the language picker to the hangar and back.
TEST_F(PadWalk, TheKeyboardsArrowsEnterAndEscapeDoTheSame) {
    auto key = [&](const char* k) {
        InputState& in = engine.real_input();
        in.begin_frame();
        in.keys_down.insert(k);
        in.keys_held.insert(k);
        engine.step(test::kDt);
        in.begin_frame();
        in.keys_held.erase(k);
        engine.step(test::kDt);
    };
    auto focused_rect = [&]() -> Rect {
        const GuiElement* f = pad.focused();
        return f ? f->rect : Rect{};
    };
    engine.start_scene(std::string(scene::jezik));
    pad.frames(2);
    key("down");  // shows the focus on the language in use
    ASSERT_NE(pad.focused(), nullptr);
    key("right");  // the confirm button
    EXPECT_GT(focused_rect().x, kW * 0.75f);
    key("return");
    ASSERT_EQ(scene(), scene::kontrole);
    // The sensitivity page's done button, then the main page's next button, with Enter.
    for (int i = 0; i < 4 && !(focused_rect().x > kW / 2 && focused_rect().y > kH * 0.85f); ++i) key("down");
    key("return");
    for (int i = 0; i < 4 && !(focused_rect().x > kW * 0.75f && focused_rect().y > kH * 0.8f); ++i) key("right");
    key("return");
    ASSERT_EQ(scene(), scene::ranks);
    pad.frames(20);
    key("return");  // the captain's hint
    pad.frames(2);
    key("return");
    ASSERT_EQ(scene(), scene::nebodrom);
    key("escape");
    pad.frames(1);
    EXPECT_EQ(scene(), scene::ranks);
}

// On a phone the language list follows the finger's own scrolling; a controller's focus moving
// down the list scrolls it there too, and the list stays where the focus took it.
TEST_F(PadWalk, OnAPhoneTheLanguageListFollowsTheFocus) {
    engine.real_input().platform = PlatformKind::Android;
    engine.start_scene(std::string(scene::jezik));
    pad.plug();
    pad.frames(2);
    auto* list = find_component<localisation::jezici>(engine);
    ASSERT_NE(list, nullptr);
    pad.press(PadButton::DpadDown);
    const float start = list->scrollPosition.y;
    for (int i = 0; i < 15; ++i) pad.press(PadButton::DpadDown);
    pad.frames(30);
    EXPECT_GT(list->scrollPosition.y, start + 100.0f);
    EXPECT_FLOAT_EQ(list->ypoz1, list->scrollPosition.y);
    const GuiElement* row = pad.focused();
    ASSERT_NE(row, nullptr);
    EXPECT_LE(row->rect.y + row->rect.h, row->clip.y + row->clip.h + 1.0f) << "the focused row scrolled out again";
}

}  // namespace
}  // namespace sk
