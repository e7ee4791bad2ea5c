// For tests of the asset disk cache: a fresh cache folder of the running test's own, turned on
// while the object lives and removed with it; and whole-file reads and writes, to damage or
// inspect what the cache wrote.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/art/art.h"

namespace sk::content::testing_cache {

class ScratchCache {
public:
    ScratchCache() {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');  // parameterised names
        dir_ = (std::filesystem::path(::testing::TempDir()) /
                ("sk_cache_" + std::to_string(::getpid()) + "_" + test)).string();
        std::filesystem::remove_all(dir_);
        set_cache_dir(dir_);
        set_cache_enabled(true);
    }
    ~ScratchCache() {
        set_cache_enabled(false);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchCache(const ScratchCache&) = delete;
    ScratchCache& operator=(const ScratchCache&) = delete;

    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

inline std::vector<char> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_all(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace sk::content::testing_cache
