// A store file the game cannot use must never cost the player data: a bad file is moved aside
// byte for byte and the game starts on a fresh store; a path it cannot touch leaves everything
// where it is and the game runs on memory.
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "store_test_util.h"

namespace sk {
namespace {

using test::read_file;
using test::TempDir;
using test::write_file;

void run_sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::string random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// A real store holding a few values, as bytes, so that damaged copies of it can be made.
std::string healthy_store_bytes(const TempDir& dir) {
    const std::string path = dir.file("healthy.db");
    {
        auto s = SqliteStore::open(path);
        EXPECT_NE(s, nullptr);
        for (int n = 0; n < 200; ++n) s->set_string("key" + std::to_string(n), std::string(100, 'a' + n % 26));
    }  // closing checkpoints everything into the main file
    return read_file(path);
}

int count_store_lines(const std::string& text) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find("store: ", at)) != std::string::npos; at += 7) ++n;
    return n;
}

struct BadFile {
    const char* name;
    // Writes the bad file at `path` (a scratch folder `dir` is there for building it).
    std::function<void(const TempDir& dir, const std::string& path)> make;
};

const BadFile kBadFiles[] = {
    {"Garbage", [](const TempDir&, const std::string& p) { write_file(p, random_bytes(8192, 7)); }},
    {"ShortText", [](const TempDir&, const std::string& p) { write_file(p, "rank=5\nskul=100\n"); }},
    {"SqliteHeaderThenGarbage",
     [](const TempDir&, const std::string& p) { write_file(p, "SQLite format 3" + std::string(1, '\0') + random_bytes(8000, 3)); }},
    {"TruncatedStore",
     [](const TempDir& d, const std::string& p) {
         const std::string bytes = healthy_store_bytes(d);
         write_file(p, bytes.substr(0, bytes.size() / 2));
     }},
    {"StoreWithAPageOverwritten",
     [](const TempDir& d, const std::string& p) {
         std::string bytes = healthy_store_bytes(d);
         const std::size_t page = 4096;
         ASSERT_GT(bytes.size(), 3 * page);
         bytes.replace(2 * page, page, random_bytes(page, 11));
         write_file(p, bytes);
     }},
    {"ForeignSchema",
     [](const TempDir&, const std::string& p) {
         run_sql(p, "CREATE TABLE players (name TEXT, score INTEGER); INSERT INTO players VALUES ('ana', 3);");
     }},
    {"TableNamedKvButNotOurs",
     [](const TempDir&, const std::string& p) { run_sql(p, "CREATE TABLE kv (k, v); INSERT INTO kv VALUES ('rank', 9);"); }},
    {"OurTableUnderAnotherApplicationId",
     [](const TempDir& d, const std::string& p) {
         write_file(p, healthy_store_bytes(d));
         run_sql(p, "PRAGMA application_id = 1234;");
     }},
    {"OurTableWithAnExtraTable",
     [](const TempDir& d, const std::string& p) {
         write_file(p, healthy_store_bytes(d));
         run_sql(p, "CREATE TABLE extra (x);");
     }},
};

void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

// The names of moved-aside store files in `dir`, without the -wal and -shm files that travel
// with a WAL-mode file.
std::vector<std::string> moved_files(const TempDir& dir) {
    std::vector<std::string> out;
    for (const std::string& n : dir.names_starting("store.db.corrupt-")) {
        const bool companion = n.ends_with("-wal") || n.ends_with("-shm") || n.ends_with("-journal");
        if (!companion) out.push_back(n);
    }
    return out;
}

// "store.db.corrupt-" followed by a UTC stamp, yyyymmdd-hhmmss.
bool is_stamped_name(const std::string& name) {
    const std::string prefix = "store.db.corrupt-", shape = "dddddddd-dddddd";
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0) return false;
    for (std::size_t n = 0; n < shape.size(); ++n) {
        const char c = name[prefix.size() + n];
        if (shape[n] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[n]) return false;
    }
    return true;
}

class CorruptFile : public testing::TestWithParam<BadFile> {};

