/*
 * Lays out short texts and checks the lines and glyphs that come back: their order, their faces,
 * where lines break and how wide they are. Most checks read a glyph's cluster, the byte offset in
 * the UTF-8 text of the character it came from, because glyphs are stored from left to right on
 * screen while the text is in reading order. Rising offsets thus mean left-to-right text and
 * falling ones right-to-left. Most tests call layout_uncached(), which returns the layout by
 * value; the cache tests call layout(), whose results are compared as pointers.
 */
#include <algorithm>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/text/layout.h"
#include "text_samples.h"
#include "text_test_util.h"

namespace sk::text {
namespace {

using testing::clusters;
using testing::glyph_ids;
using testing::kNotoSans;
using testing::shared_fonts;

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() keeps the test body from running, so the bodies can index lines and
        // glyphs without first asking whether there are fonts.
        if (shared_fonts().empty()) GTEST_SKIP() << "no fonts on this system";
    }
    // GoogleTest builds a new fixture for each test, so each starts with an empty cache and the
    // default language. The tests that check cache_size() depend on that.
    Layouter layouter{shared_fonts()};
};

bool strictly_increasing(const std::vector<std::uint32_t>& v) {
    // Looks for a neighbouring pair whose left value is not smaller than the right; finding none
    // means the row rises. {0, 1, 1} fails on its last pair, while an empty row or a single value
    // passes.
    return std::adjacent_find(v.begin(), v.end(), std::greater_equal<>()) == v.end();
}
bool strictly_decreasing(const std::vector<std::uint32_t>& v) {
    // Equal neighbours fail here too, so two glyphs that share a cluster are not accepted as
    // falling.
    return std::adjacent_find(v.begin(), v.end(), std::less_equal<>()) == v.end();
}

// --- Every script of the interface --------------------------------------------------------

class SampleLayout : public LayoutTest, public ::testing::WithParamInterface<testing::Sample> {};

TEST_P(SampleLayout, EveryCharacterIsDrawnByTheFaceOfItsScript) {
    const testing::Sample& s = GetParam();
    const Layout l = layouter.layout_uncached(s.text, 24);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_EQ(l.rtl, s.rtl);
    EXPECT_GT(l.width, 24.0f);
    EXPECT_GT(l.line_height, 24.0f);
    const FontSet& fonts = shared_fonts();
    for (const Glyph& g : l.lines[0].glyphs) {
        EXPECT_NE(g.glyph, 0u) << "missing glyph at byte " << g.cluster;
        const std::string& path = fonts.path(g.font);
        const std::string file = path.substr(path.rfind('/') + 1);
        // rfind() with start position 0 can match only at the very beginning, so this asks whether
        // the file name starts with s.font.
        EXPECT_EQ(file.rfind(s.font, 0), 0u) << "byte " << g.cluster << " drawn by " << file;
    }
    float pen = 0;
    for (const Glyph& g : l.lines[0].glyphs) pen += g.advance;
    // A renderer places glyphs by adding up advances, so their sum has to end where the line's
    // stated width does.
    EXPECT_NEAR(pen, l.lines[0].width, 1e-3);
    EXPECT_FLOAT_EQ(l.width, l.lines[0].width);
}

TEST_P(SampleLayout, WrapsAtAThirdOfItsWidthWithoutOverflow) {
    const testing::Sample& s = GetParam();
    const float full = layouter.layout_uncached(s.text, 24).width;
    const float wrap = full / 3;
    const Layout l = layouter.layout_uncached(s.text, 24, wrap);
    EXPECT_GE(l.lines.size(), 3u);
    for (const Line& line : l.lines) {
        // Only a line of a single cluster (one syllable) may be wider than the wrap.
        const auto c = clusters(line);
        // For a line without glyphs all_of() is true without calling the lambda, so c[0] is not
        // read from an empty vector.
        const bool one_cluster = std::all_of(c.begin(), c.end(), [&](auto v) { return v == c[0]; });
        if (!one_cluster) {
            EXPECT_LE(line.width, wrap + 0.01f) << s.language;
        }
    }
    // All lines share one line height, even when fallback faces draw some of them.
    EXPECT_NEAR(l.height, l.line_height * static_cast<float>(l.lines.size()), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Languages, SampleLayout, ::testing::ValuesIn(testing::kSamples),
                         [](const auto& p) { return std::string(p.param.language); });

// --- Right to left -------------------------------------------------------------------------

TEST_F(LayoutTest, HebrewComesOutReversed) {
    const std::string text = "שלום";  // four letters of two bytes each
    const Layout l = layouter.layout_uncached(text, 30);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.rtl);
    EXPECT_TRUE(l.lines[0].rtl);
    // The letters start at bytes 0, 2, 4 and 6. The last one is drawn leftmost and so comes first
    // in the glyph list.
    EXPECT_EQ(clusters(l.lines[0]), (std::vector<std::uint32_t>{6, 4, 2, 0}));
}

