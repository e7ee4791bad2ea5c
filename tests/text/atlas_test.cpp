#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/text/atlas.h"
#include "platform/text/layout.h"
#include "text_test_util.h"

namespace sk::text {
namespace {

using testing::shared_fonts;

class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (shared_fonts().empty()) GTEST_SKIP() << "no fonts on this system";
    }
    // The glyph that draws `text` (one character) and the face it comes from.
    Glyph shaped(std::string_view text, int size = 24) {
        Layouter layouter(shared_fonts());
        return layouter.layout_uncached(text, size).lines.at(0).glyphs.at(0);
    }
};

// The glyph's bitmap read back from its page: rows top-down as on screen.
std::vector<std::vector<int>> bitmap(const GlyphAtlas& atlas, const AtlasGlyph& g) {
    const AtlasPage& img = atlas.page(g.page);
    const int x0 = static_cast<int>(std::lround(g.u0 * static_cast<float>(img.width)));
    const int top = static_cast<int>(std::lround(g.v0 * static_cast<float>(img.height)));
    std::vector<std::vector<int>> rows(static_cast<std::size_t>(g.height));
    for (int r = 0; r < g.height; ++r) {
        for (int c = 0; c < g.width; ++c) rows[r].push_back(img.at(x0 + c, top - 1 - r));
    }
    return rows;
}

int sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

