// Mip levels as the renderer makes them: a texture drawn much smaller than itself samples its
// smaller copies, which must exist down to 1 x 1 for every size (a missing level leaves the
// texture incomplete and it draws black) and hold the mean of what they cover.
#include <ostream>
#include <string>

#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

constexpr float kAspect = float(kW) / float(kH);
const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};

struct MipCase {
    const char* name;
    int width, height;
    bool checker;            // one-pixel black and white squares, else solid orange
    glm::ivec4 expected;
    int tolerance;
};

void PrintTo(const MipCase& c, std::ostream* os) { *os << c.name; }

class MipmapTest : public GlTest, public ::testing::WithParamInterface<MipCase> {};

Image picture(const MipCase& c) {
    Image img(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            img.set_pixel(x, y, c.checker ? ((x + y) % 2 ? glm::vec4(1) : glm::vec4(0, 0, 0, 1)) : glm::vec4(1, 0.5f, 0, 1));
    return img;
}

TEST_P(MipmapTest, AFarTextureShowsTheMeanOfWhatItCovers) {
    const MipCase& c = GetParam();
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    auto tex = make_texture(c.name, picture(c));
    ASSERT_TRUE(tex->mipmaps);
    // About 8 pixels across: many texels to a pixel.
    add_mesh(quad_mesh(0.3f), make_material("far", ShaderKind::Unlit, {1, 1, 1, 1}, tex), at({0, 0, 0}));
    const Image img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), c.expected, c.tolerance))
        << c.name << ": " << pixel(img, kW / 2, kH / 2).r << "," << pixel(img, kW / 2, kH / 2).g << ","
        << pixel(img, kW / 2, kH / 2).b;

    // Edited and applied, the same size goes up again with its levels made anew.
    Image green(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) green.set_pixel(x, y, {0, 1, 0, 1});
    tex->set_image(green);
    tex->apply();
    EXPECT_TRUE(near(pixel(draw(), kW / 2, kH / 2), {0, 255, 0, 255}, 3)) << c.name << " after an edit";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MipmapTest,
                         ::testing::Values(MipCase{"checker_64", 64, 64, true, {128, 128, 128, 255}, 12},
                                           MipCase{"checker_npot", 96, 54, true, {128, 128, 128, 255}, 20},
                                           MipCase{"odd_37x23", 37, 23, false, {255, 128, 0, 255}, 3},
                                           MipCase{"wide_1024x576", 1024, 576, false, {255, 128, 0, 255}, 3},
                                           MipCase{"tall_1x64", 1, 64, false, {255, 128, 0, 255}, 3}),
                         [](const ::testing::TestParamInfo<MipCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sk::gl::testing
