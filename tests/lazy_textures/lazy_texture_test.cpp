// Textures whose pixels come from a source: read on first use, let go and read again, and
// never losing an edit to a release.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/image.h"

namespace sk {
namespace {

// Colour channels are floats from 0 to 1 here but bytes in the image, so 0.5 becomes 127.5, is
// held as 128 and reads back as 128 / 255. The tests below compare against that value, not 0.5.
Image solid(int w, int h, glm::vec4 c) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_pixel(x, y, c);
    return img;
}

// A source that counts how often it is asked.
struct Counted {
    // Held by shared pointer and captured by value in the source, so a texture can still count its
    // reads after this struct is gone.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    TexturePtr make(int w = 8, int h = 4) {
        return make_lazy_texture("counted", w, h, [calls = calls, w, h] {
            ++*calls;
            return solid(w, h, {1, 0.5f, 0, 1});
        });
    }
};

TEST(LazyTexture, KnowsItsSizeAndReadsItsPixelsOnlyWhenAsked) {
    Counted src;
    TexturePtr t = src.make(8, 4);
    EXPECT_FALSE(t->resident());
    EXPECT_EQ(t->width(), 8);
    EXPECT_EQ(t->height(), 4);
    EXPECT_EQ(*src.calls, 0);
    // This first pixel read is what runs the source; image() on the next line finds the pixels
    // already held, so the count stays at one.
    EXPECT_EQ(t->get_pixel(3, 2), glm::vec4(1, 128 / 255.0f, 0, 1));
    EXPECT_EQ(t->image().rgba.size(), 8u * 4u * 4u);
    EXPECT_TRUE(t->resident());
    EXPECT_EQ(*src.calls, 1) << "read once, then kept";
}

TEST(LazyTexture, ReleasedPixelsAreReadAgainTheSame) {
    Counted src;
    TexturePtr t = src.make();
    // A copy of the bytes, not a reference, because the texture's own pixels go with the release
    // below.
    const std::vector<std::uint8_t> first = t->image().rgba;
    EXPECT_TRUE(t->release_pixels());
    EXPECT_FALSE(t->resident());
    EXPECT_EQ(t->width(), 8) << "the size stays known without the pixels";
    EXPECT_TRUE(t->release_pixels()) << "letting go twice is harmless";
    EXPECT_EQ(t->image().rgba, first);
    EXPECT_EQ(*src.calls, 2);
}

TEST(LazyTexture, AnEditedTextureKeepsItsPixelsForGood) {
    Counted src;
    TexturePtr t = src.make();
    // The texture is still unread here, so the edit has to bring in the source's 32 pixels first;
    // otherwise the untouched ones checked below would have no colour.
    t->set_pixel(1, 1, {0, 0, 1, 1});
    t->apply();
    EXPECT_FALSE(t->reloadable());
    EXPECT_FALSE(t->release_pixels()) << "a release would lose the edit";
    EXPECT_TRUE(t->resident());
    EXPECT_EQ(t->get_pixel(1, 1), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(t->get_pixel(0, 0), glm::vec4(1, 128 / 255.0f, 0, 1)) << "the rest is the source's";
    EXPECT_EQ(*src.calls, 1);

    // Replacing the whole picture counts as an edit too, and the size follows the new one.
    TexturePtr u = src.make();
    u->set_image(solid(2, 3, {0, 1, 0, 1}));
    EXPECT_FALSE(u->release_pixels());
    EXPECT_EQ(u->width(), 2);
    EXPECT_EQ(u->height(), 3);
}

TEST(LazyTexture, ACopyReadsFromTheSameSourceAndIsAnotherTexture) {
    Counted src;
    TexturePtr t = src.make();
    // The copy shares the source but has its own serial and its own edit state.
    Texture copy(*t);
    EXPECT_FALSE(copy.resident()) << "copying an unread texture reads nothing";
    EXPECT_NE(copy.serial(), t->serial());
    EXPECT_EQ(copy.image().rgba, t->image().rgba);
    copy.set_pixel(0, 0, {0, 0, 0, 1});
    EXPECT_TRUE(t->release_pixels()) << "an edit of the copy leaves the original reloadable";
    // Read from the source again after the release, so the black pixel written to the copy must
    // not show here.
    EXPECT_EQ(t->get_pixel(0, 0), glm::vec4(1, 128 / 255.0f, 0, 1));
}

TEST(LazyTexture, PlainTexturesHoldTheirPixels) {
    TexturePtr t = make_texture("plain", solid(4, 4, {1, 1, 1, 1}));
    EXPECT_TRUE(t->resident());
    EXPECT_FALSE(t->release_pixels());
    EXPECT_EQ(t->image().rgba.size(), 64u);
}

TEST(LazyTexture, ASourceThatGivesAnotherSizeIsTakenAtItsWord) {
    TexturePtr t = make_lazy_texture("odd", 16, 16, [] { return solid(3, 5, {1, 1, 1, 1}); });
    EXPECT_EQ(t->width(), 16);
    t->image();
    EXPECT_EQ(t->width(), 3);
    EXPECT_EQ(t->height(), 5);
    // The size learned from the read, 3 by 5, has to outlive the pixels and not fall back to 16 by
    // 16.
    t->release_pixels();
    EXPECT_EQ(t->width(), 3) << "what the source gave, not what it promised";
    TexturePtr none = make_lazy_texture("none", 4, 4, {});
    EXPECT_TRUE(none->image().empty()) << "no source reads as no picture";
}

}  // namespace
}  // namespace sk
