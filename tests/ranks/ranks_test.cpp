// The rank screen as the player meets it: the scene built as the game builds it, driven frame by
// frame with scripted input, read through the GUI recorder and the store.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/input_script.h"
#include "content/scenes/ranks_scene.h"
#include "menus/ranks.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

// One simulated frame. Durations in the tests are seconds and turn into whole frames through this
// step, so 0.5 s is 30 frames and a visit of kDt seconds runs exactly one.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

using Keys = std::vector<std::pair<std::string_view, int>>;

// gtest builds a new fixture for each test, so each test starts with its own engine. Within one
// test the engine and its store live on from visit to visit, which is how the tests show what a
// later visit remembers.
class RankScreen : public ::testing::Test {
protected:
    Engine engine;
    std::vector<std::string> opened;  // addresses handed to the browser

    void SetUp() override {
        engine.random().reseed(7);
        engine.screen().set_resolution(kW, kH, true);
        content::register_ranks_scene(engine);
        engine.register_scene(std::string(vocab::scene::nebodrom), [](Engine& e) { e.create("hangar"); });
        engine.set_url_opener([this](const std::string& url) { opened.push_back(url); });
    }

    // One visit: the keys are stored, the scene starts, and `seconds` of frames run with the
    // script's input (JSON lines, frames counted from the visit's start).
    void visit(const Keys& keys, float seconds, const std::string& script_text = "") {
        // Keys are written over what the store already holds and nothing is cleared, so an empty
        // list means coming back with whatever the last visit left behind.
        for (const auto& [key, value] : keys) engine.store().set_int(key, value);
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.load_text(script_text, error)) << error;
        engine.start_scene(std::string(vocab::scene::ranks));
        run(script, seconds);
    }
    // Frames are numbered from 0 on each call, so a script passed to more() counts from that call
    // and not from the visit's start. Input is applied before the step that should see it. The
    // loop ends early once the scene is no longer the ranks, which leaves the new scene's name for
    // the test to check.
    void run(InputScript& script, float seconds) {
        // The added half rounds to the nearest frame, since the float quotient can fall just under
        // a whole number and the cast alone would then drop a frame.
        for (int f = 0; f < int(seconds / kDt + 0.5f) && engine.scene_name() == vocab::scene::ranks; ++f) {
            script.apply(std::uint64_t(f), engine.input());
            engine.step(kDt);
            ++frames_;
        }
    }
    // Goes on with the visit in progress: the scene is not started again, so its timers and
    // whatever is on show carry over.
    void more(float seconds, const std::string& script_text = "") {
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.load_text(script_text, error)) << error;
        run(script, seconds);
    }

    const std::vector<GuiElement>& drawn() { return engine.gui().elements(); }
    // Textures are matched by asset name and the other kinds by their text; the first match in the
    // recorder's order is returned, or null. The pointer leads into the recorder's list, so read
    // it before running more frames.
    const GuiElement* find(GuiKind kind, std::string_view text_or_texture) {
        for (const GuiElement& e : drawn()) {
            if (e.kind != kind) continue;
            if (kind == GuiKind::Texture ? (e.texture && e.texture->name == text_or_texture) : e.text == text_or_texture)
                return &e;
        }
        return nullptr;
    }
    const GuiElement* label(std::string_view text) { return find(GuiKind::Label, text); }
    const GuiElement* picture(std::string_view name) { return find(GuiKind::Texture, name); }
    const GuiElement* button(std::string_view caption) { return find(GuiKind::Button, caption); }
    // All three parts must be there, so a false result proves only that the prompt is not
    // complete, not that each part is gone.
    bool prompt_shown() { return button("YES") && button("NO") && picture("rating_panel"); }
    int stored(std::string_view key) { return engine.store().get_int(key); }
    menus::ranks& screen() {
        // Needs a visit to have built the scene and the game to be still in it, because neither
        // the object nor its component is checked before use.
        Object* o = engine.find("ranks");
        return *o->get<menus::ranks>();
    }

    // A tap at a point given from the top-left, as the GUI's rectangles are.
    static std::string tap_line(int frame, float x, float y) {
        // Script positions count upwards from the bottom while GUI rectangles count downwards from
        // the top, so y is turned over: 200 from the top becomes 720 - 200 = 520.
        return "{\"frame\": " + std::to_string(frame) + ", \"tap\": [" + std::to_string(x) + ", " +
               std::to_string(float(kH) - y) + "]}\n";
    }
    // Aims at the centre, so the rounding of a rectangle's edges cannot make the tap miss.
    static std::string tap_line(int frame, const Rect& r) { return tap_line(frame, r.x + r.w / 2, r.y + r.h / 2); }
    // A finger put down near the top edge with that many quick taps, lifted the next frame.
    static std::string taps_line(int frame, int taps) {
        // Both lines carry the same finger id and tap count, so the input sees one finger go down
        // and up, not two separate touches.
        auto finger = [&](int f, const char* phase) {
            return "{\"frame\": " + std::to_string(f) + ", \"touches\": [{\"id\": 0, \"x\": 640, \"y\": 700, \"phase\": \"" +
                   phase + "\", \"taps\": " + std::to_string(taps) + "}]}\n";
        };
        return finger(frame, "began") + finger(frame + 1, "ended");
    }
    static Rect next_button() { return {float(5 * kW / 6), float(5 * kH / 6), float(kW / 7), float(kH / 7)}; }

