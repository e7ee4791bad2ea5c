// The GUI painter through a real GLES 3 context: text, clipping, pictures, nine-slice and the
// built-in skin. No camera is drawn, so everything not painted stays black.
#include <filesystem>

#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

constexpr int kGw = 200, kGh = 100;

text::TextSystem* shared_text() {
    static std::unique_ptr<text::TextSystem> text = [] {
        const std::string dir = "/usr/share/fonts/truetype/noto/";
        return std::make_unique<text::TextSystem>(std::vector<text::FontFile>{
            {dir + "NotoSans-Regular.ttf", 0, dir + "NotoSans-Bold.ttf"}});
    }();
    return text.get();
}

// Screen pixel (x, y) counted from the top-left, as GUI rectangles are.
glm::ivec4 gui_pixel(const Image& img, int x, int y) { return pixel(img, x, img.height - 1 - y); }

bool lit(glm::ivec4 p) { return p.r + p.g + p.b > 30; }

struct Extent {
    int count = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // top-left based, inclusive
    float cx = 0, cy = 0;
};

// Lit pixels inside [x0, x1) x [y0, y1) of the screen.
Extent lit_extent(const Image& img, int x0, int y0, int x1, int y1) {
    Extent e;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (lit(gui_pixel(img, x, y))) {
                ++e.count;
                e.x0 = std::min(e.x0, x);
                e.y0 = std::min(e.y0, y);
                e.x1 = std::max(e.x1, x);
                e.y1 = std::max(e.y1, y);
                e.cx += float(x);
                e.cy += float(y);
            }
    if (e.count) {
        e.cx /= float(e.count);
        e.cy /= float(e.count);
    }
    return e;
}

class GuiTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        if (shared_text()->fonts().empty()) GTEST_SKIP() << "Noto Sans is not installed";
    }
    GuiElement label(const std::string& s, Rect r, int size = 16) {
        GuiElement e;
        e.kind = GuiKind::Label;
        e.text = s;
        e.rect = r;
        e.font_size = size;
        e.style.normal.text_color = {1, 1, 0, 1};
        return e;
    }
    Image paint() { return draw(kGw, kGh, shared_text()); }
    std::vector<TexturePtr> textures;
};

TEST_F(GuiTest, LabelDrawsInsideItsRectAndNothingPastItsClip) {
    GuiElement e = label("Hello GUI world", {20, 20, 160, 30});
    e.clip = {20, 20, 60, 30};  // the left part only
    list.gui.push_back(e);
    Image img = paint();
    Extent inside = lit_extent(img, 20, 20, 80, 50);
    EXPECT_GT(inside.count, 40) << "glyphs inside the clip";
    EXPECT_EQ(lit_extent(img, 0, 0, kGw, kGh).count, inside.count) << "nothing outside the clip";
    glm::ivec4 brightest{0};
    for (int y = 20; y < 50; ++y)
        for (int x = 20; x < 80; ++x)
            if (gui_pixel(img, x, y).r > brightest.r) brightest = gui_pixel(img, x, y);
    EXPECT_GT(brightest.r, 200) << "in the style's text colour (yellow)";
    EXPECT_GT(brightest.g, 200);
    EXPECT_LT(brightest.b, 20);
    EXPECT_GT(renderer.stats().text_quads, 0);

    // Unclipped, the same label reaches further right.
    list.gui[0].clip = Rect{0, 0, 1e9f, 1e9f};
    EXPECT_GT(lit_extent(paint(), 80, 20, kGw, 50).count, 0);
}

