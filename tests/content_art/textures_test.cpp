// Layer textures and GUI pictures: every advertised name makes a picture, unknown names make
// nothing, and the layers tile without a visible seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "art_test_util.h"
#include "content/art/art.h"
#include "content/art/canvas.h"

namespace sk::content {
namespace {

using test::NoCache;

std::string readable(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return s;
}

float colour_step(glm::vec4 p, glm::vec4 q) { return std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b); }

class EveryLayerTexture : public NoCache, public testing::WithParamInterface<std::string_view> {};

TEST_P(EveryLayerTexture, IsAnOpaqueRepeatingSquare) {
    TexturePtr t = make_texture_by_name(GetParam());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, GetParam());
    EXPECT_EQ(t->width(), 256);
    EXPECT_EQ(t->height(), 256);
    EXPECT_EQ(t->wrap, TextureWrap::Repeat);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
            const std::uint8_t* p = t->image().at(x, y);
            ASSERT_EQ(p[3], 255);
            colours.insert(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]);
        }
    EXPECT_GT(colours.size(), 200u) << "a layer with a handful of colours reads as flat paint";
    EXPECT_EQ(make_texture_by_name(GetParam())->image().rgba, t->image().rgba);
}

// Where the texture meets its next copy (last column against the first, last row against the
// first) the step in colour must be no larger than the texture's own steps between neighbouring
// columns and rows: a seam is exactly a step that stands out from them.
TEST_P(EveryLayerTexture, TilesWithoutASeam) {
    TexturePtr t = make_texture_by_name(GetParam());
    ASSERT_TRUE(t);
    const int w = t->width(), h = t->height();
    auto column_step = [&](int a, int b) {
        float d = 0.0f;
        for (int y = 0; y < h; ++y) d += colour_step(t->get_pixel(a, y), t->get_pixel(b, y));
        return d / float(h);
    };
    auto row_step = [&](int a, int b) {
        float d = 0.0f;
        for (int x = 0; x < w; ++x) d += colour_step(t->get_pixel(x, a), t->get_pixel(x, b));
        return d / float(w);
    };
    float widest_column = 0.0f, widest_row = 0.0f;
    for (int x = 0; x + 1 < w; ++x) widest_column = std::max(widest_column, column_step(x, x + 1));
    for (int y = 0; y + 1 < h; ++y) widest_row = std::max(widest_row, row_step(y, y + 1));
    EXPECT_LE(column_step(w - 1, 0), widest_column * 1.1f) << "left/right seam";
    EXPECT_LE(row_step(h - 1, 0), widest_row * 1.1f) << "top/bottom seam";
}

INSTANTIATE_TEST_SUITE_P(Layers, EveryLayerTexture, testing::ValuesIn(texture_names().begin(), texture_names().end()),
                         [](const testing::TestParamInfo<std::string_view>& p) { return readable(p.param); });

class EveryPicture : public NoCache, public testing::WithParamInterface<std::string_view> {};

TEST_P(EveryPicture, IsANonEmptyPictureWithSomethingToSee) {
    TexturePtr t = make_picture(GetParam());
    ASSERT_TRUE(t);
    ASSERT_FALSE(t->image().empty());
    EXPECT_EQ(t->image().rgba.size(), std::size_t(t->width()) * t->height() * 4);
    int visible = 0;
    for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) visible += t->get_pixel(x, y).a > 0.5f;
    EXPECT_GT(visible, t->width() * t->height() / 20) << "a picture that is almost all clear";
    EXPECT_EQ(make_picture(GetParam())->image().rgba, t->image().rgba) << "pictures are drawn the same every time";
}

// The canvas skips tiles far from a shape, which is only right for shapes that are distances;
// anything else has to say so (steep()). Drawing with the skipping off must give the same bytes.
TEST_P(EveryPicture, SkippingFarTilesChangesNothing) {
    art::set_tile_culling(false);
    TexturePtr full = make_picture(GetParam());
    art::set_tile_culling(true);
    TexturePtr skipped = make_picture(GetParam());
    ASSERT_TRUE(full && skipped);
    int differ = 0;
    for (std::size_t i = 0; i < full->image().rgba.size(); ++i) differ += full->image().rgba[i] != skipped->image().rgba[i];
    EXPECT_EQ(differ, 0) << "a shape that is not a distance is drawn without steep()";
}