private:
    int frames_ = 0;
};

// ---------------------------------------------------------------- the reward

TEST_F(RankScreen, PaysTheRewardOnceAndShowsItForFiveSeconds) {
    // With rank 4 the skulls go from 10 to 10 + 20 * 4 = 90. The rockets are 4 * 11 / 3 = 14.67,
    // cut to 14, so 3 becomes 17.
    visit({{vocab::key::rank, 4}, {vocab::key::nagrada, 1}, {vocab::key::skul, 10}, {vocab::key::raketaplus, 3}},
          kDt);
    // Paid in the first frame: 20 skulls and 3 + 2/3 smart rockets per rank, and the flag cleared.
    EXPECT_EQ(stored(vocab::key::skul), 90);
    EXPECT_EQ(stored(vocab::key::raketaplus), 17);
    EXPECT_EQ(stored(vocab::key::nagrada), 0);
    ASSERT_TRUE(picture("rank_reward"));
    EXPECT_TRUE(label("+80 SKULLS"));
    EXPECT_TRUE(label("+14 SMART ROCKETS"));
    // The two waits close in on the five seconds: 1 + 288 frames is about 4.82 s, with the reward
    // still up, and 18 more make 307 frames, about 5.12 s, when it must be gone.
    more(4.8f);
    EXPECT_TRUE(label("+80 SKULLS"));
    more(0.3f);
    EXPECT_FALSE(picture("rank_reward"));
    EXPECT_FALSE(label("+80 SKULLS"));
    // The total is read again after some 300 frames, so a reward paid on every frame it is shown
    // would fail here.
    EXPECT_EQ(stored(vocab::key::skul), 90);

    // The next visit finds the flag cleared: nothing is paid or shown again.
    visit({}, 1.0f);
    EXPECT_EQ(stored(vocab::key::skul), 90);
    EXPECT_EQ(stored(vocab::key::raketaplus), 17);
    EXPECT_FALSE(picture("rank_reward"));
}

// A high rank alone must pay nothing. The rocket key was never stored here, and the missing key
// reads as 0.
TEST_F(RankScreen, NoRewardWithoutTheFlag) {
    visit({{vocab::key::rank, 12}, {vocab::key::skul, 10}}, 0.5f);
    EXPECT_EQ(stored(vocab::key::skul), 10);
    EXPECT_EQ(stored(vocab::key::raketaplus), 0);
    EXPECT_FALSE(picture("rank_reward"));
}

// ---------------------------------------------------------------- the ladder and the two forces

struct LadderCase {
    const char* name;
    // Counts from 0, while the label counts from 1: a stored 9 is shown as "RANK 10" with the
    // insignia rank_9.
    int stored_rank;
    const char* shown;        // "RANK n"
    const char* centred;      // insignia in the middle
    const char* left;         // the first force's top insignia at the left, or null
    std::vector<const char*> titles;
    const char* rank_name;
    bool hint;                // the captain explains the rules
};

// gtest finds this overload by argument type and prints the case's name in failure messages
// instead of the bytes of the struct.
void PrintTo(const LadderCase& c, std::ostream* os) { *os << c.name; }

class Ladder : public RankScreen, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(Ladder, ShowsTheRankWithItsInsigniaNameAndForce) {
    const LadderCase& c = GetParam();
    visit({{vocab::key::rank, c.stored_rank}}, 0.5f);
    EXPECT_TRUE(label(c.shown)) << c.shown;
    EXPECT_TRUE(label(c.rank_name)) << c.rank_name;
    for (const char* title : c.titles) EXPECT_TRUE(label(title)) << title;
    // A case with a left insignia is a case of the second force; this one flag then picks the
    // expected title, the middle rectangle and the number of insignia.
    const bool second = c.left != nullptr;
    EXPECT_EQ(label(content::kSecondForce) != nullptr, second);

