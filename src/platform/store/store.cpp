#include "platform/store/store.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <thread>
#include <utility>

namespace sk {

// ---------------------------------------------------------------------------------------------
// MemoryStore

const MemoryStore::Value* MemoryStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

MemoryStore::Value& MemoryStore::slot(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
    return it->second;
}

std::int32_t MemoryStore::get_int(std::string_view key) const {
    const Value* v = find(key);
    return v && v->type == StoreType::Int ? v->i : 0;
}

float MemoryStore::get_float(std::string_view key) const {
    const Value* v = find(key);
    return v && v->type == StoreType::Float ? v->f : 0.0f;
}

std::string MemoryStore::get_string(std::string_view key) const {
    const Value* v = find(key);
    return v && v->type == StoreType::String ? v->s : std::string();
}

void MemoryStore::set_int(std::string_view key, std::int32_t v) {
    Value& slot_value = slot(key);
    slot_value.type = StoreType::Int;
    slot_value.i = v;
    slot_value.f = 0;
    slot_value.s.clear();
}

void MemoryStore::set_float(std::string_view key, float v) {
    Value& slot_value = slot(key);
    slot_value.type = StoreType::Float;
    slot_value.i = 0;
    slot_value.f = v;
    slot_value.s.clear();
}

void MemoryStore::set_string(std::string_view key, std::string_view v) {
    Value& slot_value = slot(key);
    slot_value.type = StoreType::String;
    slot_value.i = 0;
    slot_value.f = 0;
    slot_value.s.assign(v.data(), v.size());
}

std::vector<StoreEntry> MemoryStore::entries() const {
    std::vector<StoreEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) out.push_back(StoreEntry{key, v.type, v.i, v.f, v.s});
    return out;
}

// ---------------------------------------------------------------------------------------------
// SqliteStore

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kApplicationId = 0x536b5631;  // "SkV1" in the file header: marks the file as ours

// The CHECK keeps every row decodable even if something other than this code writes to the
// file. `value` has no declared type so that SQLite keeps each value's storage class as bound.
// A NaN float is stored by SQLite as NULL, which is why a Float row may hold NULL.
constexpr const char* kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, "
    "CHECK ((type = 0 AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
    " OR (type = 1 AND typeof(value) IN ('real', 'null'))"
    " OR (type = 2 AND typeof(value) = 'text'))) WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT INTO kv (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";

// How long to wait for another process that holds the file (a second copy of the game).
constexpr std::chrono::milliseconds kWaitForOtherCopy{2000};

enum class Kind { None, Corrupt, Unusable };

struct Problem {
    Kind kind = Kind::None;
    std::string reason;  // completes "<path> ..." (e.g. "is not a store (file is not a database)")
    bool busy = false;   // another connection held a lock
    explicit operator bool() const { return kind != Kind::None; }
};

Problem from_sqlite(int rc, sqlite3* db, const char* doing) {
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return {Kind::Corrupt, "is not a readable store (" + detail + " while " + doing + ")"};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {Kind::Unusable, "is in use by another copy of the game (" + detail + " while " + doing + ")", true};
        default:
            return {Kind::Unusable, "cannot be used (" + detail + " while " + doing + ")"};
    }
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

Problem prepare(sqlite3* db, const char* sql, StmtPtr& out, const char* doing) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return from_sqlite(rc, db, doing);
    return {};
}

Problem exec(sqlite3* db, const char* sql, const char* doing) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return from_sqlite(rc, db, doing);
    return {};
}

// Runs a statement that yields one row with one column, as text.
Problem query_text(sqlite3* db, const char* sql, std::string& out, const char* doing) {
    StmtPtr stmt;
    if (Problem p = prepare(db, sql, stmt, doing)) return p;
    int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return from_sqlite(rc == SQLITE_DONE ? SQLITE_ERROR : rc, db, doing);
    const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
    out.assign(text ? reinterpret_cast<const char*>(text) : "",
               static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0)));
    return {};
}

Problem check_integrity(sqlite3* db) {
    std::string verdict;
    if (Problem p = query_text(db, "PRAGMA integrity_check(1)", verdict, "checking integrity")) return p;
    if (verdict != "ok") return {Kind::Corrupt, "failed its integrity check (" + verdict + ")"};
    return {};
}

