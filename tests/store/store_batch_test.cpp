// A batch of sets reaches the file whole or not at all: a purchase killed halfway leaves the
// skulls where they were and the plane unowned; a batch whose row fails on a full disk keeps
// nothing of it in the file until all of it fits.
#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "store_test_util.h"

namespace sk {
namespace {

// Runs `body` in a child process; returns how it ended (the signal number for a kill, or
// 1000 + its exit code).
int in_child(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 1000 + WEXITSTATUS(status);
}

struct KillCase {
    const char* name;
    int sets_before_kill;  // of the three in the batch; 4: after the batch ended
};

class KilledPurchase : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledPurchase, KeepsAllOrNothing) {
    test::TempDir dir;
    const std::string path = dir.file("store.db");
    const int kills_after = GetParam().sets_before_kill;
    const int how = in_child([&] {
        auto s = SqliteStore::open(path);
        if (!s) return 3;
        s->set_int("skul", 1500);
        s->begin_batch();
        int done = 0;
        auto step = [&](const std::function<void()>& set) {
            if (done++ == kills_after) ::raise(SIGKILL);
            set();
        };
        step([&] { s->set_int("skul", 270); });
        step([&] { s->set_int("avionce6", 1); });
        step([&] { s->set_float("sensitiv", 1.4f); });
        if (kills_after == 3) ::raise(SIGKILL);
        s->end_batch();
        ::raise(SIGKILL);  // after the batch: no orderly close either
        return 4;
    });
    ASSERT_EQ(how, SIGKILL);
    auto s = SqliteStore::open(path);
    ASSERT_NE(s, nullptr);
    if (kills_after < 4) {
        EXPECT_EQ(s->get_int("skul"), 1500);
        EXPECT_EQ(s->get_int("avionce6"), 0);
        EXPECT_EQ(s->get_float("sensitiv"), 0.0f);
    } else {
        EXPECT_EQ(s->get_int("skul"), 270);
        EXPECT_EQ(s->get_int("avionce6"), 1);
        EXPECT_EQ(s->get_float("sensitiv"), 1.4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Store, KilledPurchase,
                         ::testing::Values(KillCase{"BeforeAnySet", 0}, KillCase{"AfterTheSkulls", 1},
                                           KillCase{"AfterTheOwnership", 2}, KillCase{"BeforeItsEnd", 3},
                                           KillCase{"AfterItsEnd", 4}),
                         [](const ::testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

TEST(StoreBatch, NestedBatchesCommitWithTheOutermost) {
    test::TempDir dir;
    const std::string path = dir.file("store.db");
    const int how = in_child([&] {
        auto s = SqliteStore::open(path);
        if (!s) return 3;
        StoreBatch outer(*s);
        s->set_int("a", 1);
        {
            StoreBatch inner(*s);
            s->set_int("b", 2);
        }
        if (s->get_int("b") != 2) return 5;  // reads see every set at once
        ::raise(SIGKILL);  // the inner end committed nothing
        return 4;
    });
    ASSERT_EQ(how, SIGKILL);
    auto s = SqliteStore::open(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->entries().size(), 0u);
}

// Inside a batch on a full disk one row fails: the game still reads every value, the file keeps
// none of the batch, and once there is room again the whole batch goes to the file together.
TEST(StoreBatch, ARowThatFailsKeepsTheWholeBatchOutOfTheFileUntilItFits) {
    const std::string big(8192, 'w');
    for (bool room_again : {false, true}) {
        SCOPED_TRACE(room_again ? "room again" : "still full");
        test::TempDir dir;
        const std::string path = dir.file("store.db");
        const int how = in_child([&] {
            auto s = SqliteStore::open(path);
            if (!s) return 3;
            double now = 0;
            s->set_clock([&] { return now; });
            s->set_int("skul", 1500);
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit lim{};
            ::getrlimit(RLIMIT_FSIZE, &lim);
            const rlimit tight{64 * 1024, lim.rlim_max};
            ::setrlimit(RLIMIT_FSIZE, &tight);
            {
                StoreBatch batch(*s);
                s->set_int("skul", 0);
                for (int n = 0; n < 40; ++n) s->set_string("big" + std::to_string(n), big + std::to_string(n));
            }
            if (s->failed_attempts() == 0) return 5;
            if (s->get_int("skul") != 0 || s->get_string("big39") != big + "39") return 6;
            if (!room_again) ::raise(SIGKILL);
            ::setrlimit(RLIMIT_FSIZE, &lim);
            now += 2.0;  // past the back-off
            s->set_int("after", 2);
            ::raise(SIGKILL);
            return 4;
        });
        ASSERT_EQ(how, SIGKILL);
        auto s = SqliteStore::open(path);
        ASSERT_NE(s, nullptr);
        if (!room_again) {
            EXPECT_EQ(s->get_int("skul"), 1500);
            EXPECT_EQ(s->get_string("big0"), "");
        } else {
            EXPECT_EQ(s->get_int("skul"), 0);
            EXPECT_EQ(s->get_string("big0"), big + "0");
            EXPECT_EQ(s->get_string("big39"), big + "39");
            EXPECT_EQ(s->get_int("after"), 2);
        }
    }
}

}  // namespace
}  // namespace sk