// Glyph pages hold coverage alone; drawn, they read as white with that coverage in alpha: text
// is its colour where a glyph covers the pixel, the background between glyphs, and a blend of
// the two at the edges (towards white ink, never towards black).
TEST_F(GuiTest, TextBlendsItsColourOverWhatIsBehindIt) {
    list.cameras.push_back(camera_at({0, 0, 0}, float(kGw) / float(kGh), {0, 0, 1, 1}));  // blue behind
    list.gui.push_back(label("Hello world, quietly", {10, 10, 180, 40}, 24));
    Image img = paint();
    int yellow = 0, blue = 0, edge = 0, wrong = 0;
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 190; ++x) {
            const glm::ivec4 p = gui_pixel(img, x, y);
            // a * (1, 1, 0) + (1 - a) * (0, 0, 1): red and green together, blue what is left.
            if (std::abs(p.r - p.g) > 2 || std::abs(p.r + p.b - 255) > 3) ++wrong;
            if (p.r > 250) ++yellow;
            else if (p.b > 250) ++blue;
            else ++edge;
        }
    EXPECT_EQ(wrong, 0) << "pixels that are not a blend of the text colour and the background";
    EXPECT_GT(yellow, 80) << "glyph cores in the text colour";
    EXPECT_GT(edge, 80) << "smooth glyph edges";
    EXPECT_GT(blue, yellow) << "the background shows between and around the glyphs";
}

TEST_F(GuiTest, DefaultFontSizeIsAFortiethOfTheHeight) {
    GuiElement e = label("Height", {10, 10, 180, 80}, 0);
    list.gui.push_back(e);
    Image by_default = draw(200, 400, shared_text());
    list.gui[0].font_size = 400 / 40;
    Image explicit_size = draw(200, 400, shared_text());
    EXPECT_GT(lit_extent(by_default, 0, 0, 200, 400).count, 20);
    EXPECT_EQ(by_default.rgba, explicit_size.rgba);
}

TEST_F(GuiTest, GlyphsNewToTheAtlasShowUpInLaterFrames) {
    // An atlas of its own, so that no other test has drawn these glyphs before.
    const std::string dir = "/usr/share/fonts/truetype/noto/";
    text::TextSystem fresh({{dir + "NotoSans-Regular.ttf", 0, ""}});
    list.gui.push_back(label("x", {10, 10, 80, 30}, 18));
    Image first = draw(kGw, kGh, &fresh);
    EXPECT_GT(lit_extent(first, 10, 10, 90, 40).count, 5);
    // Glyphs drawn into the atlas after its first upload must reach the GPU too.
    list.gui.push_back(label("QWZ", {100, 10, 80, 30}, 18));
    Image second = draw(kGw, kGh, &fresh);
    EXPECT_GT(lit_extent(second, 100, 10, 180, 40).count, 30);
    EXPECT_GT(renderer.stats().texture_uploads, 0);
    // Only the rows the new glyphs took were sent: what was there stays as it was.
    EXPECT_EQ(lit_extent(second, 10, 10, 90, 40).count, lit_extent(first, 10, 10, 90, 40).count);
}

// A new screen starts the glyph pages afresh: the pages past the first go, and the glyphs of
// the new screen that land on a page made again show as they would from a fresh start (not the
// old page's texture under the new page's number).
TEST_F(GuiTest, ANewScreenStartsItsGlyphPagesAfresh) {
    const std::string dir = "/usr/share/fonts/truetype/noto/";
    const std::vector<text::FontFile> files{{dir + "NotoSans-Regular.ttf", 0, ""}};
    text::TextSystem used(files, 128), fresh(files, 128);  // small pages: a few words fill one
    list.scene = 1;
    list.gui.push_back(label("MENU SCREEN WITH WORDS", {0, 0, kGw, 50}, 40));
    list.gui.push_back(label("0123456789 QRSTUV", {0, 50, kGw, 50}, 40));
    draw(kGw, kGh, &used);
    ASSERT_GT(used.atlas().page_count(), 1);

    list.gui.clear();
    list.scene = 2;
    list.gui.push_back(label("abcdefgh ijklmnop", {0, 0, kGw, 50}, 40));
    list.gui.push_back(label("xyz", {0, 50, kGw, 50}, 40));
    const Image after = draw(kGw, kGh, &used);

    Renderer clean;
    std::string error;
    ASSERT_TRUE(clean.init(error)) << error;
    clean.render(list, kGw, kGh, &fresh);
    Image expected;
    ASSERT_TRUE(clean.read_pixels(expected));
    ASSERT_GT(fresh.atlas().page_count(), 1) << "the new screen's text must reach a second page";
    EXPECT_EQ(used.atlas().page_count(), fresh.atlas().page_count());
    EXPECT_TRUE(after.rgba == expected.rgba) << "the second screen as a fresh start draws it";
    EXPECT_EQ(clean.take_gl_error(), 0u);
}