// `blank` is set for a file that holds no schema at all (a new or zero-length file).
Problem check_schema(sqlite3* db, bool& blank) {
    StmtPtr stmt;
    if (Problem p = prepare(db,
                            "SELECT type, name, sql FROM sqlite_schema "
                            "WHERE substr(name, 1, 7) <> 'sqlite_' ORDER BY name",
                            stmt, "reading the schema"))
        return p;
    std::vector<std::string> objects;  // "type name", for the explanation
    bool ours = false;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        auto col = [&](int c) {
            const unsigned char* t = sqlite3_column_text(stmt.get(), c);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        std::string type = col(0), name = col(1), sql = col(2);
        if (type == "table" && name == "kv" && sql == kCreateTable) ours = true;
        objects.push_back(type + " " + name);
    }
    if (rc != SQLITE_DONE) return from_sqlite(rc, db, "reading the schema");

    std::string version, app_id;
    if (Problem p = query_text(db, "PRAGMA user_version", version, "reading the schema version")) return p;
    if (Problem p = query_text(db, "PRAGMA application_id", app_id, "reading the application id")) return p;

    blank = objects.empty() && version == "0" && app_id == "0";
    if (blank) return {};
    if (ours && objects.size() == 1 && version == std::to_string(kSchemaVersion) &&
        app_id == std::to_string(kApplicationId))
        return {};

    std::string found;
    for (const auto& o : objects) found += (found.empty() ? "" : ", ") + o;
    if (found.empty()) found = "no tables";
    return {Kind::Corrupt, "holds another schema (" + found + "; version " + version + ", application id " +
                               app_id + ")"};
}

std::string printable(std::string_view s, std::size_t max_bytes = 60) {
    std::string out;
    for (char c : s) {
        if (out.size() >= max_bytes) {
            // Do not end on half a UTF-8 sequence.
            while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
            if (!out.empty() && (static_cast<unsigned char>(out.back()) & 0x80)) out.pop_back();
            out += "...";
            break;
        }
        out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    }
    return out;
}

Problem load_rows(sqlite3* db, MemoryStore& into) {
    StmtPtr stmt;
    if (Problem p = prepare(db, "SELECT key, type, value FROM kv", stmt, "reading the values")) return p;
    sqlite3_stmt* s = stmt.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        auto bad = [&](const std::string& key, const char* what) {
            return Problem{Kind::Corrupt, "holds an unreadable entry (" + std::string(what) + " for key \"" +
                                              printable(key) + "\")"};
        };
        std::string key;
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return bad(key, "a key that is not text");
        const unsigned char* k = sqlite3_column_text(s, 0);
        key.assign(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));

        if (sqlite3_column_type(s, 1) != SQLITE_INTEGER) return bad(key, "a type that is not a number");
        const sqlite3_int64 type = sqlite3_column_int64(s, 1);
        const int value_type = sqlite3_column_type(s, 2);
        if (type == 0 && value_type == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < INT32_MIN || v > INT32_MAX) return bad(key, "an int out of range");
            into.set_int(key, static_cast<std::int32_t>(v));
        } else if (type == 1 && value_type == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(s, 2);
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return bad(key, "a float out of range");
            into.set_float(key, static_cast<float>(v));
        } else if (type == 1 && value_type == SQLITE_NULL) {
            into.set_float(key, std::numeric_limits<float>::quiet_NaN());
        } else if (type == 2 && value_type == SQLITE_TEXT) {
            const unsigned char* v = sqlite3_column_text(s, 2);
            into.set_string(key, std::string_view(reinterpret_cast<const char*>(v),
                                                  static_cast<std::size_t>(sqlite3_column_bytes(s, 2))));
        } else {
            return bad(key, "a value that does not match its type");
        }
    }
    if (rc != SQLITE_DONE) return from_sqlite(rc, db, "reading the values");
    return {};
}

