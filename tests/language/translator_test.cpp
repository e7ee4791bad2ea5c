// The translation client: the run of twenty texts in the translation scene, what a failed or
// odd reply does to it, the debug switch, the replacement when a scene starts, and the title
// requests of the language picker (the newest wins; a failure opens the warning; a request
// whose scene has gone writes nothing).
#include <string>
#include <vector>

#include "content/scenes/scene_kit.h"
#include "language_driver.h"
#include "localisation/prevod.h"

namespace sk::testing {
namespace {

using localisation::Translator;

// The index counts from 0 and is not checked. The result is both the text sent to the endpoint and
// the store key of its translation.
std::string english(int i) { return std::string(vocab::kTranslatedTexts[std::size_t(i)]); }
// What the endpoint answers when no translation was set for the text, such as "de: CONTROLES" for
// "CONTROLES". It differs from the English, so a replaced text can be told from an untouched one.
std::string german(int i) { return FakeEndpoint::default_translation("de", english(i)); }

class Run : public LanguageDriver {
protected:
    // As the picker leaves it after a confirmed change to German.
    void choose_german() {
        // The code becomes the tl parameter of each request in the run.
        store().set_string(vocab::key::jez, "de");
        // 0 means the change is still pending; a completed run sets it to 1, and an abandoned one
        // leaves it.
        store().set_int(vocab::key::jpromena, 0);
    }
};

TEST_F(Run, AsksForTheTwentyTextsInOrderAndKeepsEachUnderItsEnglishText) {
    choose_german();
    start(vocab::scene::kon1);
    auto* catalogue = find<localisation::prevod>();
    ASSERT_TRUE(catalogue && translator());
    // Half-way, the first ten are translated in memory (they are shown in this scene's screens
    // or used as the next keys), the rest are only stored.
    ASSERT_TRUE(step_until([&] { return translator()->b == 12; }));
    // The wait above ends on the first frame that leaves b at 12, so both halves can be seen at
    // once: texts 3, 8 and 9 are already replaced in the catalogue, while 10 and 11 still read in
    // English.
    EXPECT_EQ(catalogue->objasrank, german(3));
    EXPECT_EQ(catalogue->objas[4], german(8));
    EXPECT_EQ(catalogue->objascin, german(9));
    EXPECT_EQ(catalogue->dopuna, english(10));
    EXPECT_EQ(catalogue->stit, english(11));

    ASSERT_TRUE(step_until([&] { return reached() == vocab::scene::kontrole; }));
    // Extra frames give a stray request the chance to start. The count is taken on the client
    // side, so it would show even if it never reached the endpoint.
    steps(30);
    EXPECT_EQ(web->started, 20) << "nothing is asked after the last reply";
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        // The recorded target has no host, hence the empty base. The target is compared in its
        // URL-encoded form, and q below as plain text.
        EXPECT_EQ(seen[std::size_t(i)].target, localisation::translate_url("", "de", english(i)));
        EXPECT_EQ(seen[std::size_t(i)].q, english(i));
        EXPECT_EQ(store().get_string(english(i)), german(i));
    }
    // These three values together are what lets a later scene replace its texts; see the
    // CompletedRun case of Replacement.
    EXPECT_EQ(store().get_int(vocab::key::jpromena), 1);
    EXPECT_EQ(store().get_int(vocab::key::aba), 1);
    EXPECT_EQ(store().get_int(vocab::key::jezikgotov), 1);
}

TEST_F(Run, LongTextsComeBackInSegmentsAndAreJoined) {
    choose_german();
    // Set before the scene starts, so that the first request is answered in segments too. The
    // stored text must equal the unsplit translation, with nothing lost or added at the joins.
    server.always(Reply::Segments);
    start(vocab::scene::kon1);
    ASSERT_TRUE(step_until([&] { return reached() == vocab::scene::kontrole; }));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(store().get_string(english(i)), german(i));
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct FailureCase {
    const char* name;
    Reply reply;
};

class RunFailure : public Run, public ::testing::WithParamInterface<FailureCase> {};

// Text 5 fails: the run is abandoned for the controls screen, what came before stays cached,
// nothing is stored for the failed text or after it, and the flags keep their old values so the
// screens stay in their old language.
TEST_P(RunFailure, AbandonsTheRunAndCachesNothingFalse) {
    choose_german();
    // Values that would show a change: a completed run writes 1 to aba, so a 7 that survives
    // proves that the flag was not touched.
    store().set_int(vocab::key::jezikgotov, 1);
    store().set_int(vocab::key::aba, 7);
    const Reply bad = GetParam().reply;
    // Requests count from 0, so 0 to 4 bring texts 0 to 4 and request 5 fails. The total of 6
    // below then means neither a retry nor a request for text 6.
    server.script([bad](int n) { return n == 5 ? bad : Reply::Translate; });
    start(vocab::scene::kon1);
    // This also covers the hanging reply: 3000 frames sleep for at least 1.5 seconds, longer than
    // the driver's 600 ms request limit.
    ASSERT_TRUE(step_until([&] { return reached() == vocab::scene::kontrole; }));
    steps(10);
    EXPECT_EQ(server.count(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(store().get_string(english(i)), german(i));
    // Searches the keys themselves, because get_string gives "" for an absent key and could not
    // reveal an empty translation that had been stored.
    for (const StoreEntry& e : store().entries())
        for (int i = 5; i < 20; ++i) EXPECT_NE(e.key, english(i)) << "stored after the failure: " << e.s;
    EXPECT_EQ(store().get_int(vocab::key::jpromena), 0);
    EXPECT_EQ(store().get_int(vocab::key::jezikgotov), 1);
    EXPECT_EQ(store().get_int(vocab::key::aba), 7);
}

// One test for each way to fail, ending in the case's name, as in "/NotFound". EmptyText is here
// because a reply without any text must count as a failure and not be cached.
INSTANTIATE_TEST_SUITE_P(Translator, RunFailure,
                         ::testing::Values(FailureCase{"NotFound", Reply::NotFound},
                                           FailureCase{"ServerError", Reply::ServerError},
                                           FailureCase{"NeverEnds", Reply::Hang},
                                           FailureCase{"Huge", Reply::Huge},
                                           FailureCase{"NotJson", Reply::NotJson},
                                           FailureCase{"WrongShape", Reply::WrongShape},
                                           FailureCase{"EmptyText", Reply::EmptyText}),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

// The controls screen's three titles, as the translation scene's screen holds them.
struct Titles : Component {
    std::string kontrol = "CONTROLES", til = "TILT", tac = "TOUCH";
};

TEST_F(Run, DebugTestReplyIsOnlyLogged) {
    choose_german();
    // A reply found nowhere else, so the search of the store at the end can recognise it under any
    // key.
    server.translate("all this code is working!", "DEBUG");
    // Registered before start() so that the run uses this scene, whose translator has its debug
    // switch on before the first frame.
    engine.register_scene("kon1", [](Engine& e) {
        content::add_catalogue(e);
        Object& o = e.create("controls");
        auto& titles = o.add<Titles>();
        Translator& t = content::add_translator(e);
        t.isDebug = true;
        // The translator gets pointers to the strings inside the component, so Titles has to be
        // added first and stay alive as long as they are used.
        t.kontr = localisation::ControlsTitles{&o, &titles.kontrol, &titles.til, &titles.tac};
        t.a = -1;
    });
    start(vocab::scene::kon1);
    ASSERT_TRUE(step_until([&] { return reached() == vocab::scene::kontrole; }));
    const auto seen = server.seen();
    // The twenty texts and one debug request, which asks for Serbian (tl=sr) although the run is
    // in German.
    ASSERT_EQ(seen.size(), 21u);
    int debug_requests = 0;
    for (const auto& r : seen)
        debug_requests += r.target == "/translate_a/single?client=gtx&sl=en&tl=sr&dt=t&q=all+this+code+is+working%21";
    EXPECT_EQ(debug_requests, 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(store().get_string(english(i)), german(i));
    for (const StoreEntry& e : store().entries()) EXPECT_NE(e.s, "DEBUG") << e.key;
}

// A screen that copies a catalogue text when its scene starts, as the menu screens do.
struct Reader : Component {
    std::string copied;
    void start() override {
        // The catalogue must already be in the scene, as neither the found object nor its
        // component is checked for null.
        copied = engine().find_first(vocab::tag::prevod)->get<localisation::prevod>()->brzina;
    }
};

// The three flags as stored before the scene starts, and whether the texts should then be
// replaced.
struct ReplaceCase {
    const char* name;
    int jpromena, aba, jezikgotov;
    bool replaced;
};

class Replacement : public LanguageDriver, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(Replacement, HappensBeforeScreensCopyAndOnlyAfterACompletedRun) {
    const ReplaceCase& c = GetParam();
    store().set_int(vocab::key::jpromena, c.jpromena);
    store().set_int(vocab::key::aba, c.aba);
    store().set_int(vocab::key::jezikgotov, c.jezikgotov);
    for (int i = 0; i < 20; ++i)
        if (i != 15) store().set_string(english(i), german(i));  // "RADAR RANGE" never arrived
    // Filled in by the scene function below, which captures them by reference; they stay null
    // until the scene is built.
    Titles* titles = nullptr;
    Reader* reader = nullptr;
    engine.register_scene("screen", [&](Engine& e) {
        content::add_catalogue(e);
        Object& o = e.create("controls");
        titles = &o.add<Titles>();
        content::add_translator(e).kontr = localisation::ControlsTitles{&o, &titles->kontrol, &titles->til, &titles->tac};
        reader = &e.create("hangar").add<Reader>();
    });
    start("screen");
    step();
    auto* catalogue = find<localisation::prevod>();
    ASSERT_TRUE(catalogue && titles && reader);
    if (c.replaced) {
        // The copy was made in Reader's start(), so German here proves that the catalogue had been
        // replaced before that ran.
        EXPECT_EQ(reader->copied, german(13));
        EXPECT_EQ(titles->kontrol, german(0));
        EXPECT_EQ(titles->tac, german(2));
        EXPECT_EQ(catalogue->objas[0], german(4));
        EXPECT_EQ(catalogue->objasl, german(19));
        EXPECT_EQ(catalogue->radar, "") << "a missing translation shows as nothing";
        EXPECT_FALSE(engine.find(content::kTranslatorName)) << "its work done, the translator is switched off";
    } else {
        EXPECT_EQ(reader->copied, "SPEED");
        EXPECT_EQ(titles->kontrol, "CONTROLES");
        EXPECT_EQ(catalogue->objas[0], english(4));
    }
    // Holds for both outcomes: replacement reads only the store, and a pending change asks for
    // nothing in this scene.
    EXPECT_EQ(server.count(), 0u);
}

// Each refused case differs from CompletedRun in a single flag, which shows that all three are
// needed.
INSTANTIATE_TEST_SUITE_P(Translator, Replacement,
                         ::testing::Values(ReplaceCase{"CompletedRun", 1, 1, 1, true},
                                           ReplaceCase{"ChangePending", 0, 1, 1, false},
                                           ReplaceCase{"RowZeroLastTapped", 1, 0, 1, false},
                                           ReplaceCase{"NoRunEver", 1, 1, 0, false}),
                         [](const ::testing::TestParamInfo<ReplaceCase>& i) { return std::string(i.param.name); });

class Title : public LanguageDriver {
protected:
    // Opens the picker on row 18, English, so that tapping another row is a change. The frame at
    // the end lets the list be drawn before tap_row looks for a row.
    void SetUp() override {
        store().set_int(vocab::key::pocjezik, 1);
        store().set_int(vocab::key::jezik, 18);
        start(vocab::scene::jezik);
        step();
    }
};

TEST_F(Title, TappedLanguageShowsItsOwnName) {
    server.translate("German", "Deutsch");
    tap_row(26);
    EXPECT_EQ(picker()->jezik1, "German") << "the English name until the translation arrives";
    ASSERT_TRUE(step_until([&] { return picker()->jezik1 == "Deutsch"; }));
    EXPECT_EQ(store().get_string(vocab::key::jezik11), "Deutsch");
    EXPECT_EQ(server.seen()[0].target, "/translate_a/single?client=gtx&sl=en&tl=de&dt=t&q=German");
    // drawn() holds the last frame's elements, so one more frame is needed for the new title to
    // appear among them.
    step();
    ASSERT_NE(label("Deutsch"), nullptr);
    EXPECT_EQ(picker()->war, 0);
}

TEST_F(Title, OnlyTheNewestRequestSetsTheTitle) {
    server.translate("German", "Deutsch");
    // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part
    // of the \xa7 escape.
    server.translate("French", "Fran\xc3\xa7" "ais");
    // Late enough for French to overtake German, yet below the 600 ms limit, so the first request
    // is slow and not failed.
    server.slow_ms = 300;
    server.script([](int n) { return n == 0 ? Reply::Slow : Reply::Translate; });
    tap_row(26);
    step();  // the request for German is on its way
    tap_row(22);
    // Both conditions are needed: pending() alone could be 0 before the second request has
    // started.
    ASSERT_TRUE(step_until([&] { return server.count() == 2 && translator()->pending() == 0; }));
    steps(5);
    EXPECT_EQ(picker()->jezik1, "Fran\xc3\xa7" "ais");
    EXPECT_EQ(store().get_string(vocab::key::jezik11), "Fran\xc3\xa7" "ais");
}

TEST_F(Title, FailedRequestOpensTheWarningAndKeepsTheEnglishName) {
    server.always(Reply::NotJson);
    tap_row(26);
    ASSERT_TRUE(step_until([&] { return picker()->war == 1; }));
    EXPECT_EQ(picker()->jezik1, "German");
    EXPECT_EQ(store().get_int(vocab::key::jpromena), 0);
    EXPECT_EQ(store().get_string(vocab::key::jezik11), "");
    step();
    EXPECT_NE(label("WARNING"), nullptr);
    EXPECT_NE(label("You need to have internet, and wait one hour to change translate."), nullptr);
    // The "X" closes it.
    const GuiElement* x = nullptr;
    for (const GuiElement& e : drawn())
        if (e.kind == GuiKind::Button && e.text == "X") x = &e;
    ASSERT_NE(x, nullptr);
    // Aims 4 units inside the right edge of the clip and 4 below the button's top.
    click(x->clip.x + x->clip.w - 4.0f, x->rect.y + 4.0f);
    EXPECT_EQ(picker()->war, 0);
}

TEST_F(Title, RequestOfAGoneSceneWritesNothing) {
    server.translate("German", "Deutsch");
    server.slow_ms = 200;
    server.always(Reply::Slow);
    tap_row(26);
    ASSERT_TRUE(step_until([&] { return server.count() == 1; }));  // asked, not yet answered
    // Holds neither picker nor translator, so a late answer has no component of the new scene to
    // go to.
    engine.register_scene("elsewhere", [](Engine& e) { e.create("nothing"); });
    engine.load_scene("elsewhere");
    step();
    ASSERT_EQ(reached(), "elsewhere");
    steps(400);  // well past the slow answer
    EXPECT_EQ(store().get_string(vocab::key::jezik11), "");
    // Nothing may be left running in the web service for the scene that was dropped.
    EXPECT_EQ(engine.web().in_flight(), 0u);
}

}  // namespace
}  // namespace sk::testing
