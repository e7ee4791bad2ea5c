// The disk cache: what one launch writes the next reads back byte for byte, and a damaged,
// stale or unwritable cache costs a regeneration, never a wrong asset or a crash.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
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

constexpr int kMap = 3;  // the quickest map to make
const std::string kTerrainKey = "terrain3", kPictureKey = "map3";

// Assets as the generators make them, with no cache involved.
struct Fresh {
    std::vector<float> terrain;
    std::vector<std::uint8_t> picture;
};
const Fresh& fresh() {
    static const Fresh f = [] {
        set_cache_enabled(false);
        Fresh out{make_terrain(kMap)->samples, make_map_picture(kMap)->image().rgba};
        set_cache_enabled(true);
        return out;
    }();
    return f;
}

using testing_cache::read_all;
using testing_cache::write_all;

class ContentCache : public testing::Test {
protected:
    void SetUp() override {
        fresh();
        dir_ = cache_.emplace().dir();
    }
    void TearDown() override { cache_.reset(); }
    std::size_t files_in_dir() const {
        std::error_code ec;
        if (!fs::exists(dir_, ec)) return 0;
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) n += e.is_regular_file();
        return n;
    }
    std::string dir_;
    std::optional<testing_cache::ScratchCache> cache_;
};

TEST_F(ContentCache, SecondMakeReadsWhatTheFirstWrote) {
    EXPECT_EQ(make_terrain(kMap)->samples, fresh().terrain);
    EXPECT_EQ(make_map_picture(kMap)->image().rgba, fresh().picture);
    const std::string terrain_file = cache::file_for(kTerrainKey, kDefaultSeed);
    const std::string picture_file = cache::file_for(kPictureKey, kDefaultSeed);
    ASSERT_TRUE(fs::exists(terrain_file));
    ASSERT_TRUE(fs::exists(picture_file));
    EXPECT_EQ(make_terrain(kMap)->samples, fresh().terrain);
    EXPECT_EQ(make_map_picture(kMap)->image().rgba, fresh().picture);
    // A whole file of another size than the picture's is not this picture: it is drawn again.
    cache::store_image(kPictureKey, kDefaultSeed, Image(256, 256));
    EXPECT_EQ(make_map_picture(kMap)->image().rgba, fresh().picture);
    EXPECT_EQ(cache::load_image(kPictureKey, kDefaultSeed)->rgba, fresh().picture);
    // The second make really reads the files: a different (valid) file is what comes back.
    Heightfield flat = *make_terrain(kMap);
    std::fill(flat.samples.begin(), flat.samples.end(), 0.25f);
    cache::store_heightfield(kTerrainKey, kDefaultSeed, flat);
    EXPECT_EQ(make_terrain(kMap)->samples, flat.samples);
    Image solid(kMapPictureSize, kMapPictureSize);
    std::fill(solid.rgba.begin(), solid.rgba.end(), std::uint8_t(77));
    cache::store_image(kPictureKey, kDefaultSeed, solid);
    EXPECT_EQ(make_map_picture(kMap)->image().rgba, solid.rgba);
}

TEST_F(ContentCache, PicturesAndLayersAreCachedToo) {
    TexturePtr skull = make_picture("skull");
    TexturePtr snow = make_texture_by_name("snow");
    // Their pixels are drawn, and the files written, when something first reads them.
    ASSERT_FALSE(skull->image().empty());
    ASSERT_FALSE(snow->image().empty());
    ASSERT_TRUE(fs::exists(cache::file_for("pic_skull", kDefaultSeed)));
    ASSERT_TRUE(fs::exists(cache::file_for("tex_snow", kDefaultSeed)));
    EXPECT_EQ(make_picture("skull")->image().rgba, skull->image().rgba);
    EXPECT_EQ(make_texture_by_name("snow")->image().rgba, snow->image().rgba);
    // No temporary file is left behind by the write-and-rename.
    EXPECT_EQ(files_in_dir(), 2u);
}