Problem use_wal(sqlite3* db) {
    std::string mode;
    if (Problem p = query_text(db, "PRAGMA journal_mode=WAL", mode, "switching to WAL mode")) return p;
    if (mode != "wal") return {Kind::Unusable, "cannot be used (journal mode stays \"" + mode + "\" instead of WAL)"};
    // In WAL mode NORMAL still commits every transaction to the log before returning; what it
    // gives up is the fsync per commit, i.e. only power loss can take back the latest writes.
    return exec(db, "PRAGMA synchronous=NORMAL", "setting the sync mode");
}

Problem create_schema(sqlite3* db) {
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA application_id=" +
                            std::to_string(kApplicationId) + "; PRAGMA user_version=" +
                            std::to_string(kSchemaVersion) + "; COMMIT;";
    Problem p = exec(db, sql.c_str(), "creating the schema");
    if (p) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return p;
}

std::string utc_stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// rename() that fails with EEXIST rather than replace an existing file.
int rename_noreplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // Filesystem without RENAME_NOREPLACE: check, then rename (one thread, one game).
    if (exists(to)) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// Moves the store file, with its -wal, -shm and -journal companions, to the first free
// "<path>.corrupt-<stamp>[.<n>]". The companions go along because they belong to the old file:
// a log or hot journal left behind could be played back into the fresh store and break it, and
// whoever digs into the moved file needs them to see the last writes.
bool move_aside(const std::string& path, std::string& aside, std::string& error) {
    const std::string base = path + ".corrupt-" + utc_stamp();
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "." + std::to_string(n);
        bool taken = false;
        for (const char* suffix : kCompanions) taken = taken || exists(candidate + suffix);
        if (taken) continue;
        if (rename_noreplace(path, candidate) != 0) {
            if (errno == EEXIST) continue;
            error = std::strerror(errno);
            return false;
        }
        aside = candidate;
        for (const char* suffix : kCompanions) {
            if (!exists(path + suffix)) continue;
            if (rename_noreplace(path + suffix, candidate + suffix) != 0) {
                error = "moved the file but not its " + std::string(suffix + 1) + " file: " + std::strerror(errno);
                return false;
            }
        }
        return true;
    }
    error = "too many files named " + base + ".*";
    return false;
}

void report(const std::string& line, std::string* message) {
    std::string one_line = line;
    for (char& c : one_line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "store: %s\n", one_line.c_str());
    if (message) *message = one_line;
}

}  // namespace

namespace {
double steady_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// After a failed write the file is left alone this long, doubling with every failure.
constexpr double kFirstRetry = 1.0;
constexpr double kLastRetry = 60.0;

// Crash tests of the real game: SK_STORE_CRASH_AT=N kills the process with SIGKILL just before
// the Nth statement the store sends to its file in this process (a row, the start or end of a
// transaction, a sync, the close), so that a test can stop the game at each of its writes in
// turn and look at what the file kept. Unset, or not a positive number, it does nothing.
void crash_point() {
    static const long at = [] {
        const char* v = std::getenv("SK_STORE_CRASH_AT");
        if (!v || !*v) return 0L;
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        return *end == '\0' && n > 0 ? n : 0L;
    }();
    static long statements = 0;
    if (at > 0 && ++statements == at) ::raise(SIGKILL);
}
}  // namespace

SqliteStore::SqliteStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, MemoryStore values)
    : path_(std::move(path)), db_(db), upsert_(upsert), values_(std::move(values)), clock_(steady_seconds) {}

SqliteStore::~SqliteStore() {
    // A batch still open keeps what it set, as every set outside a batch is kept.
    if (batch_depth_ > 0) {
        batch_depth_ = 1;
        end_batch();
    }
    // Values that waited out a back-off get one more chance before the file closes.
    if (!unsaved_.empty()) {
        std::string detail;
        flush_unsaved(detail);
    }
    sqlite3_finalize(upsert_);
    // The last connection checkpoints the log into the main file, syncing both: a full sync.
    crash_point();
    sqlite3_close(db_);
}