TEST_F(LayoutTest, NumbersAndLatinInsideHebrewKeepTheirOwnOrder) {
    // Logical: HEBREW(0..7) ' '(8) '1'(9) '2' '3' ' '(12) 'a'(13) 'b' 'c'.
    // Seen on screen, right to left: the Hebrew word, then 123, then abc.
    const Layout l = layouter.layout_uncached("שלום 123 abc", 30);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.rtl);
    // From left to right: abc, a space, 123, a space, then the Hebrew word. The runs stand in
    // reverse order, but offsets still rise inside the Latin and the digit run; reversing the
    // whole line would show 321 and cba.
    EXPECT_EQ(clusters(l.lines[0]),
              (std::vector<std::uint32_t>{13, 14, 15, 12, 9, 10, 11, 8, 6, 4, 2, 0}));
}

TEST_F(LayoutTest, HebrewInsideEnglishIsReversedInPlace) {
    const Layout l = layouter.layout_uncached("go שלום now", 30);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_FALSE(l.rtl);
    // The Hebrew letters start at bytes 3, 5, 7 and 9, and only that run is turned round. The
    // spaces at 2 and 11 keep their places because the paragraph runs left to right.
    EXPECT_EQ(clusters(l.lines[0]),
              (std::vector<std::uint32_t>{0, 1, 2, 9, 7, 5, 3, 11, 12, 13, 14}));
}

TEST_F(LayoutTest, ArabicComesOutReversed) {
    const Layout l = layouter.layout_uncached("مرحبا بكم", 30);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_TRUE(l.rtl);
    // An exact list of offsets would depend on which letters the font merges into one glyph;
    // falling offsets are asked for instead.
    EXPECT_TRUE(strictly_decreasing(clusters(l.lines[0])));
}

TEST_F(LayoutTest, EachParagraphTakesItsOwnDirection) {
    const Layout l = layouter.layout_uncached("abc\nשלום", 30);
    ASSERT_EQ(l.lines.size(), 2u);
    // The newline ends the first paragraph, so the Latin letters before it do not decide the
    // direction of the Hebrew after it.
    EXPECT_FALSE(l.lines[0].rtl);
    EXPECT_TRUE(l.lines[1].rtl);
    EXPECT_TRUE(strictly_increasing(clusters(l.lines[0])));
    EXPECT_TRUE(strictly_decreasing(clusters(l.lines[1])));
}

TEST_F(LayoutTest, WrappedRightToLeftLinesStartWithTheFirstWords) {
    // Line order stays logical (first words on the first line); within each line the words
    // run right to left.
    const std::string text = "אחת שתיים שלוש ארבע חמש שש";
    const float one_word = layouter.layout_uncached("שתיים", 30).width;
    // Measuring a real word keeps the wrap in proportion to whatever font is installed; one and a
    // half words leave little room for a second word on a line.
    const Layout l = layouter.layout_uncached(text, 30, one_word * 1.5f);
    ASSERT_GE(l.lines.size(), 3u);
    std::uint32_t previous_max = 0;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const auto c = clusters(l.lines[i]);
        ASSERT_FALSE(c.empty());
        EXPECT_TRUE(strictly_decreasing(c)) << "line " << i;
        if (i > 0) {
            // In a falling row the front is the largest offset and the back the smallest. If the
            // smallest lies beyond the previous line's largest, the whole line comes later in the
            // text.
            EXPECT_GT(c.back(), previous_max);
        }
        previous_max = c.front();
    }
}

// --- Arabic joining ------------------------------------------------------------------------

