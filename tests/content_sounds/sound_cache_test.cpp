// Synthesised sounds in the disk cache: the copy read back is the synthesis to the sample, and a
// missing, damaged or foreign file costs a new synthesis (and a good file in its place), never a
// wrong sound or a crash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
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
#include "content/sounds/sounds.h"

namespace sk::content {
namespace {

namespace fs = std::filesystem;

using testing_cache::read_all;
using testing_cache::write_all;

class SoundCache : public testing::Test {
protected:
    void SetUp() override { dir_ = cache_.emplace().dir(); }
    void TearDown() override { cache_.reset(); }
    static std::string file(std::string_view name) { return cache::file_for("snd_" + std::string(name), kDefaultSeed); }
    std::string dir_;
    std::optional<testing_cache::ScratchCache> cache_;
};

TEST_F(SoundCache, WhatOneLaunchStoresTheNextReadsBackSampleForSample) {
    for (std::string_view name : {"click", "music"}) {  // mono and stereo
        const AudioClipPtr made = make_sound(name);
        const AudioClipPtr first = stored_sound(name);
        ASSERT_TRUE(fs::is_regular_file(file(name))) << name;
        const auto written = fs::last_write_time(file(name));
        const AudioClipPtr second = stored_sound(name);
        ASSERT_TRUE(made && first && second);
        for (const AudioClipPtr& c : {first, second}) {
            EXPECT_EQ(c->name, std::string(name));
            EXPECT_EQ(c->channels, made->channels);
            EXPECT_EQ(c->sample_rate, made->sample_rate);
            EXPECT_EQ(c->pcm(), made->samples) << name;
        }
        EXPECT_EQ(fs::last_write_time(file(name)), written) << "a good file is read, not written again";
    }
}

TEST_F(SoundCache, UnknownNamesAreRefusedAndWriteNothing) {
    EXPECT_EQ(stored_sound("no such sound"), nullptr);
    EXPECT_EQ(cached_sound("../../escape"), nullptr);
    EXPECT_FALSE(fs::exists(dir_) && !fs::is_empty(dir_));
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// Header offsets: magic 8, kind 4, version 4, seed 4, a (rate) 4, b (channels) 4.
void patch_u32(const std::string& path, std::size_t offset, std::uint32_t v) {
    std::vector<char> bytes = read_all(path);
    std::memcpy(bytes.data() + offset, &v, 4);
    write_all(path, bytes);
}

class DamagedSoundCache : public SoundCache, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedSoundCache, IsSynthesisedAgainAndMended) {
    const AudioClipPtr made = make_sound("click");
    ASSERT_TRUE(stored_sound("click"));
    const std::string path = file("click");
    const std::vector<char> good = read_all(path);
    GetParam().apply(path);

    const AudioClipPtr again = stored_sound("click");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->channels, made->channels);
    EXPECT_EQ(again->sample_rate, made->sample_rate);
    EXPECT_EQ(again->pcm(), made->samples);
    if (fs::is_regular_file(path)) {
        EXPECT_EQ(read_all(path), good) << "the damaged file is replaced by a whole one";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSoundCache,
    testing::Values(
        Damage{"missing", [](const std::string& p) { fs::remove(p); }},
        Damage{"empty", [](const std::string& p) { write_all(p, {}); }},
        Damage{"truncated", [](const std::string& p) {
                   std::vector<char> b = read_all(p);
                   ASSERT_GT(b.size(), 3u);
                   b.resize(b.size() > 3 ? b.size() - 3 : 0);
                   write_all(p, b);
               }},
        Damage{"flipped_sample", [](const std::string& p) {
                   std::vector<char> b = read_all(p);
                   b[b.size() / 2] = char(b[b.size() / 2] ^ 0x40);
                   write_all(p, b);
               }},
        Damage{"trailing_junk", [](const std::string& p) {
                   std::vector<char> b = read_all(p);
                   b.push_back('x');
                   write_all(p, b);
               }},
        // The checksum covers the samples, not the header: its fields are checked on their own.
        Damage{"three_channels", [](const std::string& p) { patch_u32(p, 24, 3); }},
        Damage{"zero_rate", [](const std::string& p) { patch_u32(p, 20, 0); }},
        Damage{"a_picture_in_its_place", [](const std::string& p) { patch_u32(p, 8, 1); }},
        Damage{"a_directory", [](const std::string& p) {
                   fs::remove(p);
                   fs::create_directory(p);
               }}),
    [](const testing::TestParamInfo<Damage>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sk::content