namespace {

// Opens `path` (creating it when `create`), checks it and loads every value.
Problem attempt_open(const std::string& path, bool create, DbPtr& db_out, StmtPtr& upsert_out,
                     MemoryStore& values) {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    DbPtr db(raw);
    if (rc != SQLITE_OK) return from_sqlite(rc, raw, "opening");
    sqlite3_extended_result_codes(raw, 1);
    // Until the file has passed every check, closing must not checkpoint a foreign WAL log into
    // it: a file we move aside keeps the bytes it had.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(raw, "main") == 1) return {Kind::Unusable, "cannot be used (the file is read-only)"};
    // One game owns its store: holding the lock for the whole session spares the five or six
    // lock calls every commit would make (a third of a write's cost), and a second copy of the
    // game cannot interleave its progress with ours; it runs on memory instead. Set before the
    // first read, so that no shared-memory index is ever made.
    if (Problem p = exec(raw, "PRAGMA locking_mode=EXCLUSIVE", "taking the file for this game")) return p;
    // Take the write lock at once, before any read, and never let SQLite wait for it: in this
    // mode a shared lock, once taken, is kept even while waiting, so two copies that each read
    // the file would wait for each other's shared lock until both gave up, refusing every copy
    // that came after them too. A copy refused here closes its connection, which lets go of
    // every lock, and tries again (open_waiting). The empty transaction leaves the lock held,
    // as any write does in this mode, so nothing after it ever meets another copy's lock.
    if (Problem p = exec(raw, "BEGIN EXCLUSIVE; COMMIT", "taking the file for this game")) return p;

    if (Problem p = check_integrity(raw)) return p;
    bool blank = false;
    if (Problem p = check_schema(raw, blank)) return p;
    if (!blank)
        if (Problem p = load_rows(raw, values)) return p;
    if (Problem p = use_wal(raw)) return p;
    if (blank)
        if (Problem p = create_schema(raw)) return p;
    StmtPtr upsert;
    if (Problem p = prepare(raw, kUpsert, upsert, "preparing the write statement")) return p;
    // Our own store: folding the log into the file on close keeps the -wal file small.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    db_out = std::move(db);
    upsert_out = std::move(upsert);
    return {};
}

// attempt_open, retried while another copy of the game holds the file, for up to
// kWaitForOtherCopy. Each try that meets a lock closes its connection before the next, so copies
// started together never hold a lock while waiting for one: one gets through, the others wait.
Problem open_waiting(const std::string& path, bool create, DbPtr& db_out, StmtPtr& upsert_out,
                     MemoryStore& values) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitForOtherCopy;
    std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
    while (true) {
        values = MemoryStore{};
        Problem p = attempt_open(path, create, db_out, upsert_out, values);
        if (!p.busy || std::chrono::steady_clock::now() >= deadline) return p;
        upsert_out.reset();
        db_out.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + jitter() % 20));
    }
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::string* message) {
    constexpr const char* kNotSaved = "; progress will not be saved this session";
    auto fail = [&](const std::string& why) {
        report(why + kNotSaved, message);
        return std::unique_ptr<SqliteStore>();
    };
    if (path.empty()) return fail("no store path given");

    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) return fail("cannot create the folder " + parent.string() + " (" + ec.message() + ")");
    }

    std::string moved;  // set when a bad file was moved aside: the first half of the explanation
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(path + (S_ISDIR(st.st_mode) ? " is a directory" : " is not a regular file") +
                        ", not a store file; left it untouched");
        DbPtr db;
        StmtPtr upsert;
        MemoryStore values;
        Problem p = open_waiting(path, false, db, upsert, values);
        if (!p) {
            if (message) message->clear();
            return std::unique_ptr<SqliteStore>(
                new SqliteStore(path, db.release(), upsert.release(), std::move(values)));
        }
        db.reset();
        if (p.kind == Kind::Unusable) return fail(path + " " + p.reason + "; left it untouched");
        std::string aside, error;
        if (!move_aside(path, aside, error))
            return fail(path + " " + p.reason + " and could not be moved aside (" + error + ")");
        moved = path + " " + p.reason + "; moved it to " + aside;
    } else if (errno != ENOENT) {
        return fail("cannot look at " + path + " (" + std::strerror(errno) + ")");
    }

    DbPtr db;
    StmtPtr upsert;
    MemoryStore values;
    if (Problem p = open_waiting(path, true, db, upsert, values)) {
        return fail((moved.empty() ? "" : moved + ", but ") + "cannot create a store at " + path + " (" +
                    p.reason + ")");
    }
    if (!moved.empty())
        report(moved + " and started a fresh store", message);
    else if (message)
        message->clear();
    return std::unique_ptr<SqliteStore>(new SqliteStore(path, db.release(), upsert.release(), std::move(values)));
}