    const GuiElement* mid = picture(c.centred);
    ASSERT_TRUE(mid) << c.centred;
    // The second force's boards stand narrower (800:1518) in the same middle.
    const Rect first_force{float(kW / 2 - kH / 4), float(kH / 4), float(kH / 2), float(kH / 2)};
    // The integer divisions must be done in this order to match exactly. At 1280x720, 400 * 720 /
    // 3036 is 94, so x is 640 - 94 = 546, and the width is 576000 / 3036 = 189. The 3036 is twice
    // 1518 because the height is half the screen's.
    const Rect second_force{float(kW / 2 - (400 * kH) / 3036), float(kH / 4), float((800 * kH) / 3036), float(kH / 2)};
    EXPECT_EQ(mid->rect, second ? second_force : first_force);
    if (second) {
        const GuiElement* at_left = picture(c.left);
        ASSERT_TRUE(at_left);
        EXPECT_EQ(at_left->rect, (Rect{float(kW / 20), float(kH / 4), float(kH / 2), float(kH / 2)}));
        const GuiElement* left_title = nullptr;
        // The loop does not stop at a match, so the last label drawn with this text is the one
        // measured, where label() would return the first.
        for (const GuiElement& e : drawn())
            if (e.kind == GuiKind::Label && e.text == content::kFirstForce) left_title = &e;
        ASSERT_TRUE(left_title);
        EXPECT_EQ(left_title->rect.x, float(kW / 20));  // above the left insignia
    }
    // The prefix also fits the reward picture, rank_reward, so this count relies on the visit
    // storing no reward flag.
    int insignia = 0;
    for (const GuiElement& e : drawn())
        insignia += e.kind == GuiKind::Texture && e.texture && e.texture->name.starts_with("rank_");
    EXPECT_EQ(insignia, second ? 2 : 1);

    EXPECT_EQ(picture("captain_hint") != nullptr, c.hint);
    EXPECT_EQ(label(vocab::kTranslatedTexts[9]) != nullptr, c.hint);  // the rules, from the catalogue
}

// The cases stand on both sides of each change: 0 and 1 for the hint, 9 and 10 for the second
// force. At 10 the centre moves on to rank_10 and rank_9 stays at the left as the first force's
// top. A stored -3 is treated as 0, and so brings the hint as well.
INSTANTIATE_TEST_SUITE_P(
    Ranks, Ladder,
    ::testing::Values(LadderCase{"Lowest", 0, "RANK 1", "rank_0", nullptr, {"AZURE WING"}, "FLEDGLING", true},
                      LadderCase{"Second", 1, "RANK 2", "rank_1", nullptr, {"AZURE WING"}, "WINGHAND", false},
                      LadderCase{"TopOfTheFirstForce", 9, "RANK 10", "rank_9", nullptr, {"AZURE WING"}, "CHIEF WARDEN", false},
                      LadderCase{"FirstOfTheSecondForce", 10, "RANK 11", "rank_10", "rank_9", {"AZURE WING", "STORM CROWN"},
                                 "KESTREL", false},
                      LadderCase{"Top", 27, "RANK 28", "rank_27", "rank_9", {"AZURE WING", "STORM CROWN"}, "SKY SOVEREIGN",
                                 false},
                      // A store that holds a rank off the ladder shows the nearest end of it.
                      LadderCase{"CorruptAboveTheTop", 31, "RANK 28", "rank_27", "rank_9", {"STORM CROWN"}, "SKY SOVEREIGN",
                                 false},
                      LadderCase{"CorruptBelowTheBottom", -3, "RANK 1", "rank_0", nullptr, {"AZURE WING"}, "FLEDGLING", true}),
    [](const ::testing::TestParamInfo<LadderCase>& i) { return std::string(i.param.name); });