TEST_F(LayoutTest, ArabicLettersJoinInAWord) {
    const char* letters[] = {"س", "ل", "ا", "م"};
    std::vector<std::uint32_t> isolated;
    for (const char* c : letters) {
        const Layout one = layouter.layout_uncached(c, 30);
        // Each letter alone must give exactly one glyph, or the list of isolated forms would not
        // match the letters one to one.
        ASSERT_EQ(one.lines.at(0).glyphs.size(), 1u);
        isolated.push_back(one.lines[0].glyphs[0].glyph);
    }
    const Layout word = layouter.layout_uncached("سلام", 30);
    ASSERT_EQ(word.lines.size(), 1u);
    const Line& line = word.lines[0];
    // The seen (first, rightmost) takes its initial form: a different glyph from the isolated.
    ASSERT_FALSE(line.glyphs.empty());
    // Glyphs run from left to right, so the last one in the list belongs to the first letter of
    // the word.
    const Glyph& seen = line.glyphs.back();
    EXPECT_EQ(seen.cluster, 0u);
    EXPECT_NE(seen.glyph, isolated[0]);
    // Lam-alef may be one ligature; in any case the word is not the row of isolated forms.
    std::vector<std::uint32_t> isolated_visual(isolated.rbegin(), isolated.rend());
    // If lam and alef merge, the line has three glyphs against four isolated ones, which counts as
    // different as well.
    EXPECT_NE(glyph_ids(line), isolated_visual);
}

TEST_F(LayoutTest, ArabicLettersSplitByAWrapTakeTheirEdgeForms) {
    // A wrap of one pixel puts each letter on a line of its own: each is then shaped alone,
    // so it must show its isolated form, not the joined form it has inside the word.
    const std::string word = "سسس";
    const Layout alone = layouter.layout_uncached("س", 30);
    const Layout joined = layouter.layout_uncached(word, 30);
    const Layout split = layouter.layout_uncached(word, 30, 1.0f);
    ASSERT_EQ(split.lines.size(), 3u);
    ASSERT_EQ(joined.lines.at(0).glyphs.size(), 3u);
    // The middle letter joins on both sides. Were its glyph the same as the isolated one, the loop
    // below would pass even if the letters had been shaped before the split.
    EXPECT_NE(joined.lines[0].glyphs[1].glyph, alone.lines.at(0).glyphs.at(0).glyph);
    for (const Line& line : split.lines) {
        ASSERT_EQ(line.glyphs.size(), 1u);
        EXPECT_EQ(line.glyphs[0].glyph, alone.lines[0].glyphs[0].glyph);
    }
}

// --- Line breaking -------------------------------------------------------------------------

// The text of one line, read back from the byte offsets of its glyphs (Latin only: one glyph
// per character, in logical order).
std::string line_text(const std::string& text, const Line& line) {
    std::string out;
    for (const Glyph& g : line.glyphs) out += text[g.cluster];
    return out;
}

TEST_F(LayoutTest, WrapsBetweenWordsAndKeepsThemWhole) {
    const std::string text = "The quick brown fox jumps over the lazy dog and runs away";
    for (float wrap : {90.0f, 150.0f, 240.0f, 400.0f}) {
        const Layout l = layouter.layout_uncached(text, 20, wrap);
        ASSERT_GE(l.lines.size(), 2u) << wrap;
        std::string rebuilt;
        for (const Line& line : l.lines) {
            EXPECT_LE(line.width, wrap + 0.01f) << wrap;
            const std::string s = line_text(text, line);
            EXPECT_FALSE(s.empty());
            // The space at a break belongs to neither line, so it adds no width at the edge of a
            // line and cannot shift aligned text.
            EXPECT_NE(s.front(), ' ');
            EXPECT_NE(s.back(), ' ');
            // Whole words: the line starts at the text's start or after a space, and ends
            // at the text's end or before one.
            const std::uint32_t first = line.glyphs.front().cluster;
            const std::uint32_t last = line.glyphs.back().cluster;
            EXPECT_TRUE(first == 0 || text[first - 1] == ' ') << s;
            EXPECT_TRUE(last + 1 == text.size() || text[last + 1] == ' ') << s;
            // Puts back the one space each break took away. A word lost, repeated or cut in two
            // would make the rebuilt text differ.
            rebuilt += (rebuilt.empty() ? "" : " ") + s;
        }
        EXPECT_EQ(rebuilt, text) << "wrap " << wrap;
    }
}