INSTANTIATE_TEST_SUITE_P(Pictures, EveryPicture, testing::ValuesIn(picture_names().begin(), picture_names().end()),
                         [](const testing::TestParamInfo<std::string_view>& p) { return readable(p.param); });

TEST(ArtNames, UnknownNamesMakeNothing) {
    set_cache_enabled(false);
    EXPECT_FALSE(make_texture_by_name("no_such_layer"));
    EXPECT_FALSE(make_texture_by_name(""));
    EXPECT_FALSE(make_picture("no_such_picture"));
    EXPECT_FALSE(make_picture(""));
    // A layer name is not a picture name and the other way round.
    EXPECT_FALSE(make_picture("grass0"));
    EXPECT_FALSE(make_texture_by_name("skull"));
}

TEST(ArtNames, AreUniqueAndCoverWhatTheGameAsksFor) {
    std::set<std::string_view> layers(texture_names().begin(), texture_names().end());
    EXPECT_EQ(layers.size(), texture_names().size());
    std::set<std::string_view> pictures(picture_names().begin(), picture_names().end());
    EXPECT_EQ(pictures.size(), picture_names().size());
    for (std::string_view n : {"skull", "lock", "arrow_left", "arrow_right", "next", "play", "rocket_icon",
                               "smart_rocket_icon", "aim_circle", "aim_circle_red", "bar_back", "bar_frame", "frame",
                               "victory", "defeat", "rank_banner", "captain", "hand", "background_menu"})
        EXPECT_TRUE(pictures.count(n)) << n;
    for (int m = 0; m < kMapCount; ++m)
        for (const std::string& layer : map_info(m).splat_layers) EXPECT_TRUE(layers.count(layer)) << layer;
}

// Backgrounds fill the screen; icons sit on a clear ground so they can go over anything.
TEST(PictureLayout, BackgroundsAreOpaqueAndIconsHaveClearCorners) {
    set_cache_enabled(false);
    for (std::string_view name : picture_names()) {
        TexturePtr t = make_picture(name);
        const int w = t->width() - 1, h = t->height() - 1;
        float corners[4] = {t->get_pixel(0, 0).a, t->get_pixel(w, 0).a, t->get_pixel(0, h).a, t->get_pixel(w, h).a};
        if (name.starts_with("background_")) {
            for (int y = 0; y <= h; ++y)
                for (int x = 0; x <= w; ++x) ASSERT_FLOAT_EQ(t->get_pixel(x, y).a, 1.0f) << name;
        } else if (name.ends_with("_icon") || name == "skull" || name == "lock" || name.starts_with("arrow_") ||
                   name.starts_with("aim_circle") || name == "hand") {
            for (float a : corners) EXPECT_LT(a, 0.05f) << name;
        }
    }
}

// The red aim circle tells the player a target is locked: it must be red where the normal one
// is not.
TEST(PictureLayout, RedAimCircleIsRedAndTheNormalOneIsNot) {
    set_cache_enabled(false);
    auto redness = [](const Texture& t) {
        double red = 0, all = 0;
        for (int y = 0; y < t.height(); ++y)
            for (int x = 0; x < t.width(); ++x) {
                glm::vec4 c = t.get_pixel(x, y);
                if (c.a < 0.5f) continue;
                all += 1;
                red += c.r > c.g + 0.2f && c.r > c.b + 0.2f;
            }
        return red / std::max(all, 1.0);
    };
    EXPECT_GT(redness(*make_picture("aim_circle_red")), 0.6);
    EXPECT_LT(redness(*make_picture("aim_circle")), 0.1);
}

}  // namespace
}  // namespace sk::content