TEST_F(ContentCache, SeedsKeepTheirOwnFiles) {
    EXPECT_NE(cache::file_for(kTerrainKey, 1u), cache::file_for(kTerrainKey, 2u));
    std::vector<float> one = make_terrain(kMap, 1u)->samples, two = make_terrain(kMap, 2u)->samples;
    EXPECT_NE(one, two);
    EXPECT_EQ(make_terrain(kMap, 1u)->samples, one);
    EXPECT_EQ(make_terrain(kMap, 2u)->samples, two);
    // A file copied under another seed's name is refused: the header's seed must match.
    fs::copy_file(cache::file_for(kTerrainKey, 1u), cache::file_for(kTerrainKey, 3u));
    EXPECT_FALSE(cache::load_heightfield(kTerrainKey, 3u));
}

TEST_F(ContentCache, OffMeansNoFiles) {
    set_cache_enabled(false);
    EXPECT_FALSE(cache_enabled());
    EXPECT_TRUE(cache::file_for(kTerrainKey, kDefaultSeed).empty());
    EXPECT_EQ(make_terrain(kMap)->samples, fresh().terrain);
    EXPECT_EQ(make_map_picture(kMap)->image().rgba, fresh().picture);
    EXPECT_FALSE(cache::load_heightfield(kTerrainKey, kDefaultSeed));
    EXPECT_EQ(files_in_dir(), 0u);
}

TEST_F(ContentCache, AnUnwritableFolderOnlyCostsTheWrite) {
    // A folder path that runs through a regular file can never be created.
    fs::create_directories(dir_);
    write_all(dir_ + "/plain_file", {'x'});
    set_cache_dir(dir_ + "/plain_file/cache");
    EXPECT_EQ(make_terrain(kMap)->samples, fresh().terrain);
    EXPECT_EQ(make_map_picture(kMap)->image().rgba, fresh().picture);
    EXPECT_FALSE(cache::load_heightfield(kTerrainKey, kDefaultSeed));
}

// Files of other content versions are never read again, so they must not pile up on a phone
// with every update; anything not named like a cache file is left alone.
TEST_F(ContentCache, FirstWriteClearsOtherVersionsOnly) {
    fs::create_directories(dir_);
    const std::string current = fs::path(cache::file_for(kTerrainKey, kDefaultSeed)).filename().string();
    const std::string old_name = "terrain3-v" + std::to_string(kContentVersion - 1) + "-s5ca1ab1e.bin";
    const std::string other_seed = "terrain3-v" + std::to_string(kContentVersion) + "-s00000001.bin";
    for (const std::string& n : {old_name, other_seed, std::string("notes.txt"), std::string("x-vfoo-s1.bin")})
        write_all(dir_ + "/" + n, {'o', 'l', 'd'});
    make_terrain(kMap);
    EXPECT_FALSE(fs::exists(dir_ + "/" + old_name));
    EXPECT_TRUE(fs::exists(dir_ + "/" + other_seed)) << "same version, another seed: still valid";
    EXPECT_TRUE(fs::exists(dir_ + "/notes.txt"));
    EXPECT_TRUE(fs::exists(dir_ + "/x-vfoo-s1.bin"));
    EXPECT_TRUE(fs::exists(dir_ + "/" + current));
}

// ---- damaged files --------------------------------------------------------------------------

struct Damage {
    const char* name;
    void (*apply)(std::vector<char>& bytes);
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

const Damage kDamage[] = {
    {"Empty", [](std::vector<char>& b) { b.clear(); }},
    {"HeaderOnly", [](std::vector<char>& b) { b.resize(std::min<std::size_t>(b.size(), 40)); }},
    {"TruncatedPayload", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
    {"LastByteMissing", [](std::vector<char>& b) { b.pop_back(); }},
    {"TrailingJunk", [](std::vector<char>& b) { b.insert(b.end(), {'j', 'u', 'n', 'k'}); }},
    {"FlippedPayloadByte", [](std::vector<char>& b) { b[b.size() - 7] ^= 0x5a; }},
    {"WrongMagic", [](std::vector<char>& b) { b[0] = 'X'; }},
    {"OtherVersion", [](std::vector<char>& b) { b[12] ^= 0x01; }},  // magic 8 + kind 4, then version
    {"HugePayloadLength", [](std::vector<char>& b) {
         // The payload length field sits after magic, kind, version, seed, two sizes and two floats.
         for (int i = 40; i < 48; ++i) b[std::size_t(i)] = char(0x7f);
     }},
    {"Garbage", [](std::vector<char>& b) {
         std::uint32_t x = 2463534242u;
         for (char& c : b) {
             x ^= x << 13, x ^= x >> 17, x ^= x << 5;
             c = char(x);
         }
     }},
};

class DamagedCacheFile : public ContentCache, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedCacheFile, IsIgnoredAndRewritten) {
    make_map_picture(kMap)->image();  // writes both the terrain and the picture
    for (const std::string& key : {kTerrainKey, kPictureKey}) {
        std::string path = cache::file_for(key, kDefaultSeed);
        std::vector<char> bytes = read_all(path);
        ASSERT_GT(bytes.size(), 64u);
        GetParam().apply(bytes);
        write_all(path, bytes);
    }
    EXPECT_FALSE(cache::load_heightfield(kTerrainKey, kDefaultSeed));
    EXPECT_FALSE(cache::load_image(kPictureKey, kDefaultSeed));
    EXPECT_EQ(make_map_picture(kMap)->image().rgba, fresh().picture);
    EXPECT_EQ(make_terrain(kMap)->samples, fresh().terrain);
    // The regenerated assets replaced the damaged files.
    auto hf = cache::load_heightfield(kTerrainKey, kDefaultSeed);
    ASSERT_TRUE(hf);
    EXPECT_EQ(hf->samples, fresh().terrain);
    auto img = cache::load_image(kPictureKey, kDefaultSeed);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->rgba, fresh().picture);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedCacheFile, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<Damage>& p) { return std::string(p.param.name); });

