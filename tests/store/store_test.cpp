/*
 * Tests the key-value store on three fronts: the behaviour its memory and SQLite versions share,
 * what the SQLite one leaves on disk and does when writes fail, and how the default path is
 * chosen. The shared tests write through store_ and read through readback(), which in the reopened
 * case closes and opens the file first, so that only saved data can pass. The disk-full tests
 * change process-wide limits, so they run in a forked child that answers by exit status and a
 * stderr file; the parent then opens the same path to see what was saved.
 */
#include "platform/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "store_test_util.h"

namespace sk {
namespace {

using namespace std::string_literals;
using test::TempDir;

// Keys the game really forms (translation keys are whole English sentences), plus anything that
// could trip quoting, collation or length handling.
const std::vector<std::string> kOddKeys = {
    "SPEED",
    "speed",  // keys are case-sensitive
    "avionce0",
    "2mape",
    "Touch the screen to fire!",
    "Tilt the phone to steer, touch to fire.",
    "it's \"quoted\"",
    "'; DROP TABLE kv; --",
    "%_*?",
    "日本語のテキスト",
    "Ελληνικά",
    "",
    " ",
    "  ",
    "a",
    "a\0b"s,  // differs from "a" only after a NUL byte
    "line\nbreak",
    "\xff\xfe not utf-8",
    std::string(300, 'k'),
};

// Runs each semantic test on both stores, and on the SQLite one again after a reopen.
enum class Kind { Memory, Sqlite, SqliteReopened };

// GoogleTest puts the returned text into each test's name, so it must differ per kind and hold
// only letters, digits and underscores.
std::string kind_name(const testing::TestParamInfo<Kind>& info) {
    switch (info.param) {
        case Kind::Memory: return "Memory";
        case Kind::Sqlite: return "Sqlite";
        case Kind::SqliteReopened: return "SqliteReopened";
    }
    return "?";
}

// GoogleTest builds a new fixture for every test and kind, so each run starts with its own folder
// and an empty store.
class StoreSemantics : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Memory) {
            store_ = std::make_unique<MemoryStore>();
        } else {
            // Starting from a non-empty text makes the check below prove that open() itself
            // cleared the message on success.
            std::string msg = "unset";
            store_ = SqliteStore::open(dir_.file("store.db"), &msg);
            // A fatal failure in SetUp keeps the test body from running, so the bodies use store_
            // without a null check.
            ASSERT_NE(store_, nullptr) << msg;
            EXPECT_EQ(msg, "");
        }
    }
    // The store to read from after writing: the SQLite one is closed and opened again.
    Store& readback() {
        if (GetParam() == Kind::SqliteReopened) {
            // The old store must be gone before the file is opened again: assigning straight from
            // open() would run it while the first connection was still alive. References taken to
            // the store before this call dangle afterwards.
            store_.reset();
            std::string msg = "unset";
            store_ = SqliteStore::open(dir_.file("store.db"), &msg);
            EXPECT_EQ(msg, "");
        }
        return *store_;
    }

    // Declared before store_, so it is destroyed after it: the store closes its file before the
    // folder is removed.
    TempDir dir_;
    std::unique_ptr<Store> store_;
};

INSTANTIATE_TEST_SUITE_P(Store, StoreSemantics,
                         testing::Values(Kind::Memory, Kind::Sqlite, Kind::SqliteReopened), kind_name);

TEST_P(StoreSemantics, AbsentKeysReadTheirTypesDefault) {
    store_->set_int("present", 5);
    Store& s = readback();
    // The last two are near misses of the stored "present": one byte short, and one trailing space
    // too many.
    for (const std::string& key : {"skul"s, "sensitiv"s, "jez"s, ""s, "presen"s, "present "s}) {
        EXPECT_EQ(s.get_int(key), 0) << key;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float(key)), 0u) << key;  // +0.0, not -0.0
        EXPECT_EQ(s.get_string(key), "") << key;
    }
    // Six absent keys were read as three types each; only the written key may be listed, so a read
    // must not create an entry.
    ASSERT_EQ(s.entries().size(), 1u);
}

