// The back key and the pause panel on every screen. The screens are stand-ins of the game's
// scene names (their own tests are elsewhere); the back key joins them through the engine's
// scene hook exactly as it joins the real ones. Also the two engine pieces it stands on: scene
// hooks and a held input.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scenes/back_keys.h"
#include "content/scenes/game_scenes.h"
#include "match/match_start.h"
#include "menus/nazad.h"
#include "menus/pauza.h"
#include "platform/audio/audio_device.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

// What the scene's own components see of the input, frame by frame, and a button of its own.
class Probe : public Component {
public:
    bool held = false, key = false;
    std::size_t touches = 0;
    int presses = 0;
    // Copies the input on each update, so a test can read after step() what a scene component was
    // given, as opposed to what engine.real_input() holds.
    void update() override {
        held = input().pointer_held;
        key = input().key("space");
        touches = input().touches.size();
    }
    void on_gui() override {
        // Covers the whole window, so a click at any position counts as soon as it reaches the
        // scene.
        if (gui().button(Rect{0, 0, float(kW), float(kH)}, "anywhere")) ++presses;
    }
};

// ---------------------------------------------------------------- the engine pieces

TEST(SceneHook, RunsAfterEveryBuilderAndItsObjectsWakeWithTheScene) {
    Engine engine;
    std::vector<std::string> seen;
    int woken = 0;
    struct Waker : Component {
        // Filled in through the reference that add() returns; awake() has to run later than that,
        // or it would dereference null.
        int* n = nullptr;
        void awake() override { ++*n; }
    };
    engine.register_scene("a", [&](Engine& e) {
        seen.push_back("build a");
        e.create("scene object");
    });
    engine.register_scene("b", [&](Engine&) { seen.push_back("build b"); });
    engine.add_scene_hook([&](Engine& e) {
        // The count shows what exists when the hook runs: 1 after the builder of "a", and 0 after
        // that of "b", which creates nothing. The 0 also proves that both objects of the first
        // scene are gone.
        seen.push_back("hook " + e.scene_name() + " " + std::to_string(e.object_count()));
        e.create("added").add<Waker>().n = &woken;
    });
    engine.start_scene("a");
    engine.load_scene("b");
    engine.step(kDt);
    EXPECT_EQ(seen, (std::vector<std::string>{"build a", "hook a 1", "build b", "hook b 0"}));
    // One Waker per scene, since the hook adds its object to each of the two.
    EXPECT_EQ(woken, 2);
}

TEST(HeldInput, TheSceneReadsAnIdleInputAndItsButtonsPressNothingUntilReleased) {
    Engine engine;
    Probe* probe = nullptr;
    engine.register_scene("s", [&](Engine& e) { probe = &e.create("probe").add<Probe>(); });
    engine.start_scene("s");
    // Taken before the hold, so the reference stays on the state the window fills, and the test
    // can go on writing to it while the scene sees an idle input.
    InputState& in = engine.input();
    in.pointer = {100, 100};
    in.pointer_held = true;
    in.keys_held.insert("space");
    in.touches.push_back(Touch{});
    engine.hold_input(true);
    engine.step(kDt);
    EXPECT_FALSE(probe->held);
    EXPECT_FALSE(probe->key);
    EXPECT_EQ(probe->touches, 0u);
    EXPECT_TRUE(engine.real_input().pointer_held) << "what the window delivered is kept";
    in.pointer_held = false;
    // Down and up in one frame make a full click on the window-wide button, which must not count
    // during the hold.
    in.pointer_down = in.pointer_up = true;
    engine.step(kDt);
    in.pointer_down = in.pointer_up = false;
    EXPECT_EQ(probe->presses, 0);

    engine.hold_input(false);
    // Only the pointer needs setting again, as it was let go above. The key and the touch were
    // never removed, so the probe must see them as soon as the hold ends.
    in.pointer_held = true;
    engine.step(kDt);
    EXPECT_TRUE(probe->held);
    EXPECT_TRUE(probe->key);
    EXPECT_EQ(probe->touches, 1u);
    in.pointer_held = false;
    in.pointer_down = in.pointer_up = true;
    engine.step(kDt);
    EXPECT_EQ(probe->presses, 1);
}

// ---------------------------------------------------------------- the screens

