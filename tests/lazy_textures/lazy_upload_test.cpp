// A texture whose pixels come from a source goes to the GPU when it is first drawn, however late,
// and the renderer lets the CPU copy go once the GPU holds it: later frames draw it without
// reading it again, a fresh renderer (as after a lost context) reads it again, and an edit still
// shows.
#include <memory>

#include "content/art/art.h"
#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

constexpr float kAspect = float(kW) / float(kH);
const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};

Image solid(int w, int h, glm::vec4 c) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_pixel(x, y, c);
    return img;
}

class LazyUpload : public GlTest {
protected:
    // A square filling the middle of the view, textured with `tex`.
    void show(const TexturePtr& tex) {
        list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
        add_mesh(quad_mesh(1.5f), make_material("shown", ShaderKind::Unlit, {1, 1, 1, 1}, tex), at({0, 0, 0}));
    }
    glm::ivec4 middle() { return pixel(draw(), kW / 2, kH / 2); }

    std::shared_ptr<int> calls = std::make_shared<int>(0);
    TexturePtr counted(glm::vec4 colour) {
        return make_lazy_texture("counted", 16, 16, [calls = calls, colour] {
            ++*calls;
            return solid(16, 16, colour);
        });
    }
};

TEST_F(LazyUpload, APictureFirstDrawnLateStillShows) {
    TexturePtr tex = counted({1, 0.5f, 0, 1});
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(near(middle(), rgb255(kBackground))) << "frames without it";
    EXPECT_EQ(*calls, 0);
    list = DrawList{};
    list.environment.fog = false;
    show(tex);
    EXPECT_TRUE(near(middle(), {255, 128, 0, 255}));
    EXPECT_EQ(*calls, 1);
}

TEST_F(LazyUpload, TheGpuCopyStandsInForTheReleasedPixels) {
    TexturePtr tex = counted({0, 1, 0, 1});
    show(tex);
    EXPECT_TRUE(near(middle(), {0, 255, 0, 255}));
    EXPECT_FALSE(tex->resident()) << "the GPU holds it; no second copy in memory";
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(near(middle(), {0, 255, 0, 255}));
        EXPECT_EQ(renderer.stats().texture_uploads, 0) << "nothing changed: no upload";
    }
    EXPECT_EQ(*calls, 1) << "later frames draw it without reading it again";
    // Whoever reads the pixels gets them back, and the renderer's copy still stands.
    EXPECT_EQ(tex->get_pixel(3, 3), glm::vec4(0, 1, 0, 1));
    EXPECT_TRUE(near(middle(), {0, 255, 0, 255}));
}

TEST_F(LazyUpload, AFreshRendererReadsThePixelsAgain) {
    TexturePtr tex = counted({0, 0, 1, 1});
    show(tex);
    EXPECT_TRUE(near(middle(), {0, 0, 255, 255}));
    {
        // All GPU copies gone, as with a lost context: the next renderer reads the source again.
        Renderer again;
        std::string error;
        ASSERT_TRUE(again.init(error)) << error;
        again.render(list, kW, kH, nullptr);
        Image img;
        ASSERT_TRUE(again.read_pixels(img));
        EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), {0, 0, 255, 255}));
    }
    EXPECT_EQ(*calls, 2);
    EXPECT_FALSE(tex->resident());
}

TEST_F(LazyUpload, AnEditAfterTheReleaseShowsAndStays) {
    TexturePtr tex = counted({1, 0, 0, 1});
    show(tex);
    EXPECT_TRUE(near(middle(), {255, 0, 0, 255}));
    for (int y = 0; y < tex->height(); ++y)
        for (int x = 0; x < tex->width(); ++x) tex->set_pixel(x, y, {1, 1, 0, 1});
    tex->apply();
    EXPECT_TRUE(near(middle(), {255, 255, 0, 255}));
    EXPECT_TRUE(tex->resident()) << "edited pixels are the texture's own: never let go";
    EXPECT_TRUE(near(middle(), {255, 255, 0, 255}));
}

TEST_F(LazyUpload, AnotherTextureAtAFreedOnesAddressIsUploaded) {
    show(counted({1, 0, 0, 1}));
    EXPECT_TRUE(near(middle(), {255, 0, 0, 255}));
    // Drop every reference and make a new texture of the same size and version; the allocator may
    // well hand it the old address, and its serial still tells the renderer it is not the old one.
    for (int i = 0; i < 8; ++i) {
        list = DrawList{};
        list.environment.fog = false;
        meshes.clear();
        materials.clear();
        const glm::vec4 colour = i % 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 1, 1, 1);
        show(counted(colour));
        EXPECT_TRUE(near(middle(), rgb255(colour))) << "round " << i;
    }
}

TEST_F(LazyUpload, AKitPictureDrawsWhatItsPixelsHold) {
    content::set_cache_enabled(false);
    TexturePtr tex = content::make_picture("background_launch");
    ASSERT_TRUE(tex);
    EXPECT_FALSE(tex->resident());
    show(tex);
    const Image img = draw();
    EXPECT_FALSE(tex->resident());
    // The quad's middle samples the picture's middle; an opaque backdrop draws as it is.
    const glm::vec4 c = tex->get_pixel(tex->width() / 2, tex->height() / 2);
    ASSERT_EQ(c.a, 1.0f);
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), rgb255(c), 8))
        << pixel(img, kW / 2, kH / 2).r << "," << pixel(img, kW / 2, kH / 2).g << "," << pixel(img, kW / 2, kH / 2).b
        << " for " << rgb255(c).r << "," << rgb255(c).g << "," << rgb255(c).b;
}

}  // namespace
}  // namespace sk::gl::testing
