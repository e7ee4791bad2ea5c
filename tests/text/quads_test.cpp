/*
 * Checks the rectangles and texture coordinates that TextSystem produces for drawing text. quads()
 * places a text in a rectangle by its anchor and returns one quad for each visible glyph, in the
 * order of lines and glyphs, and each quad points at a page of the glyph atlas. The tests compare
 * these quads with the sizes from layout() for the same text and size, and allow a pixel or a side
 * bearing of difference, because a quad covers a glyph's ink and not its advance. Screen y grows
 * downwards.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/text/text_system.h"
#include "text_samples.h"
#include "text_test_util.h"

namespace sk::text {
namespace {

// One text system for the file: fonts and atlas are what a game holds for its whole run.
TextSystem& shared_system() {
    // Built on the first call and kept until the program ends. The tests share its atlas, so none
    // may count on finding it empty.
    static TextSystem system;
    return system;
}

class QuadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (shared_system().fonts().empty()) GTEST_SKIP() << "no fonts on this system";
    }
    TextSystem& text = shared_system();
};

struct Ink {
    // The starting values are turned inside out so that the first quad replaces all four. Without
    // any quads, left stays greater than right.
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

Ink ink_of(const std::vector<TextQuad>& quads) {
    Ink k;
    for (const TextQuad& q : quads) {
        k.left = std::min(k.left, q.rect.x);
        k.top = std::min(k.top, q.rect.y);
        k.right = std::max(k.right, q.rect.x + q.rect.w);
        k.bottom = std::max(k.bottom, q.rect.y + q.rect.h);
    }
    return k;
}

const Rect kRect{100, 50, 400, 200};

struct AnchorCase {
    TextAnchor anchor;
    float fx, fy;  // the fraction of the free room left of and above the text
};

class AnchorPlacement : public QuadsTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorPlacement, MovesTheTextByTheFreeRoomOfTheRectangle) {
    const std::string label = "HOH";
    const auto l = text.layout(label, 32);
    // The upper-left placement serves as the reference: side bearings and ascent are the same in
    // both lists and cancel out, which leaves only the shift made by the anchor.
    const auto base = text.quads(label, 32, kRect, TextAnchor::UpperLeft);
    const auto placed = text.quads(label, 32, kRect, GetParam().anchor);
    ASSERT_EQ(placed.size(), base.size());
    ASSERT_EQ(placed.size(), 3u);
    // If the text were 80 wide, the free room in the 400 wide rectangle would be 320, giving a
    // shift of 0, 160 or 320 for left, centre and right.
    const float dx = (kRect.w - l->width) * GetParam().fx;
    const float dy = (kRect.h - l->height) * GetParam().fy;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_NEAR(placed[i].rect.x - base[i].rect.x, dx, 1.0f);
        EXPECT_NEAR(placed[i].rect.y - base[i].rect.y, dy, 1.0f);
        EXPECT_EQ(placed[i].rect.w, base[i].rect.w);
        // The anchor may move a quad but not change which part of the atlas it shows.
        EXPECT_EQ(placed[i].u0, base[i].u0);
        EXPECT_EQ(placed[i].v1, base[i].v1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllNine, AnchorPlacement,
    ::testing::Values(AnchorCase{TextAnchor::UpperLeft, 0, 0},
                      AnchorCase{TextAnchor::UpperCenter, 0.5f, 0},
                      AnchorCase{TextAnchor::UpperRight, 1, 0},
                      AnchorCase{TextAnchor::MiddleLeft, 0, 0.5f},
                      AnchorCase{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                      AnchorCase{TextAnchor::MiddleRight, 1, 0.5f},
                      AnchorCase{TextAnchor::LowerLeft, 0, 1},
                      AnchorCase{TextAnchor::LowerCenter, 0.5f, 1},
                      AnchorCase{TextAnchor::LowerRight, 1, 1}));

TEST_F(QuadsTest, CentredTextIsCentredInTheRectangle) {
    // "HOH" is symmetric, so its ink is centred exactly when its advance box is.
    for (int size : {11, 20, 32, 75}) {
        const Ink k = ink_of(text.quads("HOH", size, kRect, TextAnchor::MiddleCenter));
        EXPECT_NEAR((k.left + k.right) / 2, kRect.x + kRect.w / 2, 1.0f) << size;
        const auto l = text.layout("HOH", size);
        const float line_top = kRect.y + (kRect.h - l->height) / 2;
        EXPECT_GE(k.top, line_top - 1) << size;
        EXPECT_LE(k.bottom, line_top + l->ascent + 1) << size;  // capitals sit on the baseline
    }
}

TEST_F(QuadsTest, UpperLeftTextStartsAtTheCornerAndSitsOnItsBaseline) {
    const auto l = text.layout("Hx", 40);
    const auto q = text.quads("Hx", 40, kRect, TextAnchor::UpperLeft);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_NEAR(q[0].rect.x, kRect.x, 40 * 0.15f);  // H's left side bearing
    const float baseline = kRect.y + l->ascent;
    // Neither H nor x reaches below the baseline, so the bottom edge of each quad marks it.
    EXPECT_NEAR(q[0].rect.y + q[0].rect.h, baseline, 1.0f);
    EXPECT_NEAR(q[1].rect.y + q[1].rect.h, baseline, 1.0f);
    EXPECT_LT(q[0].rect.y, q[1].rect.y);  // the capital is taller
}

TEST_F(QuadsTest, EachLineIsAlignedOnItsOwn) {
    // "short" draws 5 quads; the second line the rest (its spaces draw none).
    const std::string label = "short\na much longer line";
    const auto l = text.layout(label, 24);
    ASSERT_EQ(l->lines.size(), 2u);
    for (TextAnchor anchor : {TextAnchor::UpperLeft, TextAnchor::UpperCenter, TextAnchor::UpperRight}) {
        const auto q = text.quads(label, 24, kRect, anchor);
        // Fifteen letters remain in the second line: 1 + 4 + 6 + 4. Quads come line by line, so
        // the first five are the word "short".
        ASSERT_EQ(q.size(), 5u + 15u);
        const Ink first = ink_of({q.begin(), q.begin() + 5});
        const Ink second = ink_of({q.begin() + 5, q.end()});
        const float slack = 24 * 0.15f;  // side bearings of the end letters
        if (anchor == TextAnchor::UpperLeft) {
            EXPECT_NEAR(first.left, second.left, slack);
        }
        if (anchor == TextAnchor::UpperCenter) {
            EXPECT_NEAR((first.left + first.right) / 2, (second.left + second.right) / 2, slack);
        }
        if (anchor == TextAnchor::UpperRight) {
            EXPECT_NEAR(first.right, second.right, slack);
        }
        // Both lines contain an h, so their tops are at about the same height above the baseline
        // and their distance is one line height.
        EXPECT_NEAR(second.top - first.top, l->line_height, 24 * 0.2f);
    }
}

TEST_F(QuadsTest, WrappedTextStaysInsideItsRectangle) {
    const std::string label =
        "You need to have internet, and wait one hour to change translate.";
    const Rect r{30, 40, 260, 400};
    const auto q = text.quads(label, 22, r, TextAnchor::UpperLeft, true);
    ASSERT_FALSE(q.empty());
    const Ink k = ink_of(q);
    EXPECT_GE(k.left, r.x - 2);
    EXPECT_LE(k.right, r.x + r.w + 2);
    // Ink taller than two line heights takes at least three lines, so the text really was wrapped
    // and not just narrow enough to fit.
    EXPECT_GT(k.bottom - k.top, 2 * text.layout(label, 22, r.w)->line_height);
}

TEST_F(QuadsTest, QuadsPointAtTheAtlasPixelsOfTheirGlyphs) {
    for (const auto& s : testing::kSamples) {
        const auto q = text.quads(s.text, 30, kRect, TextAnchor::MiddleCenter);
        ASSERT_FALSE(q.empty()) << s.language;
        for (const TextQuad& quad : q) {
            ASSERT_GE(quad.page, 0);
            ASSERT_LT(quad.page, text.atlas().page_count());
            const CoverageImage& img = text.atlas().page(quad.page).image;
            // The quad is as many pixels wide as the atlas area is texels wide, so glyphs are
            // drawn unscaled.
            EXPECT_NEAR((quad.u1 - quad.u0) * img.width, quad.rect.w, 0.01) << s.language;
            // v0 is the larger value and belongs to the bottom edge, v1 to the top. Swapping them
            // would make this difference negative and turn the glyphs upside down.
            EXPECT_NEAR((quad.v0 - quad.v1) * img.height, quad.rect.h, 0.01) << s.language;
            // The centre texel of the quad's area belongs to the glyph's box; somewhere in the
            // box there is coverage.
            const int x0 = static_cast<int>(std::lround(quad.u0 * img.width));
            const int y0 = static_cast<int>(std::lround(quad.v1 * img.height));
            int coverage = 0;
            for (int y = y0; y < y0 + static_cast<int>(quad.rect.h); ++y) {
                for (int x = x0; x < x0 + static_cast<int>(quad.rect.w); ++x) {
                    coverage += img.at(x, y);
                }
            }
            EXPECT_GT(coverage, 0) << s.language;
        }
    }
}

TEST_F(QuadsTest, RightToLeftTextReadsFromTheRight) {
    // The first letter of a Hebrew word is drawn rightmost.
    const std::string word = "שלום";
    const auto l = text.layout(word, 30);
    const auto q = text.quads(word, 30, kRect, TextAnchor::UpperLeft);
    ASSERT_EQ(q.size(), 4u);
    ASSERT_EQ(l->lines.at(0).glyphs.back().cluster, 0u);
    // Quads follow the glyphs from left to right, so the last quad is the first letter of the
    // word.
    EXPECT_GT(q.back().rect.x, q.front().rect.x);
}

TEST_F(QuadsTest, MeasureMatchesTheLayout) {
    const TextSize one = text.measure("PLAY WITH FRIEND", 30);
    const auto l = text.layout("PLAY WITH FRIEND", 30);
    EXPECT_FLOAT_EQ(one.width, l->width);
    EXPECT_FLOAT_EQ(one.height, l->line_height);
    const TextSize wrapped = text.measure("PLAY WITH FRIEND", 30, one.width * 0.6f);
    EXPECT_LT(wrapped.width, one.width * 0.6f + 0.01f);
    // At 60 percent of its full width the text takes two lines, and wrapping leaves the line
    // height as it was.
    EXPECT_FLOAT_EQ(wrapped.height, 2 * l->line_height);
    const TextSize none = text.measure("", 30);
    EXPECT_EQ(none.width, 0.0f);
    EXPECT_EQ(none.height, 0.0f);
}

TEST(QuadsWithoutFonts, AreEmpty) {
    // The only file cannot be loaded, which must leave a usable system with no faces.
    TextSystem text(std::vector<FontFile>{{"/nonexistent/Font.ttf", 0, ""}});
    EXPECT_TRUE(text.fonts().empty());
    EXPECT_TRUE(text.quads("Hello", 20, kRect, TextAnchor::MiddleCenter).empty());
    const TextSize s = text.measure("Hello", 20);
    EXPECT_EQ(s.width, 0.0f);
    EXPECT_EQ(s.height, 0.0f);
    // Read after quads(), so it also shows that the call made no atlas page.
    EXPECT_EQ(text.atlas().page_count(), 0);
}

}  // namespace
}  // namespace sk::text
