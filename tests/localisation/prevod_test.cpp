// The text catalogue: every English text exactly as it is shown and stored, where each run index
// lands, and how the scene's tutorial array is filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localisation/prevod.h"
#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::localisation {
namespace {

struct TextCase {
    const char* name;
    int run_index;
    std::string prevod::*field;  // null for the tutorial entries
    int step;                    // tutorial entry, or -1
    const char* english;
};

const TextCase kTexts[] = {
    {"RatingPrompt", 3, &prevod::objasrank, -1, "Please send us your comments about the game, since the game is still in development."},
    {"TutorialBlueArrow", 4, nullptr, 0, "The blue arrow shows the position of the enemy plane"},
    {"TutorialRedCircle", 5, nullptr, 1, "When the circle turns red you fire a rocket and then the hit is more accurate"},
    {"TutorialSkulls", 6, nullptr, 2, "Collect skulls so you can buy new planes"},
    {"TutorialRefill", 7, nullptr, 3, "Refill the rockets by passing through the refill sphere."},
    {"TutorialDone", 8, nullptr, 4, "You have completed the tutorial, For the rest, see for yourself, Good luck !!!!"},
    {"RankExplanation", 9, &prevod::objascin, -1, "For two consecutive victories you get one rank higher, and for two consecutive defeats you fall one rank lower."},
    {"WeaponsLoaded", 10, &prevod::dopuna, -1, "WEAPONS LOADED"},
    {"Shield", 11, &prevod::stit, -1, "SHIELD"},
    {"LivesCompleted", 12, &prevod::zdravlje, -1, "LIVES COMPLETED"},
    {"Speed", 13, &prevod::brzina, -1, "SPEED"},
    {"NumberOfRockets", 14, &prevod::brojr, -1, "NUMBER OF ROCKETS"},
    {"RadarRange", 15, &prevod::radar, -1, "RADAR RANGE"},
    {"Maneuverability", 16, &prevod::manevar, -1, "MANEUVERABILITY"},
    {"Lives", 17, &prevod::zivoti1, -1, "LIVES"},
    {"DecoyFlares", 18, &prevod::mamac, -1, "AIRCRAFT DECOY FLARES"},
    {"EnoughSkulls", 19, &prevod::objasl, -1, "YOU HAVE ENOUGH SKULLS TO BUY A NEW PLANE"},
};

class Catalogue : public ::testing::Test {
protected:
    Engine engine;
    prevod* cat = nullptr;
    // The scene tags the catalogue's object and hands it its tutorial array; `scene_text`
    // stands for any text a scene might have left in a field.
    void build(std::vector<std::string> objas, const std::string& scene_text = "") {
        engine.register_scene("s", [objas, scene_text](Engine& e) {
            Object& o = e.create("catalogue");
            o.set_tag(vocab::tag::prevod);
            prevod& p = o.add<prevod>();
            p.objas = objas;
            if (!scene_text.empty()) p.brzina = p.objasrank = scene_text;
        });
        engine.start_scene("s");
        cat = engine.find_first(vocab::tag::prevod)->get<prevod>();
    }
};

class EnglishText : public Catalogue, public ::testing::WithParamInterface<TextCase> {};
INSTANTIATE_TEST_SUITE_P(Texts, EnglishText, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

TEST_P(EnglishText, IsSetAtCreationAndAnsweredByItsRunIndex) {
    const TextCase& c = GetParam();
    build(std::vector<std::string>(5, "scene"), "left by the scene");
    ASSERT_TRUE(cat);
    const std::string& held = c.field ? cat->*c.field : cat->objas[std::size_t(c.step)];
    EXPECT_EQ(held, c.english);
    ASSERT_NE(cat->text(c.run_index), nullptr);
    EXPECT_EQ(cat->text(c.run_index), &held);
    // The stored translations are keyed by the same wording, in the same run order.
    EXPECT_EQ(vocab::kTranslatedTexts[std::size_t(c.run_index)], c.english);
}

TEST_F(Catalogue, TranslationsWrittenThroughTheRunIndexStayInTheFields) {
    build(std::vector<std::string>(5));
    *cat->text(13) = "BRZINA";
    *cat->text(6) = "Skupljaj lobanje";
    EXPECT_EQ(cat->brzina, "BRZINA");
    EXPECT_EQ(cat->objas[2], "Skupljaj lobanje");
}

TEST_F(Catalogue, TheControlsScreensIndexesAndThoseBeyondTheRunAreNotHere) {
    build(std::vector<std::string>(5));
    for (int i : {-1, 0, 1, 2, 20, 100}) EXPECT_EQ(cat->text(i), nullptr) << i;
}

TEST_F(Catalogue, FillsTheFirstFiveTutorialEntriesAndLeavesTheScenesOthers) {
    build({"a", "b", "c", "d", "e", "sixth", "seventh"});
    ASSERT_EQ(cat->objas.size(), 7u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cat->objas[std::size_t(i)], vocab::kTranslatedTexts[std::size_t(4 + i)]);
    EXPECT_EQ(cat->objas[5], "sixth");
    EXPECT_EQ(cat->objas[6], "seventh");
}

TEST_F(Catalogue, AShortTutorialArrayGrowsToFive) {
    build({"only one"});
    ASSERT_EQ(cat->objas.size(), 5u);
    EXPECT_EQ(cat->objas[4], "You have completed the tutorial, For the rest, see for yourself, Good luck !!!!");
}

TEST_F(Catalogue, StoredTranslationsAreLeftToTheTranslator) {
    // Even with a completed run and a stored translation, the catalogue itself stays English:
    // replacing the texts is the scene translator's job.
    engine.store().set_int(vocab::key::jezikgotov, 1);
    engine.store().set_int(vocab::key::jpromena, 1);
    engine.store().set_int(vocab::key::aba, 1);
    engine.store().set_string("SPEED", "BRZINA");
    build(std::vector<std::string>(5));
    engine.step(1.0f / 60.0f);
    EXPECT_EQ(cat->brzina, "SPEED");
}

}  // namespace
}  // namespace sk::localisation