TEST_F(AtlasTest, AGlyphLeavesWhiteCoverageInItsRectangleOnly) {
    GlyphAtlas atlas(shared_fonts());
    const Glyph a = shaped("A");
    const AtlasGlyph& g = atlas.glyph(a.font, a.glyph, 48);
    ASSERT_GE(g.page, 0);
    EXPECT_GT(g.width, 20);
    EXPECT_GT(g.height, 25);
    EXPECT_LT(g.offset_y, -25);  // the bitmap's top is well above the baseline
    const AtlasPage& img = atlas.page(g.page);
    int inside = 0, outside = 0;
    const int x0 = static_cast<int>(std::lround(g.u0 * img.width));
    const int y0 = static_cast<int>(std::lround(g.v1 * img.height));
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const bool in = x >= x0 && x < x0 + g.width && y >= y0 && y < y0 + g.height;
            (in ? inside : outside) += img.at(x, y);
        }
    }
    EXPECT_GT(inside, 255 * 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(AtlasTest, PagesHoldGlyphsUprightWithRowZeroAtTheBottom) {
    // A "T": the bar is at the top of the bitmap, so at the larger v of the page.
    GlyphAtlas atlas(shared_fonts());
    const Glyph t = shaped("T");
    const AtlasGlyph& g = atlas.glyph(t.font, t.glyph, 64);
    ASSERT_GE(g.page, 0);
    EXPECT_GT(g.v0, g.v1);
    const auto rows = bitmap(atlas, g);
    EXPECT_GT(sum(rows.front()), 3 * sum(rows.back()));
}

TEST_F(AtlasTest, TheSameGlyphIsRasterisedOnceAndNewOnesBumpThePageVersion) {
    GlyphAtlas atlas(shared_fonts());
    const Glyph a = shaped("a"), b = shaped("b");
    const AtlasGlyph first = atlas.glyph(a.font, a.glyph, 20);
    const std::uint64_t v1 = atlas.page(first.page).version;
    const AtlasGlyph again = atlas.glyph(a.font, a.glyph, 20);
    EXPECT_EQ(atlas.page(first.page).version, v1);
    EXPECT_EQ(again.u0, first.u0);
    EXPECT_EQ(again.v0, first.v0);
    EXPECT_EQ(atlas.glyph_count(), 1u);

    atlas.glyph(b.font, b.glyph, 20);
    EXPECT_GT(atlas.page(first.page).version, v1);
    const std::uint64_t v2 = atlas.page(first.page).version;
    atlas.glyph(a.font, a.glyph, 21);  // another size is another glyph
    EXPECT_GT(atlas.page(first.page).version, v2);
    EXPECT_EQ(atlas.glyph_count(), 3u);
}

TEST_F(AtlasTest, RowsWrittenSinceAVersionAreTheNewGlyphsOnly) {
    GlyphAtlas atlas(shared_fonts());
    const Glyph a = shaped("a"), t = shaped("T");
    const AtlasGlyph small = atlas.glyph(a.font, a.glyph, 20);
    const AtlasPage& page = atlas.page(small.page);
    int first = -1, last = -1;
    page.rows_since(0, first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, page.height) << "a renderer that has nothing sends the whole page";
    const std::uint64_t v1 = page.version;
    page.rows_since(v1, first, last);
    EXPECT_EQ(first, last) << "nothing new";

    // A taller glyph opens a shelf of its own above the first one's.
    const AtlasGlyph tall = atlas.glyph(t.font, t.glyph, 60);
    ASSERT_EQ(tall.page, small.page);
    page.rows_since(v1, first, last);
    const int bottom = static_cast<int>(std::lround(tall.v1 * page.height));
    const int top = static_cast<int>(std::lround(tall.v0 * page.height));
    EXPECT_LE(first, bottom);
    EXPECT_GE(last, top);
    EXPECT_LE(last - first, tall.height + 2) << "only the new glyph's rows";
    EXPECT_GE(first, static_cast<int>(std::lround(small.v0 * page.height))) << "none of the first glyph's";

    const std::uint64_t v2 = page.version;
    atlas.clear();
    atlas.page(0).rows_since(v2, first, last);
    EXPECT_EQ(last - first, atlas.page(0).height) << "a wiped page goes whole";
}

TEST_F(AtlasTest, ASpaceHasNothingToDraw) {
    GlyphAtlas atlas(shared_fonts());
    const Glyph space = shaped(" ");
    EXPECT_EQ(atlas.glyph(space.font, space.glyph, 30).page, -1);
    EXPECT_EQ(atlas.page_count(), 0);
}

TEST_F(AtlasTest, BadRequestsDrawNothing) {
    GlyphAtlas atlas(shared_fonts());
    EXPECT_EQ(atlas.glyph(-1, 5, 20).page, -1);
    EXPECT_EQ(atlas.glyph(shared_fonts().total_count(), 5, 20).page, -1);
    EXPECT_EQ(atlas.glyph(0, 5, 0).page, -1);
    EXPECT_EQ(atlas.glyph(0, 5, GlyphAtlas::kMaxPixelSize).page, -1);
    EXPECT_EQ(atlas.glyph(0, 0xFFFFFF, 20).page, -1);  // no such glyph id
}

TEST_F(AtlasTest, TheMissingGlyphBoxIsDrawn) {
    GlyphAtlas atlas(shared_fonts());
    const AtlasGlyph& box = atlas.glyph(0, 0, 30);
    ASSERT_GE(box.page, 0);
    EXPECT_GT(box.height, 10);
}

// Screen sizes from H/50 at 540 pixels high to H/3 at 1080.
class AtlasSizes : public AtlasTest, public ::testing::WithParamInterface<int> {};

TEST_P(AtlasSizes, LatinAndChineseGlyphsScaleWithTheSize) {
    const int size = GetParam();
    GlyphAtlas atlas(shared_fonts());
    for (const char* ch : {"W", "g", "飞"}) {
        const Glyph s = shaped(ch);
        const AtlasGlyph& g = atlas.glyph(s.font, s.glyph, size);
        ASSERT_GE(g.page, 0) << ch << " at " << size;
        const AtlasPage& img = atlas.page(g.page);
        EXPECT_GE(g.height, size * 45 / 100) << ch;
        EXPECT_LE(g.height, size * 115 / 100 + 2) << ch;
        EXPECT_LE(g.width, size * 115 / 100 + 2) << ch;
        const auto rows = bitmap(atlas, g);
        int total = 0;
        for (const auto& r : rows) total += sum(r);
        EXPECT_GT(total, 255 * g.height) << ch << " at " << size;
        EXPECT_LE(g.u1, 1.0f);
        EXPECT_GE(g.v1, 0.0f);
        EXPECT_LE(static_cast<int>(std::lround(g.v0 * img.height)), img.height);
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, AtlasSizes,
                         ::testing::Values(10, 11, 13, 16, 21, 27, 36, 54, 77, 108, 154, 216, 360));

struct Box {
    int page, x, y, w, h;
};

Box box_of(const GlyphAtlas& atlas, const AtlasGlyph& g) {
    const AtlasPage& img = atlas.page(g.page);
    return {g.page, static_cast<int>(std::lround(g.u0 * img.width)),
            static_cast<int>(std::lround(g.v1 * img.height)), g.width, g.height};
}

// Every glyph of `boxes` keeps at least one empty pixel from every other on its page.
void expect_apart(const std::vector<Box>& boxes) {
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& a = boxes[i];
            const Box& b = boxes[j];
            if (a.page != b.page) continue;
            const bool apart = a.x + a.w < b.x || b.x + b.w < a.x || a.y + a.h < b.y || b.y + b.h < a.y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j << " touch on page " << a.page;
        }
}

TEST_F(AtlasTest, AFullPageOpensANewOneAndGlyphsNeverOverlap) {
    GlyphAtlas atlas(shared_fonts(), 128);
    Layouter layouter(shared_fonts());
    const Layout l = layouter.layout_uncached(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789飞机选择", 24);
    std::vector<Box> boxes;
    for (int size : {18, 24, 31}) {
        for (const Glyph& g : l.lines.at(0).glyphs) {
            const AtlasGlyph& ag = atlas.glyph(g.font, g.glyph, size);
            ASSERT_GE(ag.page, 0);
            boxes.push_back(box_of(atlas, ag));
        }
    }
    EXPECT_GT(atlas.page_count(), 2);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        const AtlasPage& img = atlas.page(a.page);
        EXPECT_EQ(img.width, 128);
        EXPECT_GE(a.x, 1);
        EXPECT_GE(a.y, 1);
        EXPECT_LE(a.x + a.w, img.width - 1);
        EXPECT_LE(a.y + a.h, img.height - 1);
    }
    expect_apart(boxes);
}

// Texts at a dozen sizes (a match's HUD) give a shelf to every height band and use up a page's
// rows long before its area: later glyphs take the spare width of taller shelves instead of
// opening a second page.
TEST_F(AtlasTest, ShelvesWithSpareWidthTakeGlyphsOnceThePageHasNoRowsLeft) {
    GlyphAtlas atlas(shared_fonts(), 256);
    const Glyph a = shaped("A");
    std::vector<Box> boxes;
    for (int size : {120, 100, 84, 70, 59, 49, 41, 34, 28, 24, 20, 17, 14, 12, 10}) {
        const AtlasGlyph& g = atlas.glyph(a.font, a.glyph, size);
        ASSERT_GE(g.page, 0) << size;
        boxes.push_back(box_of(atlas, g));
    }
    EXPECT_EQ(atlas.page_count(), 1);
    expect_apart(boxes);
}

// A number a third of the screen high, drawn after the page's rows are used up by smaller
// texts, gets a page of its own size, not a whole page for little more than itself.
TEST_F(AtlasTest, ABigGlyphThatFindsThePageFullGetsAPageOfItsOwnSize) {
    GlyphAtlas atlas(shared_fonts(), 256);
    Layouter layouter(shared_fonts());
    const Layout l = layouter.layout_uncached("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 24);
    std::vector<Box> boxes;
    // Full shelves that leave too few rows for the big glyph.
    for (const Glyph& g : l.lines.at(0).glyphs) boxes.push_back(box_of(atlas, atlas.glyph(g.font, g.glyph, 59)));
    ASSERT_EQ(atlas.page_count(), 1);
    const Glyph eight = shaped("8");
    const AtlasGlyph& big = atlas.glyph(eight.font, eight.glyph, 120);
    ASSERT_EQ(big.page, 1);
    const AtlasPage& own = atlas.page(1);
    EXPECT_LT(own.width, 256);
    EXPECT_LT(own.height, 256);
    EXPECT_GE(own.width, big.width);
    EXPECT_GE(own.height, big.height);
    int covered = 0;
    for (const auto& row : bitmap(atlas, big)) covered += sum(row);
    EXPECT_GT(covered, 0) << "the glyph is drawn on its page";
    // Small glyphs still find the shared page, never the big glyph's.
    const Glyph b = shaped("b");
    EXPECT_EQ(atlas.glyph(b.font, b.glyph, 12).page, 0);
    expect_apart(boxes);
}

TEST_F(AtlasTest, AGlyphTooBigForAPageGetsAPageOfItsOwn) {
    GlyphAtlas atlas(shared_fonts(), 128);
    const Glyph small = shaped("a"), big = shaped("飞");
    atlas.glyph(small.font, small.glyph, 20);
    const AtlasGlyph& g = atlas.glyph(big.font, big.glyph, 360);
    ASSERT_GE(g.page, 1);
    const AtlasPage& img = atlas.page(g.page);
    EXPECT_GE(img.width, g.width);
    EXPECT_GE(img.height, g.height);
    EXPECT_GT(g.width, 128);
    // Later small glyphs do not land on the big glyph's page.
    const Glyph other = shaped("b");
    EXPECT_NE(atlas.glyph(other.font, other.glyph, 20).page, g.page);
}

TEST_F(AtlasTest, ClearWipesThePagesAndBumpsTheirVersions) {
    GlyphAtlas atlas(shared_fonts());
    const Glyph a = shaped("a");
    const AtlasGlyph g = atlas.glyph(a.font, a.glyph, 40);
    const std::uint64_t v = atlas.page(g.page).version;
    atlas.clear();
    EXPECT_EQ(atlas.glyph_count(), 0u);
    ASSERT_EQ(atlas.page_count(), 1);
    EXPECT_GT(atlas.page(0).version, v);
    int coverage = 0;
    for (std::uint8_t c : atlas.page(0).coverage) coverage += c;
    EXPECT_EQ(coverage, 0);
    EXPECT_GE(atlas.glyph(a.font, a.glyph, 40).page, 0);
}

TEST_F(AtlasTest, ResetKeepsTheFirstPageAndEveryLaterVersionIsNew) {
    GlyphAtlas atlas(shared_fonts(), 128);
    Layouter layouter(shared_fonts());
    const Layout l = layouter.layout_uncached("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 24);
    auto fill = [&](int size) {
        for (const Glyph& g : l.lines.at(0).glyphs) atlas.glyph(g.font, g.glyph, size);
    };
    fill(30);
    fill(36);
    ASSERT_GT(atlas.page_count(), 2);
    std::uint64_t newest = 0;
    for (int p = 0; p < atlas.page_count(); ++p) newest = std::max(newest, atlas.page(p).version);

    atlas.reset();
    EXPECT_EQ(atlas.page_count(), 1);
    EXPECT_EQ(atlas.glyph_count(), 0u);
    EXPECT_GT(atlas.page(0).version, newest);
    int coverage = 0;
    for (std::uint8_t c : atlas.page(0).coverage) coverage += c;
    EXPECT_EQ(coverage, 0);
    // Pages made again after the reset: every row newer than anything a renderer could hold
    // of the pages they replace, so their copies are sent whole.
    fill(30);
    ASSERT_GT(atlas.page_count(), 1);
    for (int p = 1; p < atlas.page_count(); ++p) {
        int first = 0, last = 0;
        atlas.page(p).rows_since(newest, first, last);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, atlas.page(p).height);
    }
}

TEST(AtlasWithoutFonts, DrawsNothing) {
    const FontSet none(std::vector<FontFile>{});
    GlyphAtlas atlas(none);
    EXPECT_EQ(atlas.glyph(0, 36, 20).page, -1);
    EXPECT_EQ(atlas.page_count(), 0);
}

}  // namespace
}  // namespace sk::text