TEST_F(LayoutTest, AWordWiderThanTheWrapStartsAFreshLineAndIsCutOnlyThere) {
    const std::string text = "go Supercalifragilisticexpialidocious go";
    const float wrap = 60;
    const Layout l = layouter.layout_uncached(text, 20, wrap);
    ASSERT_GE(l.lines.size(), 3u);
    // The long word has to be cut anyway, yet its first letters must not fill the room left after
    // "go".
    EXPECT_EQ(line_text(text, l.lines[0]), "go");
    EXPECT_EQ(line_text(text, l.lines[1]).rfind("Super", 0), 0u);
    std::string rebuilt;
    for (const Line& line : l.lines) {
        EXPECT_LE(line.width, wrap + 0.01f);
        for (char c : line_text(text, line)) {
            // Spaces are left out because it depends on the font whether the final "go" shares a
            // line with the tail of the long word.
            if (c != ' ') rebuilt += c;
        }
    }
    EXPECT_EQ(rebuilt, "goSupercalifragilisticexpialidociousgo");
}

TEST_F(LayoutTest, AWrapNarrowerThanOneLetterStillShowsEveryLetter) {
    const Layout l = layouter.layout_uncached("abc", 20, 1.0f);
    // Each line takes at least one cluster even if it is wider than the wrap; otherwise breaking
    // would never get past the first letter.
    ASSERT_EQ(l.lines.size(), 3u);
    for (const Line& line : l.lines) EXPECT_EQ(line.glyphs.size(), 1u);
}

TEST_F(LayoutTest, ChineseWrapsBetweenCharacters) {
    const std::string text = "我们的飞机在山上飞得很快";
    const float wrap = 24 * 3.5f;
    const Layout l = layouter.layout_uncached(text, 24, wrap);
    // A Chinese character is one em wide, 24 pixels here. The wrap is 84, so three fit in 72 and a
    // fourth would need 96; twelve characters make four lines.
    ASSERT_EQ(l.lines.size(), 4u);
    for (const Line& line : l.lines) {
        EXPECT_EQ(line.glyphs.size(), 3u);
        EXPECT_LE(line.width, wrap);
    }
}

TEST_F(LayoutTest, NoWrapMeansOneLine) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    // Zero, negative and NaN widths all mean no wrap. NaN fails every ordered comparison, so a
    // test for wrap <= 0 alone would miss it.
    for (float wrap : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(layouter.layout_uncached(text, 20, wrap).lines.size(), 1u);
    }
}

struct BreakCase {
    const char* name;
    const char* text;
    // The expected text of each line from top to bottom. A text with n breaks has n + 1 lines, so
    // a break at the very end adds an empty one.
    std::vector<std::string> lines;
};

