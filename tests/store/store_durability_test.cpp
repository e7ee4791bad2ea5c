// A write that returned must survive the process being killed at any moment after it.
#include "platform/store/store.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "store_test_util.h"

namespace sk {
namespace {

std::string key_of(std::uint32_t n) { return "k" + std::to_string(n); }

// Cycles through the three types so every kind of row is in flight at some kill.
void write_numbered(Store& s, std::uint32_t n) {
    switch (n % 3) {
        case 0: s.set_int(key_of(n), static_cast<std::int32_t>(n)); break;
        case 1: s.set_float(key_of(n), static_cast<float>(n) + 0.5f); break;
        default: s.set_string(key_of(n), "value " + std::to_string(n)); break;
    }
}

bool holds_numbered(const Store& s, std::uint32_t n) {
    switch (n % 3) {
        case 0: return s.get_int(key_of(n)) == static_cast<std::int32_t>(n);
        case 1: return s.get_float(key_of(n)) == static_cast<float>(n) + 0.5f;
        default: return s.get_string(key_of(n)) == "value " + std::to_string(n);
    }
}

[[noreturn]] void child_writes_forever(const std::string& path, int ack_fd) {
    auto s = SqliteStore::open(path);
    if (!s) ::_exit(3);
    for (std::uint32_t n = 0;; ++n) {
        write_numbered(*s, n);
        // Acknowledge only after set returned: that is the moment the game relies on.
        if (::write(ack_fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(4);
    }
}

TEST(StoreDurability, EveryAcknowledgedWriteSurvivesSigkill) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> delay_us(0, 40000);
    constexpr int kTrials = 10;
    std::uint64_t total_acked = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        test::TempDir dir;
        const std::string path = dir.file("store.db");
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            child_writes_forever(path, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        // The child is dead, so the pipe holds every acknowledgement it ever sent.
        std::int64_t last_acked = -1;
        std::uint32_t n = 0;
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
            ASSERT_EQ(static_cast<std::int64_t>(n), last_acked + 1);
            last_acked = n;
        }
        ::close(fds[0]);
        total_acked += static_cast<std::uint64_t>(last_acked + 1);

        std::string msg = "unset";
        auto s = SqliteStore::open(path, &msg);
        ASSERT_NE(s, nullptr) << msg;
        EXPECT_EQ(msg, "");  // a kill never leaves a file that needs moving aside
        for (std::int64_t k = 0; k <= last_acked; ++k)
            ASSERT_TRUE(holds_numbered(*s, static_cast<std::uint32_t>(k))) << "lost acknowledged write " << k;
        // Besides those, at most the one write that was in flight when the kill came.
        const std::size_t found = s->entries().size();
        EXPECT_GE(found, static_cast<std::size_t>(last_acked + 1));
        EXPECT_LE(found, static_cast<std::size_t>(last_acked + 2));
    }
    RecordProperty("acknowledged_writes", static_cast<int>(total_acked));
    EXPECT_GT(total_acked, 0u);  // the trials did kill in the middle of writing
}

}  // namespace
}  // namespace sk