// ---- whole files that hold what no generator makes -----------------------------------------

struct Absurd {
    const char* name;
    void (*apply)(Heightfield& hf);
};

void PrintTo(const Absurd& a, std::ostream* os) { *os << a.name; }

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const Absurd kAbsurd[] = {
    {"NaNSize", [](Heightfield& hf) { hf.size = kNaN; }},
    {"InfiniteHeight", [](Heightfield& hf) { hf.height = kInf; }},
    {"ZeroSize", [](Heightfield& hf) { hf.size = 0.0f; }},
    {"NegativeHeight", [](Heightfield& hf) { hf.height = -350.0f; }},
    {"AbsurdSize", [](Heightfield& hf) { hf.size = 3.0e38f; }},
    {"OtherSize", [](Heightfield& hf) { hf.size *= 2.0f; }},  // sane, but not what this map makes
    {"NaNSample", [](Heightfield& hf) { hf.samples[hf.samples.size() / 2] = kNaN; }},
    {"SampleAboveOne", [](Heightfield& hf) { hf.samples[7] = 5.0f; }},
};

class AbsurdCachedTerrain : public ContentCache, public testing::WithParamInterface<Absurd> {};

// A file with a sound checksum is whole, not necessarily sane: its sizes and samples are
// checked, and the map is made afresh rather than flown with no ground or a NaN one.
TEST_P(AbsurdCachedTerrain, IsRefusedAndTheTerrainMadeAfresh) {
    Heightfield bad = *make_terrain(kMap);
    GetParam().apply(bad);
    cache::store_heightfield(kTerrainKey, kDefaultSeed, bad);
    ASSERT_TRUE(fs::exists(cache::file_for(kTerrainKey, kDefaultSeed)));
    auto hf = make_terrain(kMap);
    EXPECT_EQ(hf->samples, fresh().terrain);
    EXPECT_EQ(hf->size, kTerrainSize);
    EXPECT_EQ(hf->height, kTerrainHeight);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AbsurdCachedTerrain, testing::ValuesIn(kAbsurd),
                         [](const testing::TestParamInfo<Absurd>& p) { return std::string(p.param.name); });

// Something other than a regular file where a cache file belongs (a FIFO nobody writes to,
// a directory) is passed over at once: start-up must not wait on it.
TEST_F(ContentCache, OnlyRegularFilesAreRead) {
    fs::create_directories(dir_);
    const std::string fifo = cache::file_for(kTerrainKey, kDefaultSeed);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(cache::file_for(kPictureKey, kDefaultSeed));
    EXPECT_FALSE(cache::load_heightfield(kTerrainKey, kDefaultSeed));
    EXPECT_FALSE(cache::load_image(kPictureKey, kDefaultSeed));
    EXPECT_EQ(make_map_picture(kMap)->image().rgba, fresh().picture);
    EXPECT_EQ(make_terrain(kMap)->samples, fresh().terrain);
}

}  // namespace
}  // namespace sk::content