TEST_F(GuiTest, ElementsDrawInListOrder) {
    GuiElement red = solid_element({1, 0, 0, 1}, {20, 20, 100, 50}, textures);
    GuiElement blue = solid_element({0, 0, 1, 1}, {60, 30, 100, 50}, textures);
    list.gui = {red, blue};
    EXPECT_TRUE(near(gui_pixel(paint(), 90, 50), {0, 0, 255, 255}));
    list.gui = {blue, red};
    EXPECT_TRUE(near(gui_pixel(paint(), 90, 50), {255, 0, 0, 255}));
    // A clip on the later one shows the earlier one outside it.
    list.gui[1].clip = {20, 20, 50, 50};
    Image img = paint();
    EXPECT_TRUE(near(gui_pixel(img, 90, 50), {0, 0, 255, 255}));
    EXPECT_TRUE(near(gui_pixel(img, 40, 40), {255, 0, 0, 255}));
}

struct AlignCase {
    const char* name;
    TextAnchor anchor;
    int col, row;  // expected third of the rectangle holding the text's centre
};

class GuiAlignTest : public GuiTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(GuiAlignTest, TextSitsWhereTheAnchorSays) {
    const AlignCase& c = GetParam();
    const Rect r{10, 10, 180, 80};
    GuiElement e = label("Ab", r, 14);
    e.style.alignment = c.anchor;
    list.gui.push_back(e);
    Extent ex = lit_extent(paint(), 0, 0, kGw, kGh);
    ASSERT_GT(ex.count, 0);
    EXPECT_EQ(int((ex.cx - r.x) / (r.w / 3)), c.col);
    EXPECT_EQ(int((ex.cy - r.y) / (r.h / 3)), c.row);
}