TEST_P(StoreSemantics, EachTypeRoundTripsExactly) {
    const std::vector<std::int32_t> ints = {INT32_MIN, -1, 0, 1, 27, INT32_MAX};
    const std::vector<float> floats = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, -1.5f, FLT_MIN,
                                       std::numeric_limits<float>::denorm_min(), FLT_MAX, -FLT_MAX,
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The s suffix keeps the bytes after an embedded NUL, which a plain literal would lose on
    // conversion to std::string. In the last value \xc3 announces a two-byte character that "("
    // does not complete.
    const std::vector<std::string> strings = {"", "de", "Čćžšđ", "日本語", "with\0nul"s, "\0"s,
                                              std::string(100000, 'x'), "\xc3(bad utf-8"};
    for (std::size_t n = 0; n < ints.size(); ++n) store_->set_int("i" + std::to_string(n), ints[n]);
    for (std::size_t n = 0; n < floats.size(); ++n) store_->set_float("f" + std::to_string(n), floats[n]);
    for (std::size_t n = 0; n < strings.size(); ++n) store_->set_string("s" + std::to_string(n), strings[n]);
    // NaN is unequal even to itself, so it stays out of the list and is checked with isnan; its
    // payload bits are not compared.
    store_->set_float("nan", std::numeric_limits<float>::quiet_NaN());

    Store& s = readback();
    for (std::size_t n = 0; n < ints.size(); ++n) EXPECT_EQ(s.get_int("i" + std::to_string(n)), ints[n]);
    // Comparing bit patterns tells -0.0 from 0.0, which == would accept as equal.
    for (std::size_t n = 0; n < floats.size(); ++n)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(s.get_float("f" + std::to_string(n))),
                  std::bit_cast<std::uint32_t>(floats[n]))
            << floats[n];
    for (std::size_t n = 0; n < strings.size(); ++n)
        EXPECT_EQ(s.get_string("s" + std::to_string(n)), strings[n]) << n;
    EXPECT_TRUE(std::isnan(s.get_float("nan")));
}

TEST_P(StoreSemantics, AnyStringIsADistinctKey) {
    for (std::size_t n = 0; n < kOddKeys.size(); ++n) {
        // The value is n + 1 because 0 is also what an absent key reads as: with plain n, losing
        // the first key would go unnoticed.
        store_->set_int(kOddKeys[n], static_cast<std::int32_t>(n + 1));
        store_->set_string(kOddKeys[n] + "#s", "value of " + kOddKeys[n]);
    }
    Store& s = readback();
    for (std::size_t n = 0; n < kOddKeys.size(); ++n) {
        EXPECT_EQ(s.get_int(kOddKeys[n]), static_cast<std::int32_t>(n + 1)) << kOddKeys[n];
        EXPECT_EQ(s.get_string(kOddKeys[n] + "#s"), "value of " + kOddKeys[n]);
    }
    // Two entries for each of the 19 odd keys make 38; if any two keys were taken for the same
    // one, the count would be lower.
    EXPECT_EQ(s.entries().size(), 2 * kOddKeys.size());
}

TEST_P(StoreSemantics, WritingAnotherTypeReplacesValueAndType) {
    store_->set_int("k", 7);
    store_->set_string("k", "seven");
    store_->set_float("zero", 0.0f);
    store_->set_int("zero", 0);  // same bits as the float, still a new type
    store_->set_string("s", "x");
    store_->set_float("s", 2.5f);
    store_->set_int("again", 1);
    store_->set_int("again", 2);

    Store& s = readback();
    EXPECT_EQ(s.get_int("k"), 0);  // read with a type it does not hold: that type's default
    EXPECT_EQ(s.get_float("k"), 0.0f);
    EXPECT_EQ(s.get_string("k"), "seven");
    EXPECT_EQ(s.get_float("s"), 2.5f);
    EXPECT_EQ(s.get_string("s"), "");
    EXPECT_EQ(s.get_int("again"), 2);

    const std::vector<StoreEntry> e = s.entries();
    // Eight writes went to four keys, so a change of type must replace the old entry and not add a
    // second one beside it.
    ASSERT_EQ(e.size(), 4u);
    // An absent key gives an empty optional, which equals no StoreType, so the checks below fail
    // cleanly without dereferencing end().
    auto type_of = [&](const std::string& key) {
        auto it = std::find_if(e.begin(), e.end(), [&](const StoreEntry& x) { return x.key == key; });
        return it == e.end() ? std::optional<StoreType>() : it->type;
    };
    EXPECT_EQ(type_of("k"), StoreType::String);
    EXPECT_EQ(type_of("zero"), StoreType::Int);
    EXPECT_EQ(type_of("s"), StoreType::Float);
}