class Back : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> names;
    // Rewritten by each scene builder, so it refers to the probe of the scene built last and is
    // valid only once a scene has started.
    Probe* probe = nullptr;
    AudioSource* music = nullptr;

    void SetUp() override {
        engine.screen().set_resolution(kW, kH, true);
        // Installed before any scene starts, so the first scene gets the back key as well.
        content::install_back_keys(engine);
        for (std::string_view n : {vocab::scene::launch, vocab::scene::rez_provera, vocab::scene::jezik,
                                   vocab::scene::kon1, vocab::scene::kontrole, vocab::scene::ranks,
                                   vocab::scene::nebodrom, vocab::scene::mapa, vocab::scene::tutorial,
                                   vocab::scene::room})
            engine.register_scene(std::string(n), [this](Engine& e) { probe = &e.create("screen").add<Probe>(); });
        // A match as the starter runs it: the offline room, no map or plane to spawn.
        engine.register_scene(std::string(vocab::scene::igra), [this](Engine& e) {
            probe = &e.create("screen").add<Probe>();
            Object& sound = e.create("music");
            auto clip = std::make_shared<AudioClip>();
            // Zeros are enough: the tests ask the device whether it is paused, not what is heard.
            clip->samples.assign(44100, 0);
            music = &sound.add<AudioSource>(clip, true, true);
            e.create("pocins").add<match::pocins>();
        });
    }
    // Holds the key down for exactly one step. Without the clearing, the next step would see a
    // second press and close the panel that the first one opened.
    void escape() {
        engine.input().keys_down.insert("escape");
        engine.step(kDt);
        engine.input().keys_down.clear();
    }
    // Clicks a button that the previous step drew, so at least one step must have shown it. If the
    // text is not found, the assertion leaves only this helper and the calling test runs on.
    void tap_button(const std::string& text) {
        const GuiElement* b = nullptr;
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Button && e.text == text) b = &e;
        ASSERT_NE(b, nullptr) << text;
        InputState& in = engine.real_input();
        // GUI rectangles measure y from the top and the pointer from the bottom. With a height of
        // 720, a button at y 300 that is 60 high has its centre at 330, so the pointer goes to
        // 390.
        in.pointer = {b->rect.x + b->rect.w / 2.0f, float(kH) - (b->rect.y + b->rect.h / 2.0f)};
        in.pointer_down = in.pointer_up = true;
        engine.step(kDt);
        in.pointer_down = in.pointer_up = false;
    }
    // Looks at what the last step drew, whatever the kind of element. Tests therefore step once
    // more after a tap before they expect a panel to be gone.
    bool shows(std::string_view text) {
        for (const GuiElement& e : engine.gui().elements())
            if (e.text == text) return true;
        return false;
    }
    // The cast is not checked at run time, so the fixture depends on the engine using a
    // SilentDevice for its audio.
    bool sound_paused() { return static_cast<SilentDevice&>(engine.audio()).paused_all(); }
};

struct Route {
    std::string_view from, to;  // "" = the key does nothing there
};

// Back already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class BackRoute : public Back, public ::testing::WithParamInterface<Route> {};

TEST_P(BackRoute, TheKeyLeadsToTheScreenBefore) {
    const Route r = GetParam();
    engine.start_scene(std::string(r.from));
    engine.step(kDt);
    engine.set_time_scale(0.001f);  // the tutorial's near-freeze must not follow
    escape();
    // With an empty target the scene must stay the same: jezik remains jezik, while mapa has to
    // become nebodrom.
    EXPECT_EQ(engine.scene_name(), r.to.empty() ? r.from : r.to);
    // The time scale is expected to return to 1 only together with a change of scene, so rows
    // without a target skip this check.
    if (!r.to.empty()) {
        EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
    }
    EXPECT_FALSE(engine.quit_requested());
    EXPECT_FALSE(engine.input_held());
}

