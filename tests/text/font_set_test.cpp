/*
 * Checks how a list of font files turns into a numbered set of faces, and how a character finds
 * the face and the glyph that draw it. Some tests build a small FontSet from hand-written entries,
 * others query the set from shared_fonts(). A face number ties the calls together: find_font() and
 * bold_of() give one, and path(), glyph_for() and metrics() take it. What can be expected depends
 * on the fonts installed, so the coverage test relaxes its demand where a font is absent.
 */
#include <gtest/gtest.h>

#include "platform/text/font_set.h"
#include "text_test_util.h"

namespace sk::text {
namespace {

using testing::kDejaVu;
using testing::kNotoSans;
using testing::shared_fonts;

TEST(FontSet, DefaultListStartsWithNotoSansAndEndsWithDejaVu) {
    const auto files = default_font_files();
    ASSERT_GE(files.size(), 3u);
    EXPECT_EQ(files.front().path, kNotoSans);
    EXPECT_EQ(files.back().path, kDejaVu);
    for (const FontFile& f : files) EXPECT_FALSE(f.bold_path.empty()) << f.path;
}

TEST(FontSet, SkipsMissingFilesAndKeepsTheOrderOfTheRest) {
    SK_REQUIRE_FONT(kNotoSans);
    SK_REQUIRE_FONT(kDejaVu);
    // Numbers are given after skipping: the second entry becomes face 0 and the third face 1.
    // DejaVu stands before Noto Sans here, the reverse of the default list, so a set that imposed
    // its own order would fail.
    const FontSet fonts({{"/nonexistent/Font.ttf", 0, "/nonexistent/Font-Bold.ttf"},
                         {kDejaVu, 0, "/nonexistent/DejaVu-Bold.ttf"},
                         {kNotoSans, 0, ""}});
    ASSERT_EQ(fonts.count(), 2);
    EXPECT_EQ(fonts.path(0), kDejaVu);
    EXPECT_EQ(fonts.path(1), kNotoSans);
    // Neither has a loadable bold file: bold falls back to the regular face.
    EXPECT_EQ(fonts.bold_of(0), 0);
    // Face 0 names a bold file that does not exist and face 1 has an empty bold path; both get
    // their own number back.
    EXPECT_EQ(fonts.bold_of(1), 1);
}

TEST(FontSet, AFaceIndexPastTheCollectionIsSkipped) {
    SK_REQUIRE_FONT(kDejaVu);
    // The file itself can be opened, so it is the face index 7 that makes the entry drop out
    // instead of falling back to face 0.
    const FontSet fonts({{kDejaVu, 7, ""}});
    EXPECT_TRUE(fonts.empty());
}

TEST(FontSet, WithoutAnyFontEverythingAnswersNothing) {
    const FontSet fonts(std::vector<FontFile>{});
    EXPECT_TRUE(fonts.empty());
    EXPECT_EQ(fonts.find_font(U'a'), -1);
    // With no faces even number 0 is out of range, so these calls must check the number before
    // they use it.
    EXPECT_EQ(fonts.glyph_for(0, U'a'), 0u);
    EXPECT_EQ(fonts.hb_font(0), nullptr);
    EXPECT_EQ(fonts.ft_face(0), nullptr);
    EXPECT_EQ(fonts.metrics(0, 20).ascent, 0.0f);
}

TEST(FontSet, BoldFacesComeAfterTheRegularOnesAndDiffer) {
    const FontSet& fonts = shared_fonts();
    SK_REQUIRE_FONT(kNotoSans);
    const int bold = fonts.bold_of(0);
    // Bold faces are numbered from count() up to total_count() - 1, which keeps the numbers below
    // count() for the regular faces.
    EXPECT_GE(bold, fonts.count());
    EXPECT_LT(bold, fonts.total_count());
    EXPECT_NE(fonts.path(bold).find("Bold"), std::string::npos);
}

struct CoverageCase {
    char32_t cp;
    const char* font;  // file name part of the first face that has it
};

class FontCoverage : public ::testing::TestWithParam<CoverageCase> {};

TEST_P(FontCoverage, FindsTheFirstFaceWithTheCharacter) {
    const FontSet& fonts = shared_fonts();
    const int f = fonts.find_font(GetParam().cp);
    ASSERT_GE(f, 0) << std::hex << static_cast<unsigned>(GetParam().cp);
    const std::string& path = fonts.path(f);
    if (path.find(GetParam().font) == std::string::npos) {
        // Only a system without that font may answer with another face.
        const std::string dir = path.substr(0, path.rfind('/') + 1);
        // For Thai this looks for "NotoSansThai-Regular.ttf" in the directory of the face that
        // answered; if it is there, another face should not have won.
        EXPECT_FALSE(testing::have_font(dir + GetParam().font + "Regular.ttf"))
            << "got " << path << " for " << std::hex << static_cast<unsigned>(GetParam().cp);
    }
    EXPECT_NE(fonts.glyph_for(f, GetParam().cp), 0u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FontCoverage,
                         ::testing::Values(CoverageCase{U'A', "NotoSans-"},
                                           CoverageCase{U'Ж', "NotoSans-"},
                                           CoverageCase{U'λ', "NotoSans-"},
                                           CoverageCase{U'ب', "NotoSansArabic-"},
                                           CoverageCase{U'ש', "NotoSansHebrew-"},
                                           CoverageCase{U'क', "NotoSansDevanagari-"},
                                           CoverageCase{U'ক', "NotoSansBengali-"},
                                           CoverageCase{U'த', "NotoSansTamil-"},
                                           CoverageCase{U'ก', "NotoSansThai-"},
                                           CoverageCase{U'ລ', "NotoSansLao-"},
                                           CoverageCase{U'ក', "NotoSansKhmer-"},
                                           CoverageCase{U'မ', "NotoSansMyanmar-"},
                                           CoverageCase{U'ა', "NotoSansGeorgian-"},
                                           CoverageCase{U'Ա', "NotoSansArmenian-"},
                                           CoverageCase{U'አ', "NotoSansEthiopic-"},
                                           CoverageCase{U'飞', "NotoSansCJK-"},
                                           CoverageCase{U'か', "NotoSansCJK-"},
                                           CoverageCase{U'한', "NotoSansCJK-"}));

TEST(FontSet, AnUnassignedCodePointHasNoFont) {
    // The answer has to be -1, since 0 is a valid face number.
    EXPECT_EQ(shared_fonts().find_font(0x0378), -1);
    EXPECT_EQ(shared_fonts().find_font(0x10FFFD), -1);
}

TEST(FontSet, MetricsScaleWithThePixelSize) {
    const FontSet& fonts = shared_fonts();
    if (fonts.empty()) GTEST_SKIP() << "no fonts";
    const FaceMetrics a = fonts.metrics(0, 20), b = fonts.metrics(0, 40);
    EXPECT_GT(a.ascent, 10.0f);
    EXPECT_GT(a.descent, 0.0f);
    // Metrics rounded to whole pixels would fail here: 21.4 and 42.8 would become 21 and 43, and
    // 43 is not twice 21.
    EXPECT_NEAR(b.ascent, 2 * a.ascent, 1e-3);
    EXPECT_NEAR(b.descent, 2 * a.descent, 1e-3);
}

}  // namespace
}  // namespace sk::text