std::int32_t SqliteStore::get_int(std::string_view key) const { return values_.get_int(key); }
float SqliteStore::get_float(std::string_view key) const { return values_.get_float(key); }
std::string SqliteStore::get_string(std::string_view key) const { return values_.get_string(key); }
std::vector<StoreEntry> SqliteStore::entries() const { return values_.entries(); }

bool SqliteStore::unchanged(std::string_view key, const MemoryStore::Value& v) const {
    const MemoryStore::Value* cur = values_.find(key);
    if (!cur || cur->type != v.type) return false;
    switch (v.type) {
        case StoreType::Int:
            if (cur->i != v.i) return false;
            break;
        case StoreType::Float:
            if (std::bit_cast<std::uint32_t>(cur->f) != std::bit_cast<std::uint32_t>(v.f)) return false;
            break;
        case StoreType::String:
            if (cur->s != v.s) return false;
            break;
    }
    return unsaved_.empty() || !unsaved_.contains(key);
}

void SqliteStore::set_int(std::string_view key, std::int32_t v) {
    const MemoryStore::Value value{StoreType::Int, v, 0, {}};
    if (unchanged(key, value)) return;  // screens rewrite keys every frame; skip the disk then
    values_.set_int(key, v);
    write(key, value);
}

void SqliteStore::set_float(std::string_view key, float v) {
    const MemoryStore::Value value{StoreType::Float, 0, v, {}};
    if (unchanged(key, value)) return;
    values_.set_float(key, v);
    write(key, value);
}

void SqliteStore::set_string(std::string_view key, std::string_view v) {
    const MemoryStore::Value value{StoreType::String, 0, 0, std::string(v)};
    if (unchanged(key, value)) return;
    values_.set_string(key, v);
    write(key, value);
}

bool SqliteStore::exec(const char* sql, std::string& detail) {
    crash_point();
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) detail = error ? error : sqlite3_errstr(rc);
    sqlite3_free(error);
    return rc == SQLITE_OK;
}

void SqliteStore::begin_batch() {
    if (batch_depth_++ > 0) return;
    batch_failed_ = false;
    batch_keys_.clear();
    std::string detail;
    // Backing off, nothing reaches the file anyway; otherwise the rows wait in one transaction.
    in_transaction_ = !(!unsaved_.empty() && clock_() < retry_at_) && exec("BEGIN IMMEDIATE", detail);
}

void SqliteStore::end_batch() {
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    if (!in_transaction_) return;
    in_transaction_ = false;
    std::string detail;
    // Whatever still waited from an earlier failure joins the transaction.
    for (const std::string& k : unsaved_) {
        if (batch_failed_) break;
        if (batch_keys_.count(k)) continue;
        if (const MemoryStore::Value* cur = values_.find(k); cur && !write_row(k, *cur, detail)) batch_failed_ = true;
    }
    if (!batch_failed_ && exec("COMMIT", detail)) {
        committed();
        unsaved_.clear();
        batch_keys_.clear();
        retry_delay_ = 0;
        return;
    }
    // One row failed, or the commit did: none of the batch is in the file, all of it stays in
    // memory and goes to the file together later.
    std::string ignored;
    exec("ROLLBACK", ignored);
    for (const std::string& k : batch_keys_) unsaved_.emplace(k);
    write_failures_ += batch_keys_.size();
    batch_keys_.clear();
    back_off(*unsaved_.begin(), detail.empty() ? std::string("a write of the batch failed") : detail);
}

