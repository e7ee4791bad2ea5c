// The play-mode chooser as the game builds it: "PLAY" stores single play and starts the match;
// "PLAY WITH FRIEND" stores networked play and hands the screen over, and the friend-play
// part's way back (its button or the back key) returns to choosing with single play stored.
#include <gtest/gtest.h>

#include <string>

#include "content/scenes/game_scenes.h"
#include "menus/foton.h"
#include "menus/room.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

class Chooser : public ::testing::Test {
protected:
    Engine engine;

    void SetUp() override {
        engine.screen().set_resolution(kW, kH, true);
        content::register_game(engine);
        // The match itself is another test's business: a stand-in takes its name.
        engine.register_scene(std::string(vocab::scene::igra), [](Engine& e) { e.create("match"); });
        engine.store().set_int(vocab::key::solo, 0);
        engine.start_scene(std::string(vocab::scene::room));
        engine.step(kDt);
    }

    // A tap at the centre of a GUI rectangle (top-left origin), then one more frame.
    void tap(const Rect& r) {
        InputState& in = engine.input();
        in.pointer = {r.x + r.w / 2.0f, float(kH) - (r.y + r.h / 2.0f)};
        in.pointer_down = in.pointer_up = true;
        engine.step(kDt);
        in.pointer_down = in.pointer_up = false;
        engine.step(kDt);
    }
    const GuiElement* element(GuiKind kind, const std::string& text) {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == kind && e.text == text) return &e;
        return nullptr;
    }
    int count(GuiKind kind) {
        int n = 0;
        for (const GuiElement& e : engine.gui().elements()) n += e.kind == kind;
        return n;
    }
    Object* named(const std::string& name) {
        Object* found = nullptr;
        engine.for_each_object([&](Object& o) {
            if (o.name() == name && !found) found = &o;
        });
        return found;
    }
};

TEST_F(Chooser, ShowsItsTwoButtonsOverTheBackground) {
    const GuiElement* play = element(GuiKind::Button, menus::kPlay);
    const GuiElement* with_friend = element(GuiKind::Button, menus::kPlayWithFriend);
    ASSERT_TRUE(play && with_friend);
    EXPECT_EQ(play->rect, menus::room::play_button(kW, kH));
    EXPECT_EQ(play->rect, (Rect{float(kW / 4), float(kH) / 2.5f, float(kW / 2), float(kH / 8)}));
    EXPECT_EQ(with_friend->rect.y, float(kH) / 2.5f + float(kH / 5));
    EXPECT_EQ(play->font_size, kH / 15);
    ASSERT_FALSE(engine.gui().elements().empty());
    const GuiElement& background = engine.gui().elements().front();
    EXPECT_EQ(background.kind, GuiKind::Texture);
    EXPECT_EQ(background.rect, (Rect{0, 0, float(kW), float(kH)}));
    EXPECT_TRUE(named("avion")->active());
}

TEST_F(Chooser, PlayStoresSinglePlayAndStartsTheMatch) {
    tap(menus::room::play_button(kW, kH));
    EXPECT_EQ(engine.scene_name(), vocab::scene::igra);
    EXPECT_EQ(engine.store().get_int(vocab::key::solo), 1);
}

TEST_F(Chooser, PlayWithFriendHandsOverAndItsWayBackReturnsToChoosing) {
    Object* part = named("foton");
    Object* cam = named("friend camera");
    ASSERT_TRUE(part && cam);
    EXPECT_FALSE(part->active());
    EXPECT_FALSE(cam->active());
    engine.store().set_int(vocab::key::solo, 1);

    tap(menus::room::friend_button(kW, kH));
    EXPECT_EQ(engine.scene_name(), vocab::scene::room);
    EXPECT_EQ(engine.store().get_int(vocab::key::solo), 0);
    EXPECT_TRUE(part->active());
    EXPECT_TRUE(cam->active());
    EXPECT_FALSE(named("avion")->active());
    EXPECT_EQ(element(GuiKind::Button, menus::kPlay), nullptr) << "the chooser draws nothing more";
    EXPECT_EQ(element(GuiKind::Button, menus::kPlayWithFriend), nullptr);
    // The friend-play part's own screen: host, join or quick match, and its way back.
    EXPECT_NE(element(GuiKind::Button, "HOST"), nullptr);
    EXPECT_NE(element(GuiKind::Button, "JOIN"), nullptr);

    const GuiElement* back = element(GuiKind::Button, "BACK");
    ASSERT_NE(back, nullptr);
    tap(back->rect);
    EXPECT_EQ(engine.scene_name(), vocab::scene::room);
    EXPECT_EQ(engine.store().get_int(vocab::key::solo), 1);
    EXPECT_NE(element(GuiKind::Button, menus::kPlay), nullptr) << "choosing again";
    EXPECT_FALSE(named("foton")->active());
}

TEST_F(Chooser, TheBackKeyOnTheFriendPanelReturnsToChoosingNotToTheMapScreen) {
    tap(menus::room::friend_button(kW, kH));
    ASSERT_EQ(engine.store().get_int(vocab::key::solo), 0);
    engine.input().keys_down.insert("escape");
    engine.step(kDt);
    engine.input().keys_down.clear();
    engine.step(kDt);
    EXPECT_EQ(engine.scene_name(), vocab::scene::room);
    EXPECT_EQ(engine.store().get_int(vocab::key::solo), 1);
    EXPECT_NE(element(GuiKind::Button, menus::kPlay), nullptr);
    // And from choosing, the key goes back to the map screen.
    engine.input().keys_down.insert("escape");
    engine.step(kDt);
    EXPECT_TRUE(engine.scene_name() == vocab::scene::mapa || engine.missing_scene() == vocab::scene::mapa);
}

}  // namespace
}  // namespace sk