INSTANTIATE_TEST_SUITE_P(Store, CorruptFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST_P(CorruptFile, IsMovedAsideUnchangedAndAFreshStoreStarts) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    GetParam().make(dir, path);
    if (HasFatalFailure()) return;
    std::filesystem::remove(dir.file("healthy.db"));
    const std::string before = read_file(path);
    ASSERT_FALSE(before.empty());

    std::string msg;
    testing::internal::CaptureStderr();
    auto s = SqliteStore::open(path, &msg);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(s, nullptr) << msg;

    const std::vector<std::string> aside = moved_files(dir);
    ASSERT_EQ(aside.size(), 1u) << err;
    EXPECT_TRUE(is_stamped_name(aside[0])) << aside[0];
    EXPECT_EQ(read_file(dir.file(aside[0])), before) << "the moved file must keep its bytes";

    // One line on stderr, prefixed, naming where the old file went; the same text in `msg`.
    EXPECT_EQ(err, "store: " + msg + "\n");
    EXPECT_EQ(msg.find('\n'), std::string::npos);
    EXPECT_NE(msg.find(aside[0]), std::string::npos) << msg;

    // The fresh store starts on defaults and saves.
    EXPECT_TRUE(s->entries().empty());
    EXPECT_EQ(s->get_int("rank"), 0);
    s->set_int("rank", 4);
    s.reset();
    std::string again = "unset";
    s = SqliteStore::open(path, &again);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(again, "");
    EXPECT_EQ(s->get_int("rank"), 4);
}

// A foreign database in WAL mode keeps part of its data in its -wal file; both must move, and
// looking at the file must not fold the log into it first.
TEST(StoreCorrupt, ForeignWalDatabaseMovesWithItsLogUntouched) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Hold the log open the way a crashed writer leaves it: no checkpoint, no cleanup on close.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE notes (t TEXT);"
                           "INSERT INTO notes VALUES ('kept in the log');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_db_config(other, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(other);
    const std::string main_before = read_file(path), wal_before = read_file(path + "-wal");
    ASSERT_FALSE(wal_before.empty());

    testing::internal::CaptureStderr();
    auto s = SqliteStore::open(path);
    testing::internal::GetCapturedStderr();
    ASSERT_NE(s, nullptr);
    const std::vector<std::string> aside = dir.names_starting("store.db.corrupt-");
    ASSERT_EQ(aside.size(), 3u) << "the file, its -wal and its -shm";
    const std::string moved = dir.file(*std::min_element(aside.begin(), aside.end()));
    EXPECT_EQ(read_file(moved), main_before);
    EXPECT_EQ(read_file(moved + "-wal"), wal_before);
    s.reset();

    // And the moved pair still opens as the database it was, with the row from the log.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(moved.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT t FROM notes", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "kept in the log");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Two bad files within the same second: the second gets its own name, the first stays as it was.
TEST(StoreCorrupt, AnEarlierMovedFileIsNeverOverwritten) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    std::vector<std::string> contents;
    for (int round = 0; round < 3; ++round) {
        contents.push_back("not a store, round " + std::to_string(round) + random_bytes(600, round));
        write_file(path, contents.back());
        testing::internal::CaptureStderr();
        auto s = SqliteStore::open(path);
        testing::internal::GetCapturedStderr();
        ASSERT_NE(s, nullptr);
    }
    std::vector<std::string> found;
    for (const std::string& name : moved_files(dir)) found.push_back(read_file(dir.file(name)));
    std::sort(found.begin(), found.end());
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(found, contents);
}

TEST(StoreCorrupt, EmptyFileIsAFreshStoreNotACorruptOne) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    write_file(path, "");
    std::string msg = "unset";
    auto s = SqliteStore::open(path, &msg);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(msg, "");
    EXPECT_TRUE(dir.names_starting("store.db.corrupt-").empty());
    s->set_string("jez", "sr");
    s.reset();
    s = SqliteStore::open(path, &msg);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_string("jez"), "sr");
}

// ---------------------------------------------------------------------------------------------
// Paths the store cannot use: open returns nullptr with one explained line, and touches nothing.