TEST_P(StoreSemantics, EntriesAreSortedByUnsignedBytes) {
    std::vector<std::string> keys = kOddKeys;
    // None of these may repeat a key of kOddKeys, or the size check below would fail. They
    // separate byte order from friendlier ones: "Z10" comes before "Z9" because '1' is below '9',
    // and "B" comes before "a".
    keys.insert(keys.end(), {"B", "b", "\x7f", "\x80", "é", "Z9", "Z10", "ab", "a "});
    for (const std::string& k : keys) store_->set_string(k, k + "!");
    store_->set_float("\x01", 1.25f);

    const std::vector<StoreEntry> e = readback().entries();
    // Added only now because this key holds a float, while the loop above stored every key in the
    // list as a string.
    keys.push_back("\x01");
    // Where char is signed, \x80 is -128 and a plain x < y would put it before every ASCII letter;
    // the casts make it 128, after \x7f.
    std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return static_cast<unsigned char>(x) <
                                                                        static_cast<unsigned char>(y); });
    });
    ASSERT_EQ(e.size(), keys.size());
    for (std::size_t n = 0; n < keys.size(); ++n) {
        EXPECT_EQ(e[n].key, keys[n]) << n;
        if (e[n].key == "\x01") {
            EXPECT_EQ(e[n].type, StoreType::Float);
            EXPECT_EQ(e[n].f, 1.25f);
        } else {
            EXPECT_EQ(e[n].type, StoreType::String);
            EXPECT_EQ(e[n].s, e[n].key + "!");
        }
    }
}

// ---------------------------------------------------------------------------------------------

// The file format is stored data: pin it down as the docs describe it.
TEST(StoreSqlite, FileHoldsOneRowPerKeyInTheDocumentedTable) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    {
        // The inner scope closes the store before a second connection reads the file.
        auto s = SqliteStore::open(path);
        ASSERT_NE(s, nullptr);
        s->set_int("rank", 3);
        s->set_int("rank", 4);
        s->set_float("sensitiv", 0.75f);
        s->set_string("SPEED", "BRZINA");
    }
    sqlite3* db = nullptr;
    // Read-only, so the inspection can neither create a missing file nor change the one under
    // test.
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // typeof() reports how SQLite stored the value, which the converted text of the value alone
    // would not show.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, type, typeof(value), value FROM kv ORDER BY key", -1, &st,
                                 nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                       std::to_string(sqlite3_column_int(st, 1)) + "|" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 2)) + "|" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // "SPEED" comes first because 'S' (0x53) is below 'r' (0x72) in byte order. The second field
    // is the type number: 0 for int, 1 for float, 2 for string. 0.75 is exact in binary, so its
    // text has no rounding digits.
    EXPECT_EQ(rows, (std::vector<std::string>{"SPEED|2|text|BRZINA", "rank|0|integer|4", "sensitiv|1|real|0.75"}));
}