TEST_F(RankScreen, EveryRankHasItsOwnNameAndInsignia) {
    // A set drops duplicates, so it has as many members as the list only when no two ranks share a
    // name.
    std::set<std::string_view> names(content::kRankNames.begin(), content::kRankNames.end());
    EXPECT_EQ(names.size(), content::kRankNames.size());
    visit({}, kDt);
    const menus::ranks& r = screen();
    // The first list may be longer than ten, but the union below must still come to 28 names: 18
    // from the second list and 10 from the first. Any further entry would have to repeat a name.
    ASSERT_GE(r.cinovi.size(), 10u);
    ASSERT_EQ(r.cinovis.size(), 18u);
    ASSERT_EQ(r.tekst.size(), 28u);
    std::set<std::string> insignia;
    for (const auto& t : r.cinovi) insignia.insert(t->name);
    for (const auto& t : r.cinovis) insignia.insert(t->name);
    EXPECT_EQ(insignia.size(), 28u);
}

// The tap comes at frame 20, a third of a second in, when the next button is already live, but its
// point lies outside that button. The rank stays 0 in the store, so the second visit shows the
// hint again.
TEST_F(RankScreen, TheBeginnersHintClosesOnAnyPressForThisVisitOnly) {
    visit({{vocab::key::rank, 0}}, 0.5f, tap_line(20, 300.0f, 200.0f));
    EXPECT_FALSE(picture("captain_hint"));
    EXPECT_FALSE(label(vocab::kTranslatedTexts[9]));
    EXPECT_EQ(engine.scene_name(), vocab::scene::ranks);  // the press only closed the hint
    visit({}, 0.2f);
    EXPECT_TRUE(picture("captain_hint"));
}

// ---------------------------------------------------------------- the rating prompt