// Runs `body` in a child process without root's power to ignore permissions; returns 0 when
// every check in the child held, else the number of the failed check.
int as_unprivileged_child(const std::string& err_path, const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(fd, 2);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void expect_one_store_line(const std::string& err) {
    EXPECT_EQ(count_store_lines(err), 1) << err;
    EXPECT_EQ(err.rfind("store: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST(StoreUnusablePath, DirectoryAtThePathIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    std::filesystem::create_directory(path);
    write_file(path + "/inside", "mine");
    std::string msg;
    testing::internal::CaptureStderr();
    auto s = SqliteStore::open(path, &msg);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s, nullptr);
    EXPECT_NE(msg.find("directory"), std::string::npos) << msg;
    expect_one_store_line(err);
    EXPECT_EQ(read_file(path + "/inside"), "mine");
    EXPECT_TRUE(dir.names_starting("store.db.corrupt-").empty());
}

TEST(StoreUnusablePath, UnwritableFolderGivesNullptr) {
    TempDir dir;
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    const std::string err_path = dir.file("stderr.txt");
    ::chmod(dir.path().c_str(), 0777);  // the child writes its stderr here
    const int status = as_unprivileged_child(err_path, [&]() -> int {
        std::string msg;
        auto s = SqliteStore::open(folder + "/store.db", &msg);
        if (s) return 1;
        if (msg.empty() || msg.find(folder) == std::string::npos) return 2;
        // A missing subfolder that cannot be made is the same case.
        if (SqliteStore::open(folder + "/sub/store.db", &msg)) return 3;
        return 0;
    });
    EXPECT_EQ(status, 0);
    const std::string err = read_file(err_path);
    EXPECT_EQ(count_store_lines(err), 2) << err;
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(StoreUnusablePath, ReadOnlyStoreIsLeftUntouched) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    {
        auto s = SqliteStore::open(path);
        ASSERT_NE(s, nullptr);
        s->set_int("skul", 500);
    }
    const std::string before = read_file(path);
    ::chmod(path.c_str(), 0444);
    ::chmod(dir.path().c_str(), 0777);  // the folder is writable: only the file is read-only
    const std::string err_path = dir.file("stderr.txt");
    const int status = as_unprivileged_child(err_path, [&]() -> int {
        std::string msg;
        return SqliteStore::open(path, &msg) ? 1 : msg.empty() ? 2 : 0;
    });
    EXPECT_EQ(status, 0);
    expect_one_store_line(read_file(err_path));
    EXPECT_EQ(read_file(path), before);
    EXPECT_TRUE(dir.names_starting("store.db.corrupt-").empty()) << "a sound file is never moved aside";

    ::chmod(path.c_str(), 0644);
    auto s = SqliteStore::open(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_int("skul"), 500);
}

// The store holds its file for the whole session; a second copy of the game must neither wait
// forever nor mistake the locked file for a broken one.
TEST(StoreUnusablePath, FileInUseByAnotherCopyIsNotMovedAside) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    auto first = SqliteStore::open(path);
    ASSERT_NE(first, nullptr);
    first->set_int("rank", 3);

    std::string msg;
    testing::internal::CaptureStderr();
    auto second = SqliteStore::open(path, &msg);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(msg.find("in use"), std::string::npos) << msg;
    expect_one_store_line(err);
    EXPECT_TRUE(dir.names_starting("store.db.corrupt-").empty());

    first->set_int("rank", 4);  // the owner goes on saving
    EXPECT_EQ(first->write_failures(), 0u);
    first.reset();
    second = SqliteStore::open(path, &msg);
    ASSERT_NE(second, nullptr) << msg;
    EXPECT_EQ(second->get_int("rank"), 4);
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// Copies of the game started at the same moment on a new store: each waits for the copy that
// holds the file, as the second of two copies does, instead of some being refused at once
// while the file is switched to WAL mode, or all waiting on each other's read locks until
// they give up.
TEST(StoreUnusablePath, CopiesStartedTogetherTakeTheFileInTurn) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    constexpr int kCopies = 4;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> copies;
    for (int c = 0; c < kCopies; ++c) {
        const std::string err_path = dir.file("stderr" + std::to_string(c) + ".txt");
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            char byte;
            while (::read(go[0], &byte, 1) < 0) {
            }  // the end of the pipe starts every copy at once
            auto s = SqliteStore::open(path);
            if (!s) ::_exit(1);
            s->set_int("copy" + std::to_string(c), 1);
            ::usleep(150 * 1000);  // a short session, holding the file
            s.reset();
            ::_exit(0);
        }
        copies.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    for (int c = 0; c < kCopies; ++c) {
        int status = 0;
        ::waitpid(copies[std::size_t(c)], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "copy " << c << ": " << read_file(dir.file("stderr" + std::to_string(c) + ".txt"));
    }
    auto s = SqliteStore::open(path);
    ASSERT_NE(s, nullptr);
    for (int c = 0; c < kCopies; ++c) EXPECT_EQ(s->get_int("copy" + std::to_string(c)), 1) << c;
}

}  // namespace
}  // namespace sk
