// What a power cut can take back. A commit reaches the log, which a kill cannot take back but a
// power cut can until the log is synced; the store syncs it, and folds it into the main file, at
// every scene change and within 2 s of a write. The store's files go through a disk that keeps
// only what was synced when the power goes: opened from there, the store must hold every write
// older than that.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "power_cut_disk.h"
#include "store_test_util.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class StoreSync : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("store.db");
        auto s = SqliteStore::open(path_);
        ASSERT_NE(s, nullptr);
        store_ = s.get();
        store_->set_clock([this] { return now_; });
        engine_.set_store(std::move(s));
        engine_.register_scene("first", [](Engine&) {});
        engine_.register_scene("second", [](Engine&) {});
        engine_.start_scene("first");
    }

    // The int under `key` after a power cut now.
    int synced_int(const std::string& key) {
        const std::filesystem::path after_cut = dir_.path() / ("cut-" + std::to_string(++cuts_));
        disk_.image(dir_.path(), after_cut);
        auto s = SqliteStore::open((after_cut / "store.db").string());
        return s ? s->get_int(key) : -1;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            now_ += double(kDt);
            engine_.step(kDt);
        }
    }

    test::PowerCutDisk disk_;  // outlives the store, which closes through it
    test::TempDir dir_;
    std::string path_;
    Engine engine_;
    SqliteStore* store_ = nullptr;
    double now_ = 0;
    int cuts_ = 0;
};

TEST_F(StoreSync, ASceneChangeSyncsWhatTheLastSceneStored) {
    frames(3);
    {
        StoreBatch purchase(*store_);
        store_->set_int("skul", 270);
        store_->set_int("avionce6", 1);
    }
    frames(3);
    // A write alone does not wait for the disk: a frame's writes stay cheap.
    EXPECT_EQ(synced_int("skul"), 0) << "synced at once";
    engine_.load_scene("second");
    engine_.step(kDt);
    EXPECT_EQ(synced_int("skul"), 270);
    EXPECT_EQ(synced_int("avionce6"), 1);
    EXPECT_FALSE(store_->unsynced());
    EXPECT_GT(disk_.syncs_of("store.db-wal"), 0) << "the log itself was never synced";
}

TEST_F(StoreSync, AWriteIsSyncedWithinTwoSecondsWithoutASceneChange) {
    frames(30);
    store_->set_int("rank", 7);
    const double written = now_;
    while (now_ < written + Store::kSyncDelay - 0.05) {
        frames(1);
        ASSERT_EQ(synced_int("rank"), 0) << "synced before its delay, " << now_ - written << " s after the write";
    }
    frames(6);
    EXPECT_EQ(synced_int("rank"), 7);
}

// A value written every frame is synced at least every 2 s: later writes do not put off the
// sync of earlier ones.
TEST_F(StoreSync, WritesEveryFrameNeverPutOffTheSync) {
    for (int f = 1; f <= 60 * 9; ++f) {
        store_->set_int("skul", f);
        frames(1);
        if (f % 20 == 0) {
            const int synced = synced_int("skul");
            ASSERT_GE(synced, f - int((Store::kSyncDelay + 2 * double(kDt)) * 60.0))
                << "frame " << f << ": the file holds the value of frame " << synced;
        }
    }
}

TEST_F(StoreSync, NothingNewToSyncWritesNothing) {
    store_->set_int("skul", 5);
    engine_.load_scene("second");
    engine_.step(kDt);
    const std::size_t after_write = store_->syncs();
    EXPECT_EQ(after_write, 1u);
    frames(300);
    engine_.load_scene("first");
    engine_.step(kDt);
    EXPECT_EQ(store_->syncs(), after_write);
}

}  // namespace
}  // namespace sk