TEST(StoreSqlite, OpenCreatesMissingParentFolders) {
    TempDir dir;
    const std::string path = dir.file("a/b/c/store.db");
    auto s = SqliteStore::open(path);
    ASSERT_NE(s, nullptr);
    s->set_int("x", 1);
    // The store is still open here, so the file has to exist before closing.
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

// Runs `body` in a child process with its stderr sent to `err_path`; returns its exit status.
int run_child(const std::string& err_path, const std::function<int()>& body) {
    // Signal handling and resource limits changed by the body stay in the child, so the parent and
    // later tests keep their own.
    pid_t pid = ::fork();
    // The child leaves through _exit, which skips destructors and exit handlers: the TempDir
    // copied by fork does not delete the parent's folder, and the child does not go on to run the
    // remaining tests.
    if (pid == 0) {
        int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal becomes 128 plus its number, as shells report it: SIGSEGV (11) gives 139,
    // which cannot be mistaken for the small codes the bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Counts occurrences of the prefix. Each step skips its 7 characters, as find() would otherwise
// return the same match forever: "store: a\nstore: b" matches at 0, resumes at 7, matches at 9 and
// gives 2.
int count_store_lines(const std::string& text) {
    int n = 0;
    for (std::size_t at = 0; (at = text.find("store: ", at)) != std::string::npos; at += 7) ++n;
    return n;
}

// A full disk (here: a file size limit) makes writes fail. The game must go on with the values
// in memory, hear about it once, keep the file intact, and write a value again once it can.
TEST(StoreSqlite, FullDiskKeepsValuesInMemoryReportsOnceAndRecovers) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    const std::string err = dir.file("stderr.txt");
    const std::string big(8192, 'w');
    const int status = run_child(err, [&]() -> int {
        auto s = SqliteStore::open(path);
        if (!s) return 10;
        s->set_int("before", 1);
        // By default this signal kills a process that writes past its file size limit; ignored,
        // the write fails with an error the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        // Only the soft limit drops. The hard limit stays as it was, so an unprivileged process
        // may raise the soft one again later.
        const rlimit tight{64 * 1024, lim.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &tight);
        // Forty values of just over 8 KiB need more than 320 KiB, five times the limit, so some
        // writes must fail. The number at the end of each makes a mixed-up value visible.
        for (int n = 0; n < 40; ++n) s->set_string("big" + std::to_string(n), big + std::to_string(n));
        // Every step has its own exit code, so the status the parent sees names the check that
        // failed.
        if (s->write_failures() == 0) return 11;
        for (int n = 0; n < 40; ++n)
            if (s->get_string("big" + std::to_string(n)) != big + std::to_string(n)) return 12;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        // The same value again: it never reached the file, so it must be written now.
        s->set_string("big39", big + "39");
        s->set_int("after", 2);
        // Returning destroys s, so the store closes with the old limit back in force and before
        // run_child calls _exit.
        return 0;
    });
    ASSERT_EQ(status, 0);
    const std::string child_err = test::read_file(err);
    EXPECT_EQ(count_store_lines(child_err), 1) << child_err;
    EXPECT_NE(child_err.find("could not save"), std::string::npos) << child_err;

    std::string msg = "unset";
    // Opened in the parent, which shares no memory with the child's store, so these values can
    // only come from the file.
    auto s = SqliteStore::open(path, &msg);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(msg, "");  // not moved aside: a failed write leaves a sound file
    EXPECT_EQ(s->get_int("before"), 1);
    EXPECT_EQ(s->get_string("big39"), big + "39");
    EXPECT_EQ(s->get_int("after"), 2);
}

// A screen that rewrites a key every frame on a full disk must not hit the disk every frame:
// after a failure the file is left alone for a second, then two, four..., and what waited is
// written with the first write that succeeds.
TEST(StoreSqlite, FailedWritesAreRetriedWithABackOffNotEveryFrame) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    const std::string err = dir.file("stderr.txt");
    const std::string big(8192, 'w');
    const int status = run_child(err, [&]() -> int {
        auto s = SqliteStore::open(path);
        if (!s) return 10;
        double now = 0;
        // Simulated time: only the lines that change now move the clock, so several seconds of
        // back-off pass without waiting.
        s->set_clock([&] { return now; });
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        const rlimit tight{64 * 1024, lim.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &tight);
        int frame = 0;
        auto frames = [&](int n) {
            // The growing frame number makes each value differ from the last, so no call merely
            // repeats what is stored. The clock moves on after each write.
            for (int i = 0; i < n; ++i, now += 1.0 / 60) s->set_string("screen", big + std::to_string(frame++));
        };
        // Until the file is full, then a second of frames: one failed attempt.
        while (s->failed_attempts() == 0 && frame < 1000) frames(1);
        // The loop's cap of 1000 frames ends here with code 11 if no write ever fails, where it
        // would otherwise run forever.
        if (s->failed_attempts() != 1) return 11;
        // Counting frames from the failed write, these are frames 1 to 55, all inside the first
        // second of rest, which ends at frame 60.
        frames(55);
        if (s->failed_attempts() != 1) return 12;
        frames(10);  // past the first second: one more try, then two seconds of rest
        if (s->failed_attempts() != 2) return 13;
        // The second failure falls at about frame 60 and two seconds are 120 frames, so the next
        // try is due near frame 180. These writes end at frame 175, and the 20 after them cross
        // it.
        frames(110);
        if (s->failed_attempts() != 2) return 14;
        frames(20);
        if (s->failed_attempts() != 3) return 15;
        // Room again: after the back-off the next write goes through, and the latest value of
        // every key that waited with it.
        ::setrlimit(RLIMIT_FSIZE, &lim);
        // The third failure was about 16 frames ago and is followed by four seconds of rest, so
        // 4.5 seconds more is past its end.
        now += 4.5;
        s->set_int("after", 2);
        if (s->failed_attempts() != 3) return 16;
        const std::size_t failures = s->write_failures();
        frames(1);
        if (s->write_failures() != failures) return 17;  // no back-off left
        return 0;
    });
    ASSERT_EQ(status, 0);
    const std::string child_err = test::read_file(err);
    EXPECT_EQ(count_store_lines(child_err), 1) << child_err;
    auto s = SqliteStore::open(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_int("after"), 2);
    // Only the common prefix is compared, as the parent does not know which frame number the child
    // wrote last.
    EXPECT_EQ(s->get_string("screen").substr(0, big.size()), big);
}

TEST(StoreSqlite, RemovedFileKeepsValuesInMemoryAndReportsOnce) {
    TempDir dir;
    const std::string path = dir.file("store.db");
    auto s = SqliteStore::open(path);
    ASSERT_NE(s, nullptr);
    s->set_int("skul", 10);
    // On POSIX systems removing the name leaves an open file writable, so plain writes could
    // succeed into a file nobody can open again. The store has to count them as failures.
    std::filesystem::remove(path);
    testing::internal::CaptureStderr();
    s->set_int("skul", 11);
    s->set_string("SPEED", "VITESSE");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->get_int("skul"), 11);
    EXPECT_EQ(s->get_string("SPEED"), "VITESSE");
    // Failures are counted per write, while the message on stderr appears once for both.
    EXPECT_EQ(s->write_failures(), 2u);
    EXPECT_EQ(count_store_lines(err), 1) << err;
}