INSTANTIATE_TEST_SUITE_P(Anchors, GuiAlignTest,
                         ::testing::Values(AlignCase{"upper_left", TextAnchor::UpperLeft, 0, 0},
                                           AlignCase{"middle_center", TextAnchor::MiddleCenter, 1, 1},
                                           AlignCase{"lower_right", TextAnchor::LowerRight, 2, 2}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GuiTest, WordWrapBreaksLongTextIntoLines) {
    GuiElement e = label("one two three four five six", {10, 10, 70, 80}, 14);
    list.gui.push_back(e);
    Extent single = lit_extent(paint(), 0, 0, kGw, kGh);
    list.gui[0].style.word_wrap = true;
    Extent wrapped = lit_extent(paint(), 0, 0, kGw, kGh);
    EXPECT_LT(single.y1 - single.y0, 20) << "one line";
    EXPECT_GT(wrapped.y1 - wrapped.y0, 30) << "several lines";
    EXPECT_LE(wrapped.x1, 10 + 70 + 2) << "within the width";
}

// A 2 x 2 picture: bottom row red, green; top row blue, white (row 0 is the bottom).
TexturePtr quadrants() {
    Image img(2, 2);
    img.set_pixel(0, 0, {1, 0, 0, 1});
    img.set_pixel(1, 0, {0, 1, 0, 1});
    img.set_pixel(0, 1, {0, 0, 1, 1});
    img.set_pixel(1, 1, {1, 1, 1, 1});
    auto t = make_texture("quadrants", img);
    t->filter = TextureFilter::Nearest;
    t->wrap = TextureWrap::Clamp;
    t->mipmaps = false;
    return t;
}

struct CropCase {
    const char* name;
    glm::vec4 uv;
    glm::ivec4 top_left, bottom_right;
};

class GuiCropTest : public GuiTest, public ::testing::WithParamInterface<CropCase> {};

TEST_P(GuiCropTest, TextureElementShowsItsUvCrop) {
    const CropCase& c = GetParam();
    auto tex = quadrants();
    textures.push_back(tex);
    GuiElement e;
    e.kind = GuiKind::Texture;
    e.texture = tex;
    e.rect = {40, 20, 80, 60};
    e.uv = c.uv;
    list.gui.push_back(e);
    Image img = paint();
    EXPECT_TRUE(near(gui_pixel(img, 42, 22), c.top_left));
    EXPECT_TRUE(near(gui_pixel(img, 117, 77), c.bottom_right));
    EXPECT_TRUE(near(gui_pixel(img, 38, 50), {0, 0, 0, 255})) << "nothing left of the rect";
    EXPECT_TRUE(near(gui_pixel(img, 80, 82), {0, 0, 0, 255})) << "nothing below the rect";
}

INSTANTIATE_TEST_SUITE_P(
    Crops, GuiCropTest,
    ::testing::Values(CropCase{"whole", {0, 0, 1, 1}, {0, 0, 255, 255}, {0, 255, 0, 255}},
                      CropCase{"bottom_left", {0, 0, 0.5f, 0.5f}, {255, 0, 0, 255}, {255, 0, 0, 255}},
                      CropCase{"top_right", {0.5f, 0.5f, 1, 1}, {255, 255, 255, 255}, {255, 255, 255, 255}},
                      CropCase{"bottom_row", {0, 0, 1, 0.5f}, {255, 0, 0, 255}, {0, 255, 0, 255}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(GuiTest, TextureElementIsTintedAndBlended) {
    auto tex = quadrants();
    textures.push_back(tex);
    GuiElement e;
    e.kind = GuiKind::Texture;
    e.texture = tex;
    e.rect = {40, 20, 80, 60};
    e.uv = {0.5f, 0.5f, 1, 1};  // white
    e.color = {1, 0.5f, 0, 0.5f};
    list.gui.push_back(e);
    EXPECT_TRUE(near(gui_pixel(paint(), 80, 50), {128, 64, 0, 255}, 3));
}

TEST_F(GuiTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 24 x 24 picture with an 8-pixel border: red corners, green edges, blue middle.
    Image img(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const int edges = (x < 8 || x >= 16) + (y < 8 || y >= 16);
            img.set_pixel(x, y, edges == 2 ? glm::vec4(1, 0, 0, 1) : edges == 1 ? glm::vec4(0, 1, 0, 1) : glm::vec4(0, 0, 1, 1));
        }
    auto bg = make_texture("frame", img);
    bg->filter = TextureFilter::Nearest;
    bg->mipmaps = false;
    textures.push_back(bg);
    GuiElement e;
    e.kind = GuiKind::Box;
    e.rect = {20, 10, 160, 80};
    e.style.normal.background = bg;
    e.style.border = 8;
    list.gui.push_back(e);
    Image out = paint();
    EXPECT_TRUE(near(gui_pixel(out, 23, 13), {255, 0, 0, 255})) << "top-left corner";
    EXPECT_TRUE(near(gui_pixel(out, 176, 86), {255, 0, 0, 255})) << "bottom-right corner";
    EXPECT_TRUE(near(gui_pixel(out, 100, 13), {0, 255, 0, 255})) << "top edge stays 8 px";
    EXPECT_TRUE(near(gui_pixel(out, 100, 19), {0, 0, 255, 255})) << "middle starts past the border";
    EXPECT_TRUE(near(gui_pixel(out, 100, 50), {0, 0, 255, 255})) << "middle stretched";
}

TEST_F(GuiTest, BuiltInSkinPanelsAreTranslucentAndButtonsLightUp) {
    // Over a white scene, so that translucency shows.
    DrawCamera cam = camera_at({0, 0, 0}, 2.0f, {1, 1, 1, 1});
    list.cameras.push_back(cam);
    GuiElement box;
    box.kind = GuiKind::Box;
    box.rect = {5, 5, 50, 50};
    list.gui.push_back(box);
    Image img = paint();
    glm::ivec4 panel = gui_pixel(img, 30, 30);
    EXPECT_LT(panel.r, 128) << "a dark panel";
    EXPECT_GT(panel.r, 10) << "that lets the scene through";
    EXPECT_TRUE(near(gui_pixel(img, 5, 5), {255, 255, 255, 255}, 40)) << "rounded corner";

    auto face = [&](bool hovered, bool held) {
        list.gui.clear();
        GuiElement b;
        b.kind = GuiKind::Button;
        b.rect = {60, 20, 100, 40};
        b.hovered = hovered;
        b.held = held;
        list.gui.push_back(b);
        glm::ivec4 p = gui_pixel(paint(), 110, 40);
        return p.r + p.g + p.b;
    };
    const int normal = face(false, false), hover = face(true, false), pressed = face(true, true);
    EXPECT_LT(normal, hover);
    EXPECT_LT(hover, pressed);
}

TEST_F(GuiTest, GuiColourTintsTextAndFrames) {
    GuiElement e = label("Tint", {20, 20, 160, 60}, 30);
    e.style.normal.text_color = {1, 1, 1, 1};
    e.color = {0, 1, 0, 1};
    list.gui.push_back(e);
    Image img = paint();
    int green = 0, other = 0;
    for (int y = 0; y < kGh; ++y)
        for (int x = 0; x < kGw; ++x) {
            const glm::ivec4 p = gui_pixel(img, x, y);
            green += p.g > 100;
            other += p.r > 10 || p.b > 10;
        }
    EXPECT_GT(green, 30);
    EXPECT_EQ(other, 0);
}

// A button drawn fully transparent (one that only takes presses, over a whole screen) is not
// painted at all; the same button at any other tint is.
TEST_F(GuiTest, FullyTransparentElementsAreSkipped) {
    GuiElement b;
    b.kind = GuiKind::Button;
    b.rect = {0, 0, float(kGw), float(kGh)};
    b.color = {1, 1, 1, 0};
    list.gui.push_back(b);
    Image img = paint();
    EXPECT_EQ(renderer.stats().gui_elements, 0);
    EXPECT_EQ(lit_extent(img, 0, 0, kGw, kGh).count, 0);
    list.gui.back().color = {1, 1, 1, 0.5f};
    paint();
    EXPECT_EQ(renderer.stats().gui_elements, 1);
}

TEST_F(GuiTest, ButtonTextTakesTheStateColour) {
    GuiElement b = label("OK", {40, 20, 120, 60}, 24);
    b.kind = GuiKind::Button;
    b.style.alignment = TextAnchor::MiddleCenter;
    b.style.normal.text_color = {1, 0, 0, 1};
    b.style.active.text_color = {0, 1, 0, 1};
    b.style.normal.background = b.style.active.background = nullptr;
    // A plain black picture as the face, so only the text shows.
    Image black(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) black.set_pixel(x, y, {0, 0, 0, 1});
    auto face = make_texture("black", black);
    textures.push_back(face);
    b.style.normal.background = face;
    b.held = true;
    list.gui.push_back(b);
    Image img = paint();
    int green = 0, red = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 40; x < 160; ++x) {
            glm::ivec4 p = gui_pixel(img, x, y);
            green += p.g > 128;
            red += p.r > 128;
        }
    EXPECT_GT(green, 20);
    EXPECT_EQ(red, 0);
}

}  // namespace
}  // namespace sk::gl::testing