void SqliteStore::write(std::string_view key, const MemoryStore::Value& v) {
    if (in_transaction_) {
        // Inside a batch a row only joins the transaction; end_batch decides what is kept.
        batch_keys_.emplace(key);
        std::string detail;
        if (!batch_failed_ && !write_row(key, v, detail)) batch_failed_ = true;
        return;
    }
    // Backing off after a failure (a full disk, a file size limit): the value waits in memory
    // instead of a failing write every frame.
    if (!unsaved_.empty() && clock_() < retry_at_) {
        ++write_failures_;
        unsaved_.emplace(key);
        return;
    }
    std::string detail;
    if (!write_row(key, v, detail)) {
        ++write_failures_;
        unsaved_.emplace(key);
        back_off(key, detail);
        return;
    }
    committed();
    if (unsaved_.empty()) return;
    if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
    // The file takes writes again: what waited goes now.
    if (flush_unsaved(detail)) retry_delay_ = 0;
    else back_off(*unsaved_.begin(), detail);
}

bool SqliteStore::write_row(std::string_view key, const MemoryStore::Value& v, std::string& detail) {
    int moved = 0;
    // A file deleted or renamed while the game runs still takes writes through the open handle,
    // and they vanish with the process. Better to say so once than to pretend they were saved.
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        detail = "the file was deleted or moved while the game ran";
        return false;
    }
    if (key.size() > INT_MAX || v.s.size() > INT_MAX) {
        detail = "too large";
        return false;
    }
    crash_point();
    sqlite3_stmt* s = upsert_;
    // An empty string_view may carry a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(s, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(s, 2, static_cast<int>(v.type));
    switch (v.type) {
        case StoreType::Int: sqlite3_bind_int(s, 3, v.i); break;
        case StoreType::Float: sqlite3_bind_double(s, 3, static_cast<double>(v.f)); break;
        case StoreType::String:
            sqlite3_bind_text(s, 3, v.s.data(), static_cast<int>(v.s.size()), SQLITE_STATIC);
            break;
    }
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) detail = sqlite3_errmsg(db_);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

bool SqliteStore::flush_unsaved(std::string& detail) {
    // What waited goes in one transaction: a batch that could not be kept is kept whole now.
    const bool own = !in_transaction_ && exec("BEGIN IMMEDIATE", detail);
    for (const std::string& k : unsaved_) {
        const MemoryStore::Value* cur = values_.find(k);
        if (cur && !write_row(k, *cur, detail)) {
            if (own) {
                std::string ignored;
                exec("ROLLBACK", ignored);
            }
            return false;
        }
    }
    if (own && !exec("COMMIT", detail)) {
        std::string ignored;
        exec("ROLLBACK", ignored);
        return false;
    }
    if (own) committed();
    unsaved_.clear();
    return true;
}

void SqliteStore::committed() {
    if (unsynced_since_ < 0) unsynced_since_ = clock_();
}

void SqliteStore::poll() {
    if (unsynced_since_ >= 0 && clock_() - unsynced_since_ >= kSyncDelay) sync();
}

void SqliteStore::sync() {
    // A commit in WAL mode with synchronous=NORMAL is in the log, but not yet on the disk: a
    // kill cannot take it back, a power cut can. A checkpoint syncs the log, copies it into the
    // file and syncs the file. One game holds the file, so no reader keeps any of it back.
    // Inside a batch the transaction is still open: the first poll after its end syncs.
    if (unsynced_since_ < 0 || in_transaction_ || batch_depth_ > 0) return;
    crash_point();
    int logged = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    if (rc == SQLITE_OK && logged == copied) {
        unsynced_since_ = -1;
        ++syncs_;
        return;
    }
    // Not all of it went (a full disk while copying): try again after another delay rather than
    // every frame. What the log holds stays in it.
    unsynced_since_ = clock_();
}

void SqliteStore::back_off(std::string_view key, const std::string& detail) {
    ++failed_attempts_;
    retry_delay_ = retry_delay_ == 0 ? kFirstRetry : std::min(retry_delay_ * 2, kLastRetry);
    retry_at_ = clock_() + retry_delay_;
    if (reported_) return;
    reported_ = true;
    report("could not save \"" + printable(key) + "\" to " + path_ + " (" + detail +
               "); keeping it, and any later value that fails, in memory only",
           nullptr);
}

std::string default_store_path() {
    constexpr const char* kTail = "skelvarion/store.db";
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        std::string dir = xdg;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir + (dir == "/" ? "" : "/") + kTail;
    }
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) return kTail;  // no home at all: next to the working directory
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    return home + (home == "/" ? "" : "/") + ".local/share/" + kTail;
}

}  // namespace sk
