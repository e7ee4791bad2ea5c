// The music read back from the disk cache: only the file's header at first, the samples when
// a device asks, the synthesis to the sample; a file damaged after its header was read still
// gives the right sound, and is mended.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../common/scratch_cache.h"
#include "content/art/art.h"
#include "content/art/cache.h"
#include "content/sounds/sounds.h"

namespace sk::content {
namespace {

namespace fs = std::filesystem;

class StoredMusic : public testing::Test {
protected:
    void SetUp() override { dir_ = cache_.emplace().dir(); }
    void TearDown() override { cache_.reset(); }
    std::string dir_;
    std::optional<testing_cache::ScratchCache> cache_;
};

TEST_F(StoredMusic, ReadsItsSamplesOnlyWhenAskedAndGivesTheSynthesis) {
    const AudioClipPtr made = make_sound("music");
    ASSERT_TRUE(made);
    ASSERT_TRUE(stored_sound("music"));  // the first launch synthesises and stores it
    const AudioClipPtr clip = stored_sound("music");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->resident()) << "only the header was read";
    EXPECT_EQ(clip->channels, made->channels);
    EXPECT_EQ(clip->sample_rate, made->sample_rate);
    EXPECT_EQ(clip->frame_count(), made->frame_count());
    EXPECT_EQ(clip->pcm(), made->samples);
    EXPECT_TRUE(clip->release_samples());
    EXPECT_EQ(clip->pcm(), made->samples) << "read again after a release";
}

TEST_F(StoredMusic, DamageFoundWhenTheSamplesAreReadIsSynthesisedAndMended) {
    const AudioClipPtr made = make_sound("click");
    ASSERT_TRUE(stored_sound("click"));
    const std::string path = cache::file_for("snd_click", kDefaultSeed);
    std::vector<char> good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const AudioClipPtr clip = stored_sound("click");
    ASSERT_TRUE(clip);
    // A sample flipped after the header was read: the checksum finds it when the samples come.
    std::vector<char> bad = good;
    bad[bad.size() - 2] = char(bad[bad.size() - 2] ^ 0x55);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bad.data(), std::streamsize(bad.size()));
    }
    EXPECT_EQ(clip->pcm(), made->samples);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), good)
        << "the damaged file is replaced by a whole one";

    // Gone altogether: made again all the same.
    ASSERT_TRUE(clip->release_samples());
    fs::remove(path);
    EXPECT_EQ(clip->pcm(), made->samples);
    EXPECT_TRUE(fs::is_regular_file(path));
}

}  // namespace
}  // namespace sk::content