class NewlineBreaks : public LayoutTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(NewlineBreaks, BreakWhereverTheTextSays) {
    const std::string text = GetParam().text;
    // The wrap is far wider than the texts, so only their newlines can end a line, though wrapping
    // is switched on.
    const Layout l = layouter.layout_uncached(text, 20, 1000.0f);
    ASSERT_EQ(l.lines.size(), GetParam().lines.size());
    float widest = 0;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        EXPECT_EQ(line_text(text, l.lines[i]), GetParam().lines[i]) << "line " << i;
        widest = std::max(widest, l.lines[i].width);
    }
    EXPECT_FLOAT_EQ(l.width, widest);
    // Empty lines count in full here: "one\n\nthree" is three line heights tall although its
    // middle line has no glyphs.
    EXPECT_NEAR(l.height, l.line_height * static_cast<float>(l.lines.size()), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NewlineBreaks,
    ::testing::Values(BreakCase{"single", "one\ntwo", {"one", "two"}},
                      BreakCase{"blank_line", "one\n\nthree", {"one", "", "three"}},
                      BreakCase{"trailing", "one\n", {"one", ""}},
                      BreakCase{"crlf_is_one_break", "one\r\ntwo", {"one", "two"}},
                      BreakCase{"only_breaks", "\n\n", {"", "", ""}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(LayoutTest, NewlinesAndWrappingCombine) {
    const std::string text = "alpha beta gamma\ndelta";
    // One pixel more than the two words need keeps rounding from pushing "beta" down, and is still
    // too little for "gamma".
    const float wrap = layouter.layout_uncached("alpha beta", 20).width + 1;
    const Layout l = layouter.layout_uncached(text, 20, wrap);
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(line_text(text, l.lines[0]), "alpha beta");
    EXPECT_EQ(line_text(text, l.lines[1]), "gamma");
    EXPECT_EQ(line_text(text, l.lines[2]), "delta");
}

// --- Fallback and bad input ----------------------------------------------------------------

TEST_F(LayoutTest, CharactersNoFontHasGetTheFirstFontsMissingGlyph) {
    // U+0378 is unassigned, U+10FFFD private use: no font draws them.
    const Layout l = layouter.layout_uncached("a\xCD\xB8" "b\xF4\x8F\xBF\xBD", 24);
    ASSERT_EQ(l.lines.size(), 1u);
    const auto& g = l.lines[0].glyphs;
    // One glyph for each character, not for each byte: a, the two-byte U+0378, b and the four-byte
    // U+10FFFD. The literal is split before the b because it would otherwise be read as another
    // digit of the hex escape.
    ASSERT_EQ(g.size(), 4u);
    EXPECT_NE(g[0].glyph, 0u);
    EXPECT_EQ(g[1].font, 0);
    EXPECT_EQ(g[1].glyph, 0u);
    EXPECT_GT(g[1].advance, 0.0f);  // the box takes room, so the reader sees something is there
    EXPECT_EQ(g[3].font, 0);
    EXPECT_EQ(g[3].glyph, 0u);
}

TEST_F(LayoutTest, MixedScriptsInOneLabelEachFindTheirFont) {
    const std::string text = "Rank 5: 飞机 हिन्दी አማርኛ 😀";
    const Layout l = layouter.layout_uncached(text, 24);
    ASSERT_EQ(l.lines.size(), 1u);
    const FontSet& fonts = shared_fonts();
    auto font_at = [&](std::string_view piece) {
        const auto at = static_cast<std::uint32_t>(text.find(piece));
        // Searches by byte offset and not by position, since shaping may merge or reorder glyphs
        // and the nth glyph need not be the nth character.
        for (const Glyph& g : l.lines[0].glyphs) {
            if (g.cluster == at) return fonts.path(g.font);
        }
        return std::string("(none)");
    };
    EXPECT_NE(font_at("R").find("NotoSans-"), std::string::npos);
    EXPECT_NE(font_at("飞").find("CJK"), std::string::npos);
    EXPECT_NE(font_at("ह").find("Devanagari"), std::string::npos);
    EXPECT_NE(font_at("አ").find("Ethiopic"), std::string::npos);
    // The emoji: any face that has it, else the missing glyph of the first; never a crash.
    EXPECT_NE(font_at("😀"), "(none)");
}

TEST_F(LayoutTest, InvalidUtf8IsShownAsReplacementCharacters) {
    const std::string text = "ab\xFF\xC0" "cd\xE2\x82";
    const Layout l = layouter.layout_uncached(text, 24);
    ASSERT_EQ(l.lines.size(), 1u);
    // The bytes FF and C0 each become one replacement character, at 2 and 3. E2 82 is the start of
    // a cut-off sequence and becomes a single one at 6, so eight bytes give seven glyphs.
    EXPECT_EQ(clusters(l.lines[0]), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    const Layout replacement = layouter.layout_uncached("\xEF\xBF\xBD", 24);
    for (std::size_t i : {2u, 3u, 6u}) {
        EXPECT_EQ(l.lines[0].glyphs[i].glyph, replacement.lines.at(0).glyphs.at(0).glyph);
    }
}

TEST_F(LayoutTest, ControlCharactersTakeNoRoom) {
    const float plain = layouter.layout_uncached("ab", 24).width;
    EXPECT_NEAR(layouter.layout_uncached(std::string("a\x01\x7F" "b"), 24).width, plain, 0.01);
    // The explicit length keeps the NUL and the b in the string; without it the text would end
    // after the a.
    EXPECT_NEAR(layouter.layout_uncached(std::string("a\0b", 3), 24).width, plain, 0.01);
}

TEST_F(LayoutTest, NothingToLayOutGivesNoLines) {
    // Empty text has no line at all, unlike a text of newlines only, which has empty lines.
    EXPECT_TRUE(layouter.layout_uncached("", 24).lines.empty());
    EXPECT_TRUE(layouter.layout_uncached("abc", 0).lines.empty());
    EXPECT_TRUE(layouter.layout_uncached("abc", -3).lines.empty());
}

TEST(LayoutWithoutFonts, GivesEmptyLayouts) {
    const FontSet none(std::vector<FontFile>{});
    Layouter layouter(none);
    for (const char* text : {"abc", "שלום", "飞机", "a\nb", ""}) {
        const auto l = layouter.layout(text, 24, 100);
        // layout() is read through its pointer here, so it must hand back an empty layout and not
        // null when there are no fonts.
        EXPECT_TRUE(l->lines.empty());
        EXPECT_EQ(l->width, 0.0f);
        EXPECT_EQ(l->height, 0.0f);
    }
}

// --- Size, bold, language ------------------------------------------------------------------

TEST_F(LayoutTest, WidthScalesWithSizeAndBoldIsWider) {
    const float w20 = layouter.layout_uncached("Choose your plane", 20).width;
    const float w40 = layouter.layout_uncached("Choose your plane", 40).width;
    // Rounding each of the 17 advances to whole pixels would add up to more than this tolerance
    // allows.
    EXPECT_NEAR(w40, 2 * w20, 0.05);
    const Layout bold = layouter.layout_uncached("Choose your plane", 20, 0, true);
    EXPECT_GT(bold.width, w20);
    // Numbers from count() upwards are bold faces, so this proves that no letter fell back to the
    // regular face.
    for (const Glyph& g : bold.lines.at(0).glyphs) EXPECT_GE(g.font, shared_fonts().count());
}

TEST_F(LayoutTest, BoldFallsBackThroughTheSameScripts) {
    const Layout l = layouter.layout_uncached("飞机 שלום", 20, 0, true);
    // Only the glyph is checked: a script without a bold file may be drawn by its regular face,
    // but not by the missing glyph.
    for (const Glyph& g : l.lines.at(0).glyphs) EXPECT_NE(g.glyph, 0u);
}

TEST_F(LayoutTest, TheLanguageSelectsLocalForms) {
    // U+0431 (be) has a distinct Serbian form in Noto Sans.
    const std::uint32_t russian = layouter.layout_uncached("б", 24).lines.at(0).glyphs.at(0).glyph;
    // Puts an entry in the cache, so the zero below shows that set_language() drops it. If it
    // stayed, the next call would return the glyph of the earlier language.
    layouter.layout("б", 24);
    layouter.set_language("sr");
    EXPECT_EQ(layouter.cache_size(), 0u);
    const std::uint32_t serbian = layouter.layout("б", 24)->lines.at(0).glyphs.at(0).glyph;
    EXPECT_NE(serbian, russian);
}

// --- Cache ---------------------------------------------------------------------------------

TEST_F(LayoutTest, CacheHitsOnlyForTheSameTextSizeWrapAndWeight) {
    const auto a = layouter.layout("PLAY", 24, 100);
    // Equal pointers mean the stored layout was handed out again; a new layout with the same
    // content would not compare equal.
    EXPECT_EQ(layouter.layout("PLAY", 24, 100), a);
    EXPECT_NE(layouter.layout("PLAY", 25, 100), a);
    EXPECT_NE(layouter.layout("PLAY", 24, 101), a);
    EXPECT_NE(layouter.layout("PLAY", 24, 100, true), a);
    EXPECT_NE(layouter.layout("PLAy", 24, 100), a);
    // The first call and the four variants make five entries; the repeated call adds none.
    EXPECT_EQ(layouter.cache_size(), 5u);
    // Every "no wrap" width is the same key.
    EXPECT_EQ(layouter.layout("PLAY", 24, 0), layouter.layout("PLAY", 24, -1));
}

TEST_F(LayoutTest, CachedLayoutEqualsAFreshOne) {
    const auto cached = layouter.layout("שלום 123 abc", 24, 80);
    const Layout fresh = layouter.layout_uncached("שלום 123 abc", 24, 80);
    ASSERT_EQ(cached->lines.size(), fresh.lines.size());
    for (std::size_t i = 0; i < fresh.lines.size(); ++i) {
        EXPECT_EQ(clusters(cached->lines[i]), clusters(fresh.lines[i]));
        EXPECT_EQ(glyph_ids(cached->lines[i]), glyph_ids(fresh.lines[i]));
    }
}

TEST(LayoutCache, DropsTheLeastRecentlyUsedWhenFull) {
    if (shared_fonts().empty()) GTEST_SKIP() << "no fonts";
    Layouter layouter(shared_fonts(), 2);
    const auto a = layouter.layout("a", 20);
    const auto b = layouter.layout("b", 20);
    EXPECT_EQ(layouter.layout("a", 20), a);  // a is now the most recent
    layouter.layout("c", 20);                // evicts b
    EXPECT_EQ(layouter.cache_size(), 2u);
    EXPECT_EQ(layouter.layout("a", 20), a);
    // b is still held, so a newly built layout cannot sit at the same address, and different
    // pointers prove that the entry had been evicted.
    EXPECT_NE(layouter.layout("b", 20), b);
    // A held layout outlives its eviction.
    EXPECT_EQ(b->lines.at(0).glyphs.size(), 1u);
}

}  // namespace
}  // namespace sk::text
