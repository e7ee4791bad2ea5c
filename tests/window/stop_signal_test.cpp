// SIGTERM and SIGINT to a running game (headless, and in a window when there is a display): the
// frame loop ends as when the window closes, the game exits 0 with its exit line, and the store
// is closed the ordinary way: no log left beside it, SQLite's integrity check passes, the keys
// set at launch and those the game wrote while it ran are all there.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Whether the process catches `sig` yet (its SigCgt mask in /proc): before that a signal
// would end it the default way, which is not what is tested.
bool catches(pid_t pid, int sig) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1u;
    return false;
}

struct Sql {
    sqlite3* db = nullptr;
    ~Sql() { sqlite3_close(db); }
    std::string one(const char* query) {
        sqlite3_stmt* st = nullptr;
        std::string v = "(none)";
        if (sqlite3_prepare_v2(db, query, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            v = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
        return v;
    }
};

struct Case {
    const char* name;
    bool window;
    int sig;
};

class StopSignal : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("sk_stop_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        fs::remove_all(dir);
    }

    fs::path dir;
    pid_t pid = -1;
};

TEST_P(StopSignal, EndsTheRunWithTheStoreClosedAndWhole) {
    const Case& c = GetParam();
    if (c.window && !std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    const std::string store = (dir / "s.db").string();
    std::vector<std::string> args = {SK_GAME,        "--store",    store,           "--scene", "ranks",
                                     "--set",        "solo=1",     "--set",         "skul=123", "--autopilot",
                                     "--no-ads"};
    if (c.window) {
        for (const char* a : {"--windowed", "640x360", "--no-vsync"}) args.emplace_back(a);
    } else {
        args.emplace_back("--headless");
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);

    // Into the frame loop: the game catches the signals and answers a status request, which only
    // the loop does.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (!(catches(pid, c.sig) && catches(pid, SIGUSR1))) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the game never caught the signals";
        std::this_thread::sleep_for(10ms);
    }
    while (slurp(dir / "err").find("status scene=ranks") == std::string::npos) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no frame loop: " << slurp(dir / "err");
        ::kill(pid, SIGUSR1);
        std::this_thread::sleep_for(100ms);
    }

    ASSERT_EQ(::kill(pid, c.sig), 0);
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline + 60s) << "the game did not end";
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(done, pid);
    pid = -1;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(dir / "err");
    EXPECT_NE(slurp(dir / "out").find("scene=ranks frames="), std::string::npos) << slurp(dir / "out");

    // Closed, not abandoned: the last connection folds its log into the file and removes it.
    EXPECT_FALSE(fs::exists(store + "-wal"));
    Sql sql;
    ASSERT_EQ(sqlite3_open_v2(store.c_str(), &sql.db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    EXPECT_EQ(sql.one("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(sql.one("SELECT value FROM kv WHERE key = 'skul'"), "123");
    EXPECT_EQ(sql.one("SELECT value FROM kv WHERE key = 'solo'"), "1");
    // Written by the game while it ran: the rank screen counts its visits.
    EXPECT_EQ(sql.one("SELECT value FROM kv WHERE key = 'ratee'"), "1");
}

INSTANTIATE_TEST_SUITE_P(Game, StopSignal,
                         ::testing::Values(Case{"HeadlessTerm", false, SIGTERM}, Case{"HeadlessInt", false, SIGINT},
                                           Case{"WindowTerm", true, SIGTERM}, Case{"WindowInt", true, SIGINT}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
