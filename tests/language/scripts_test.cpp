// The 85 languages on screen: every language's own name and the sample translations lay out
// with a glyph for every character (no missing-glyph boxes) and run in their script's direction,
// and a translation is stored and drawn as the UTF-8 it came in.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/layout.h"
#include "script_samples.h"

namespace sk::testing {
namespace {

bool right_to_left(const std::string& code) { return code == "ar" || code == "fa" || code == "he" || code == "yi"; }

class Scripts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts_ = new text::FontSet(); }
    static void TearDownTestSuite() {
        delete fonts_;
        fonts_ = nullptr;
    }
    void SetUp() override {
        if (fonts_->empty()) GTEST_SKIP() << "no fonts installed";
    }
    // Every glyph of the laid-out text is a real one; the direction is the expected one.
    static void expect_drawn(const std::string& text, bool rtl, const std::string& what) {
        text::Layouter layouter(*fonts_);
        const text::Layout l = layouter.layout_uncached(text, 32);
        ASSERT_FALSE(l.lines.empty()) << what;
        int glyphs = 0;
        for (const text::Line& line : l.lines)
            for (const text::Glyph& g : line.glyphs) {
                ++glyphs;
                EXPECT_NE(g.glyph, 0u) << what << ": missing glyph at byte " << g.cluster << " of \"" << text << "\"";
            }
        EXPECT_GT(glyphs, 0) << what;
        EXPECT_GT(l.width, 0.0f) << what;
        EXPECT_EQ(l.rtl, rtl) << what << ": \"" << text << "\"";
    }
    static text::FontSet* fonts_;
};
text::FontSet* Scripts::fonts_ = nullptr;

TEST_F(Scripts, EveryLanguagesOwnNameIsDrawn) {
    for (int row = 0; row < localisation::kLanguageCount; ++row) {
        const std::string code(localisation::kLanguages[std::size_t(row)].code);
        expect_drawn(kOwnNames[std::size_t(row)], right_to_left(code), std::string(localisation::kLanguages[std::size_t(row)].name));
    }
}

TEST_F(Scripts, EveryEnglishNameOfTheListIsDrawn) {
    for (const localisation::Language& l : localisation::kLanguages) expect_drawn(std::string(l.name), false, "list row");
}

TEST_F(Scripts, TranslatedTextsOfEachScriptFamilyAreDrawn) {
    for (const TranslatedSample& s : kTranslatedSamples) {
        ASSERT_EQ(s.rtl, right_to_left(s.code));
        for (const char* t : s.texts)
            if (t) expect_drawn(t, s.rtl, s.code);
    }
}

}  // namespace
}  // namespace sk::testing