// The ranks and igra scenes have no row because the key opens a panel there instead of changing
// the scene; tests of their own cover them.
INSTANTIATE_TEST_SUITE_P(
    Screens, BackRoute,
    ::testing::Values(Route{vocab::scene::nebodrom, vocab::scene::ranks}, Route{vocab::scene::mapa, vocab::scene::nebodrom},
                      Route{vocab::scene::room, vocab::scene::mapa}, Route{vocab::scene::tutorial, vocab::scene::mapa},
                      Route{vocab::scene::kontrole, vocab::scene::jezik}, Route{vocab::scene::jezik, {}},
                      Route{vocab::scene::kon1, {}}, Route{vocab::scene::rez_provera, {}}, Route{vocab::scene::launch, {}}),
    [](const auto& p) {
        std::string n(p.param.from);
        // GoogleTest accepts only letters, digits and underscores in these names, so a space in a
        // scene name has to be replaced.
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(Back, EveryScreenWithARouteIsInTheTable) {
    for (std::string_view n : {vocab::scene::kontrole, vocab::scene::ranks, vocab::scene::nebodrom, vocab::scene::mapa,
                               vocab::scene::tutorial, vocab::scene::room, vocab::scene::igra})
        EXPECT_NE(menus::back_route(n), nullptr) << n;
    // The lookups above cover seven names, so the size check fails when a route is added without
    // being listed here.
    EXPECT_EQ(menus::back_routes().size(), 7u);
}

TEST_F(Back, TheRankScreenQuitsOnlyAfterTheQuestion) {
    engine.start_scene(std::string(vocab::scene::ranks));
    engine.step(kDt);
    escape();
    EXPECT_TRUE(shows(menus::kQuitTitle));
    EXPECT_FALSE(engine.quit_requested());
    // The screen beneath does not answer while the question shows.
    engine.real_input().pointer_held = true;
    engine.step(kDt);
    EXPECT_FALSE(probe->held);
    engine.real_input().pointer_held = false;

    tap_button(std::string(menus::kQuitNo));
    engine.step(kDt);
    EXPECT_FALSE(shows(menus::kQuitTitle));
    EXPECT_FALSE(engine.quit_requested());
    EXPECT_FALSE(engine.input_held());

    escape();
    escape();  // the key again answers "no"
    engine.step(kDt);
    EXPECT_FALSE(shows(menus::kQuitTitle));

    escape();
    tap_button(std::string(menus::kQuitYes));
    EXPECT_TRUE(engine.quit_requested());
    // Quitting is only a request on the engine; the answer does not change the scene.
    EXPECT_EQ(engine.scene_name(), vocab::scene::ranks);
}

TEST_F(Back, TheQuestionStaysOverWhatObjectsMadeAfterItDraw) {
    engine.start_scene(std::string(vocab::scene::ranks));
    engine.create("made later").add<Probe>();  // as a match's plane is spawned after the scene
    engine.step(kDt);
    escape();
    const auto& elements = engine.gui().elements();
    // A larger index means drawn later and thus on top. Two probes draw "anywhere", and the last
    // of them is kept; a title that was never drawn stays at 0 and fails the comparison.
    std::size_t later = 0, title = 0;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (elements[i].text == "anywhere") later = i;
        if (elements[i].text == menus::kQuitTitle) title = i;
    }
    EXPECT_GT(title, later);
    // The "no" button closes the list, so nothing of the scene may be drawn after the panel.
    EXPECT_EQ(elements.back().text, menus::kQuitNo);
}

TEST_F(Back, TheMatchPausesWithTimeAndSoundHeldAndResumesWhereItStood) {
    engine.store().set_int(vocab::key::solo, 1);
    engine.start_scene(std::string(vocab::scene::igra));
    for (int i = 0; i < 30; ++i) engine.step(kDt);
    // A precondition for the rest: the pause has to be tried on a match whose room is already
    // joined.
    ASSERT_TRUE(net::network(engine).connected());
    escape();
    EXPECT_TRUE(shows(menus::kPauseTitle));
    EXPECT_TRUE(shows(menus::kResume));
    EXPECT_TRUE(shows(menus::kLeave));
    EXPECT_TRUE(sound_paused());
    // Read after the step that opened the panel, so it is the moment at which the match stopped.
    const double frozen = engine.time().now;
    engine.real_input().pointer_held = true;
    // Two seconds of frames, during which game time must not move at all.
    for (int i = 0; i < 120; ++i) engine.step(kDt);
    EXPECT_DOUBLE_EQ(engine.time().now, frozen);
    EXPECT_FALSE(probe->held) << "the match's controls are held while paused";
    engine.real_input().pointer_held = false;

    tap_button(std::string(menus::kResume));
    EXPECT_FALSE(sound_paused());
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
    // The tap's own step already restores sound and scale; one more full step runs before time
    // must have advanced and the panel must be gone.
    engine.step(kDt);
    EXPECT_GT(engine.time().now, frozen);
    EXPECT_FALSE(shows(menus::kPauseTitle));

    escape();  // the key opens and closes the panel as well
    EXPECT_TRUE(sound_paused());
    escape();
    EXPECT_FALSE(sound_paused());
    EXPECT_FALSE(shows(menus::kPauseTitle));
    EXPECT_EQ(engine.scene_name(), vocab::scene::igra);
}

TEST_F(Back, LeaveEndsTheMatchAsALostConnectionDoesAndBooksNothing) {
    engine.store().set_int(vocab::key::solo, 1);
    // Gives the comparison below a stored rank, so a result booked on leaving could show up as a
    // changed entry.
    engine.store().set_int(vocab::key::rank, 4);
    engine.start_scene(std::string(vocab::scene::igra));
    engine.step(kDt);
    // Taken while the match runs, so anything that starting it stored is in both lists and only
    // the effect of leaving is compared.
    const auto before = engine.store().entries();
    escape();
    tap_button(std::string(menus::kLeave));
    engine.step(kDt);
    EXPECT_EQ(engine.scene_name(), vocab::scene::ranks);
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
    EXPECT_FALSE(sound_paused());
    EXPECT_FALSE(engine.input_held());
    const auto after = engine.store().entries();
    // Stops the test on a different size, since the loop indexes both lists with the same i.
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Entries are paired by position; equal keys confirm that a pair is the same entry before
        // its values are compared.
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].i, before[i].i) << after[i].key;
    }
}