struct PromptCase {
    const char* name;
    // The visit under test adds one before the prompt is decided, so 7 here makes it the eighth.
    int visits_before;  // stored "ratee" before this visit
    int reward;         // stored "nagrada"
    int answered;       // stored "rate"
    bool shown;
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class RatingPrompt : public RankScreen, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(RatingPrompt, IsDueFromTheEighthVisitUnlessARewardShowsOrItWasAnswered) {
    const PromptCase& c = GetParam();
    visit({{vocab::key::ratee, c.visits_before}, {vocab::key::nagrada, c.reward}, {vocab::key::rate, c.answered},
           {vocab::key::rank, 3}},
          0.5f);
    // The count goes up even when the prompt is held back by a reward or was answered before, so a
    // delayed prompt is due on the very next visit.
    EXPECT_EQ(stored(vocab::key::ratee), c.visits_before + 1);  // every visit counts
    EXPECT_EQ(prompt_shown(), c.shown);
    if (c.shown) {
        EXPECT_TRUE(label(vocab::kTranslatedTexts[3]));  // the request, from the catalogue
    }
}

// 6 and 7 stand on either side of the threshold. The two cases after the plain eighth visit show
// that a reward only postpones the prompt, and 60 shows that it stays due with no upper limit.
INSTANTIATE_TEST_SUITE_P(Visits, RatingPrompt,
                         ::testing::Values(PromptCase{"FirstVisit", 0, 0, 0, false},
                                           PromptCase{"SeventhVisit", 6, 0, 0, false},
                                           PromptCase{"EighthVisit", 7, 0, 0, true},
                                           PromptCase{"EighthVisitWithAReward", 7, 1, 0, false},
                                           PromptCase{"NinthVisit", 8, 0, 0, true},
                                           PromptCase{"LongAfter", 60, 0, 0, true},
                                           PromptCase{"AlreadyRated", 8, 0, 1, false}),
                         [](const ::testing::TestParamInfo<PromptCase>& i) { return std::string(i.param.name); });

TEST_F(RankScreen, NoHidesThePromptForThisVisitAndItReturnsOnTheNext) {
    // The same arithmetic as the button on screen: x 320, y about 514, 142 by 72, so the tap lands
    // near (391, 550) from the top-left.
    const Rect no{float(kW / 2 - kW / 4), float(kH) / 1.4f, float(kW / 9), float(kH / 10)};
    visit({{vocab::key::ratee, 7}}, 0.5f, tap_line(10, no));
    EXPECT_FALSE(prompt_shown());
    // "NO" leaves the answer key at 0, and this is what lets the prompt come back on the next
    // visit.
    EXPECT_EQ(stored(vocab::key::rate), 0);
    EXPECT_TRUE(opened.empty());
    visit({}, 0.2f);
    EXPECT_TRUE(prompt_shown());
}

TEST_F(RankScreen, YesOpensTheStorePageOnceAndThePromptNeverReturns) {
    const Rect yes{float(kW / 4 + kW / 2 - kW / 9), float(kH) / 1.4f, float(kW / 9), float(kH / 10)};
    // A reward on the eighth visit holds the prompt back; the ninth asks.
    visit({{vocab::key::ratee, 7}, {vocab::key::nagrada, 1}, {vocab::key::rank, 2}}, 0.5f);
    EXPECT_FALSE(prompt_shown());
    visit({}, 0.5f, tap_line(10, yes));
    EXPECT_FALSE(prompt_shown());
    EXPECT_EQ(stored(vocab::key::rate), 1);
    // The visit runs on for about twenty frames after the tap, so a page opened again on later
    // frames would be counted here.
    ASSERT_EQ(opened.size(), 1u);
    // The host is read from the component as the scene sets it, so only the path and the
    // application id are fixed by this test.
    const std::string host = screen().store_host;
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(opened[0], "https://" + host + "/store/apps/details?id=com.brondelux.skelvarion");
    EXPECT_EQ(engine.scene_name(), vocab::scene::ranks);
    // The count is well past the eighth visit by now; the stored answer alone keeps the prompt
    // away.
    visit({}, 0.5f);
    EXPECT_FALSE(prompt_shown());
    EXPECT_EQ(opened.size(), 1u);
}

// ---------------------------------------------------------------- the next button

struct GateCase {
    const char* name;
    int rank;
    std::string script;  // frames at 60 per second
    bool leaves;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

class NextButton : public RankScreen, public ::testing::WithParamInterface<GateCase> {};

TEST_P(NextButton, LeadsToTheHangarOnlyAfterAFifthOfASecond) {
    const GateCase& c = GetParam();
    // A fifth of a second is 12 frames, so a press at frame 6 comes too early and one at frame 18
    // is in time. When the button works, run() stops at the scene change and the rest of the
    // second is not played.
    visit({{vocab::key::rank, c.rank}}, 1.0f, c.script);
    EXPECT_EQ(engine.scene_name(), c.leaves ? vocab::scene::nebodrom : vocab::scene::ranks);
}

// Writes one half of a press, so that a case can place the down and the up on chosen frames, which
// a tap line cannot do. The centre is x 1066 + 91 = 1157 and y 600 + 51 = 651 from the top, which
// is 69 from the bottom.
std::string press(int frame, bool down) {
    const Rect r{float(5 * 1280 / 6), float(5 * 720 / 6), float(1280 / 7), float(720 / 7)};
    return "{\"frame\": " + std::to_string(frame) + ", \"pointer\": [" + std::to_string(r.x + r.w / 2) + ", " +
           std::to_string(720.0f - (r.y + r.h / 2)) + "], " + (down ? "\"down\": true" : "\"up\": true") + "}\n";
}

// In the case that begins too early the release at frame 20 falls when the button is live, so it
// proves that the down must also come after the delay.
INSTANTIATE_TEST_SUITE_P(
    Gate, NextButton,
    ::testing::Values(GateCase{"TapWithinTheFirstFifth", 3, press(6, true) + press(6, false), false},
                      GateCase{"TapAfterTheFirstFifth", 3, press(18, true) + press(19, false), true},
                      // A press that began while the button was not live is not its press.
                      GateCase{"PressBeganTooEarly", 3, press(6, true) + press(20, false), false},
                      // The beginner's full-screen close button is drawn later: the next button
                      // still takes the press inside its own rectangle.
                      GateCase{"OverTheBeginnersHint", 0, press(18, true) + press(19, false), true},
                      GateCase{"NoPress", 3, "", false}),
    [](const ::testing::TestParamInfo<GateCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the hidden developer gesture

TEST_F(RankScreen, QuickTapsShowTheRankButtonsAndThenFillTheSkulls) {
    visit({{vocab::key::rank, 5}, {vocab::key::skul, 7}}, 0.1f);
    // The limits belong to the scene's data, so they are read from the running screen, which
    // exists only after the visit above.
    const int show = screen().taps_rank_buttons, fill = screen().taps_skulls;  // as the scene sets them
    ASSERT_LT(show, fill);
    // The count must go past the limit, not just reach it: exactly `show` taps do nothing and one
    // more brings the buttons.
    more(0.1f, taps_line(1, show));
    EXPECT_FALSE(button("<"));
    more(0.1f, taps_line(1, show + 1));
    EXPECT_TRUE(button("<"));
    EXPECT_TRUE(button(">"));
    // As show is less than fill, show + 1 is at most fill, which is not yet enough to touch the
    // skulls.
    EXPECT_EQ(stored(vocab::key::skul), 7);
    more(0.1f, taps_line(1, fill + 1));
    EXPECT_EQ(stored(vocab::key::skul), menus::ranks::kDeveloperSkulls);
    // Shown for the rest of the visit, not the next.
    visit({}, 0.2f);
    EXPECT_FALSE(button("<"));
}

struct HiddenButtonCase {
    const char* name;
    int rank;
    const char* caption;
    int presses;
    // The rank expected in the store, counted from 0; the label is checked against one more.
    int stored_after;
    const char* insignia_after;
};

void PrintTo(const HiddenButtonCase& c, std::ostream* os) { *os << c.name; }

class HiddenRankButtons : public RankScreen, public ::testing::WithParamInterface<HiddenButtonCase> {};

TEST_P(HiddenRankButtons, StepTheRankAndStoreItWithinTheLadder) {
    const HiddenButtonCase& c = GetParam();
    const int W = kW, H = kH;
    const Rect left{3.5f * float(W) / 5.0f, float(H / 30), float(W / 12), float(H / 10)};
    const Rect right{float(4 * W / 5), float(H / 30), float(W / 12), float(H / 10)};
    // The count is written out because the script is built before there is a screen to ask. It
    // must stay above the scene's taps_rank_buttons, or the buttons never appear and the taps
    // below hit nothing.
    std::string script = taps_line(1, 20);
    // The taps start at frame 10, after the finger is lifted at frame 2, and come three frames
    // apart so that each is a press of its own: three of them fall on frames 10, 13 and 16.
    for (int i = 0; i < c.presses; ++i) script += tap_line(10 + 3 * i, std::string(c.caption) == "<" ? left : right);
    // Each press adds 0.05 s, its three frames, so the visit outlasts the last tap: three presses
    // give 0.35 s, 21 frames, with the last tap at frame 16.
    visit({{vocab::key::rank, c.rank}}, 0.2f + 0.05f * float(c.presses), script);
    EXPECT_EQ(stored(vocab::key::rank), c.stored_after);
    EXPECT_TRUE(picture(c.insignia_after));
    EXPECT_TRUE(label("RANK " + std::to_string(c.stored_after + 1)));
}

// 9 and 10 are crossed in both directions, where the forces change. The two end cases press more
// often than there are ranks left: from 1, three presses down give 0 and stay there.
INSTANTIATE_TEST_SUITE_P(Ladder, HiddenRankButtons,
                         ::testing::Values(HiddenButtonCase{"DownOne", 10, "<", 1, 9, "rank_9"},
                                           HiddenButtonCase{"UpOne", 9, ">", 1, 10, "rank_10"},
                                           HiddenButtonCase{"DownStopsAtTheBottom", 1, "<", 3, 0, "rank_0"},
                                           HiddenButtonCase{"UpStopsAtTheTop", 26, ">", 3, 27, "rank_27"}),
                         [](const ::testing::TestParamInfo<HiddenButtonCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- the resolution

struct ResolutionCase {
    const char* name;
    int rezx, rezy;
    int width, height;  // after the start, from 896 x 504 (the match's 70 %)
};

void PrintTo(const ResolutionCase& c, std::ostream* os) { *os << c.name; }

class Resolution : public RankScreen, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(Resolution, GoesBackToTheRecordedNativeSizeAndIgnoresSizesThatAreNone) {
    const ResolutionCase& c = GetParam();
    // Replaces the native size from SetUp before the scene starts. Without it a start that
    // restores the size and one that leaves it alone would both end at 1280x720.
    engine.screen().set_resolution(896, 504, true);
    visit({{vocab::key::rezx, c.rezx}, {vocab::key::rezy, c.rezy}}, kDt);
    EXPECT_EQ(engine.screen().width, c.width);
    EXPECT_EQ(engine.screen().height, c.height);
}

// The recorded size is taken only when both numbers are above zero; one bad number makes the pair
// count as not recorded, and the current 896x504 stays.
INSTANTIATE_TEST_SUITE_P(Recorded, Resolution,
                         ::testing::Values(ResolutionCase{"Native", 1280, 720, 1280, 720},
                                           ResolutionCase{"NeverRecorded", 0, 0, 896, 504},
                                           ResolutionCase{"NoWidth", 0, 720, 896, 504},
                                           ResolutionCase{"NegativeHeight", 1280, -720, 896, 504}),
                         [](const ::testing::TestParamInfo<ResolutionCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sk