// ---------------------------------------------------------------------------------------------

struct PathCase {
    const char* xdg;   // nullptr = unset
    const char* home;  // nullptr = unset
    const char* expected;
};

TEST(StoreDefaultPath, FollowsXdgDataHomeThenHome) {
    const PathCase cases[] = {
        {"/data", "/home/p", "/data/skelvarion/store.db"},
        {"/data/", "/home/p", "/data/skelvarion/store.db"},
        {nullptr, "/home/p", "/home/p/.local/share/skelvarion/store.db"},
        {"", "/home/p", "/home/p/.local/share/skelvarion/store.db"},
        {"relative/dir", "/home/p", "/home/p/.local/share/skelvarion/store.db"},  // ignored as XDG asks
    };
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    // Copied into strings because setenv and unsetenv in the loop may invalidate the pointers
    // getenv returned.
    const std::optional<std::string> saved_xdg = old_xdg ? std::optional<std::string>(old_xdg) : std::nullopt;
    const std::optional<std::string> saved_home = old_home ? std::optional<std::string>(old_home) : std::nullopt;
    for (const PathCase& c : cases) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(default_store_path(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so it is put back for later tests. A variable
    // that was unset is removed again, not set to an empty text.
    saved_xdg ? ::setenv("XDG_DATA_HOME", saved_xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    saved_home ? ::setenv("HOME", saved_home->c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace sk
