// The kit's pictures read their pixels when first used: a picture made long before it is drawn
// still comes out right, and one whose pixels were let go is read again from the disk cache, or
// drawn again when its file went missing or was damaged in the meantime.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "../common/scratch_cache.h"
#include "content/art/art.h"
#include "content/art/cache.h"

namespace sk::content {
namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* name;
    std::function<TexturePtr()> make;
    const char* key;  // its cache file's key
    int width, height;
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

const Kind kKinds[] = {
    {"GuiPicture", [] { return make_picture("skull"); }, "pic_skull", 256, 256},
    {"RankPicture", [] { return make_picture("rank_banner"); }, "pic_rank_banner", 0, 0},
    {"Layer", [] { return make_texture_by_name("snow"); }, "tex_snow", 256, 256},
    {"MapPicture", [] { return make_map_picture(3); }, "map3", kMapPictureSize, kMapPictureSize},
    {"Control", [] { return make_terrain_material(3)->get_texture("_Control"); }, "control3", kMapPictureSize,
     kMapPictureSize},
};

// The pixels as the generators draw them, with no cache involved.
std::vector<std::uint8_t> drawn(const Kind& k) {
    set_cache_enabled(false);
    std::vector<std::uint8_t> out = k.make()->image().rgba;
    set_cache_enabled(true);
    return out;
}

class LazyPicture : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        dir_ = cache_.emplace().dir();
        expected_ = drawn(GetParam());
        ASSERT_FALSE(expected_.empty());
    }
    void TearDown() override { cache_.reset(); }
    std::string file() const { return cache::file_for(GetParam().key, kDefaultSeed); }

    std::string dir_;
    std::optional<testing_cache::ScratchCache> cache_;
    std::vector<std::uint8_t> expected_;
};

TEST_P(LazyPicture, IsReadOnlyWhenFirstUsedAndThenCached) {
    TexturePtr t = GetParam().make();
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->resident());
    if (GetParam().width > 0) {
        EXPECT_EQ(t->width(), GetParam().width) << "the size is known before the pixels";
        EXPECT_EQ(t->height(), GetParam().height);
    }
    const int w = t->width(), h = t->height();
    EXPECT_FALSE(fs::exists(file())) << "nothing drawn or written before the first use";
    EXPECT_EQ(t->image().rgba, expected_);
    EXPECT_EQ(t->width(), w) << "the promised size is the size drawn";
    EXPECT_EQ(t->height(), h);
    EXPECT_TRUE(fs::exists(file()));
    // A second picture of the same name, used late, reads the file back to the same pixels.
    TexturePtr again = GetParam().make();
    EXPECT_EQ(again->image().rgba, expected_);
}

TEST_P(LazyPicture, ReleasedPixelsComeBackFromTheCache) {
    TexturePtr t = GetParam().make();
    t->image();
    ASSERT_TRUE(t->release_pixels());
    EXPECT_FALSE(t->resident());
    // The file is what is read: a valid file with other pixels shows through.
    Image other(t->width(), t->height());
    std::fill(other.rgba.begin(), other.rgba.end(), std::uint8_t(99));
    cache::store_image(GetParam().key, kDefaultSeed, other);
    EXPECT_EQ(t->image().rgba, other.rgba);
}

TEST_P(LazyPicture, AMissingFileIsDrawnAgainAndRewritten) {
    TexturePtr t = GetParam().make();
    t->image();
    t->release_pixels();
    ASSERT_TRUE(fs::remove(file()));
    EXPECT_EQ(t->image().rgba, expected_);
    ASSERT_TRUE(fs::exists(file()));
    EXPECT_EQ(cache::load_image(GetParam().key, kDefaultSeed)->rgba, expected_);
}

TEST_P(LazyPicture, ADamagedFileIsDrawnAgainAndRewritten) {
    TexturePtr t = GetParam().make();
    t->image();
    t->release_pixels();
    {
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-7, std::ios::end);
        f.put('\x5a');
    }
    ASSERT_FALSE(cache::load_image(GetParam().key, kDefaultSeed)) << "the damage is seen";
    EXPECT_EQ(t->image().rgba, expected_);
    EXPECT_EQ(cache::load_image(GetParam().key, kDefaultSeed)->rgba, expected_);
}

TEST_P(LazyPicture, WithTheCacheOffItIsDrawnAgainEachTime) {
    TexturePtr t = GetParam().make();
    set_cache_enabled(false);
    EXPECT_EQ(t->image().rgba, expected_);
    t->release_pixels();
    EXPECT_EQ(t->image().rgba, expected_);
    set_cache_enabled(true);
    EXPECT_FALSE(fs::exists(file()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LazyPicture, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<Kind>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sk::content