TEST_F(Back, AMatchWithAFriendCannotStopThePanelOnlyTakesTheControls) {
    engine.store().set_int(vocab::key::solo, 0);
    // Connected to the other player's room, as the friend-play part leaves it.
    net::network(engine).set_offline_mode(true);
    net::network(engine).create_room("duel");
    engine.start_scene(std::string(vocab::scene::igra));
    engine.step(kDt);
    escape();
    EXPECT_TRUE(shows(menus::kPauseTitle));
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f);
    EXPECT_FALSE(sound_paused());
    const double t = engine.time().now;
    engine.step(kDt);
    // One step with the panel open must still advance game time, unlike in single play, where it
    // stands still.
    EXPECT_GT(engine.time().now, t);
    EXPECT_TRUE(engine.input_held());
}

// The game's own screens, as register_game builds them: the key leads where the table says.
class BackInTheGame : public ::testing::TestWithParam<Route> {};

TEST_P(BackInTheGame, TheKeyOnTheBuiltScreenLeadsToTheScreenBefore) {
    const Route r = GetParam();
    Engine engine;
    engine.screen().set_resolution(kW, kH, true);
    content::register_game(engine);
    engine.store().set_int(vocab::key::solo, 1);
    engine.start_scene(std::string(r.from));
    for (int i = 0; i < 3; ++i) engine.step(kDt);
    engine.input().keys_down.insert("escape");
    engine.step(kDt);
    engine.input().keys_down.clear();
    // Either the target scene is running or the engine reports its name as missing; both show
    // where the key led.
    EXPECT_TRUE(engine.scene_name() == r.to || engine.missing_scene() == r.to) << engine.scene_name();
    EXPECT_FALSE(engine.quit_requested());
}

// These scene names go into the test names unchanged, so a new row needs a name without spaces, or
// the replacement that BackRoute uses.
INSTANTIATE_TEST_SUITE_P(Screens, BackInTheGame,
                         ::testing::Values(Route{vocab::scene::kontrole, vocab::scene::jezik},
                                           Route{vocab::scene::nebodrom, vocab::scene::ranks},
                                           Route{vocab::scene::mapa, vocab::scene::nebodrom},
                                           Route{vocab::scene::room, vocab::scene::mapa},
                                           Route{vocab::scene::tutorial, vocab::scene::mapa}),
                         [](const auto& p) { return std::string(p.param.from); });

TEST(BackInTheGameMatch, TheBuiltMatchPausesAndItsRankScreenAsksBeforeQuitting) {
    Engine engine;
    engine.screen().set_resolution(kW, kH, true);
    content::register_game(engine);
    engine.store().set_int(vocab::key::solo, 1);
    // The value the tutorial's last press stores, so the match is built as it is after the
    // tutorial.
    engine.store().set_int(vocab::key::tutorial, 1);
    engine.start_scene(std::string(vocab::scene::igra));
    for (int i = 0; i < 3; ++i) engine.step(kDt);
    engine.input().keys_down.insert("escape");
    engine.step(kDt);
    engine.input().keys_down.clear();
    EXPECT_FLOAT_EQ(engine.time_scale(), 0.0f);
    EXPECT_TRUE(engine.input_held());

    // Leaves the paused match directly, without Resume or Leave. No step follows before the
    // checks, so the scene change itself has to restore the time scale and release the input.
    engine.start_scene(std::string(vocab::scene::ranks));
    EXPECT_FLOAT_EQ(engine.time_scale(), 1.0f) << "a scene left while paused leaves the game running";
    EXPECT_FALSE(engine.input_held());
    for (int i = 0; i < 3; ++i) engine.step(kDt);
    // The key is left down this time, because no further step follows that could read it again.
    engine.input().keys_down.insert("escape");
    engine.step(kDt);
    bool asked = false;
    for (const GuiElement& e : engine.gui().elements()) asked = asked || e.text == menus::kQuitTitle;
    EXPECT_TRUE(asked);
    EXPECT_FALSE(engine.quit_requested());
    EXPECT_EQ(engine.scene_name(), vocab::scene::ranks);
}

}  // namespace
}  // namespace sk
