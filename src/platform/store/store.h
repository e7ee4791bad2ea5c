// The game's persistent key-value store.
//
// Game code sees only `Store`: six synchronous, infallible operations plus a sorted listing.
// A key holds one value of one type (32-bit int, 32-bit float or string); absent keys read as
// the type's default, and so does a key read with a type other than the one it holds.
// `MemoryStore` keeps values in memory only (unit tests of game code, and the fallback when
// no file can be opened); `SqliteStore` keeps the same in-memory table and writes every set
// through to an SQLite file, so reads never touch SQL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sk {

enum class StoreType { Int, Float, String };

struct StoreEntry {
    std::string key;
    StoreType type;
    std::int32_t i = 0;
    float f = 0;
    std::string s;
};

class Store {  // what game code sees; synchronous and infallible from the game's side
public:
    virtual ~Store() = default;
    virtual std::int32_t get_int(std::string_view key) const = 0;    // absent -> 0
    virtual float get_float(std::string_view key) const = 0;         // absent -> 0.0
    virtual std::string get_string(std::string_view key) const = 0;  // absent -> ""
    virtual void set_int(std::string_view key, std::int32_t v) = 0;
    virtual void set_float(std::string_view key, float v) = 0;
    virtual void set_string(std::string_view key, std::string_view v) = 0;
    virtual std::vector<StoreEntry> entries() const = 0;  // every key, sorted by key (byte order)
    // Sets between begin_batch() and end_batch() reach the file together or not at all: a
    // purchase (skulls spent, the plane owned) or a reward (skulls, rockets, the reward flag)
    // is never half kept if the game dies in between. Batches nest; the outermost one commits.
    // Reads always see every set at once, batch or not. Use StoreBatch to pair the two.
    virtual void begin_batch() {}
    virtual void end_batch() {}
    // Makes every set so far durable, power cut included. The engine calls it at every scene
    // change; closing the store does it too.
    virtual void sync() {}
    // Called once a frame: syncs sets that have waited `kSyncDelay` for it, so that a power cut
    // loses at most the last seconds of progress.
    virtual void poll() {}
    static constexpr double kSyncDelay = 2.0;  // seconds
};

// A batch for the lifetime of this object.
class StoreBatch {
public:
    explicit StoreBatch(Store& s) : s_(s) { s_.begin_batch(); }
    ~StoreBatch() { s_.end_batch(); }
    StoreBatch(const StoreBatch&) = delete;
    StoreBatch& operator=(const StoreBatch&) = delete;

private:
    Store& s_;
};

class MemoryStore final : public Store {
public:
    std::int32_t get_int(std::string_view key) const override;
    float get_float(std::string_view key) const override;
    std::string get_string(std::string_view key) const override;
    void set_int(std::string_view key, std::int32_t v) override;
    void set_float(std::string_view key, float v) override;
    void set_string(std::string_view key, std::string_view v) override;
    std::vector<StoreEntry> entries() const override;

    std::size_t size() const { return values_.size(); }

private:
    friend class SqliteStore;
    struct Value {
        StoreType type = StoreType::Int;
        std::int32_t i = 0;
        float f = 0;
        std::string s;
    };
    const Value* find(std::string_view key) const;
    Value& slot(std::string_view key);

    // std::string orders by unsigned bytes, which is the order entries() promises.
    std::map<std::string, Value, std::less<>> values_;
};

class SqliteStore final : public Store {
public:
    // Opens or creates the file (creating parent folders). A file that cannot be opened as a
    // store, or fails its integrity check or schema check, is renamed aside to
    // "<path>.corrupt-<UTC yyyymmdd-hhmmss>" (never overwritten, never deleted) and a fresh store
    // is created in its place; `message` (if given) receives a clear one-line explanation, which
    // open() also prints to stderr prefixed "store: ". If even that fails (for example an
    // unwritable folder) it returns nullptr with the message set; the caller then runs on a
    // MemoryStore. When nothing went wrong `message` is set to the empty string.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::string* message = nullptr);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::int32_t get_int(std::string_view key) const override;
    float get_float(std::string_view key) const override;
    std::string get_string(std::string_view key) const override;
    void set_int(std::string_view key, std::int32_t v) override;
    void set_float(std::string_view key, float v) override;
    void set_string(std::string_view key, std::string_view v) override;
    std::vector<StoreEntry> entries() const override;
    void begin_batch() override;
    void end_batch() override;
    void sync() override;
    void poll() override;

    const std::string& path() const { return path_; }
    // Syncs that made the file durable since open (a sync with nothing new to sync is none).
    std::size_t syncs() const { return syncs_; }
    // Whether sets have reached the file that a power cut could still take back.
    bool unsynced() const { return unsynced_since_ >= 0; }
    // Sets that could not be written to the file since open (their values live on in memory).
    std::size_t write_failures() const { return write_failures_; }
    // Of those, the ones that went to the file and failed. After a failure the file is left alone
    // for a while (a second, doubling up to a minute); sets meanwhile stay in memory and go to
    // the file with the next write that succeeds, or when the store closes.
    std::size_t failed_attempts() const { return failed_attempts_; }

    using Clock = std::function<double()>;  // seconds, steady
    // Replaces the clock the back-off is timed with (tests).
    void set_clock(Clock clock) { clock_ = std::move(clock); }

private:
    SqliteStore(std::string path, sqlite3* db, sqlite3_stmt* upsert, MemoryStore values);
    bool unchanged(std::string_view key, const MemoryStore::Value& v) const;
    void write(std::string_view key, const MemoryStore::Value& v);
    // One row to the file; false with `detail` on failure.
    bool write_row(std::string_view key, const MemoryStore::Value& v, std::string& detail);
    // Writes every key whose latest value is only in memory; false at the first failure.
    bool flush_unsaved(std::string& detail);
    // After a failed attempt: no write reaches the file for a while; says so once a session.
    void back_off(std::string_view key, const std::string& detail);

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    MemoryStore values_;
    // Keys whose latest value is only in memory because its write failed; a repeat of the same
    // value must then still go to the file.
    std::set<std::string, std::less<>> unsaved_;
    std::size_t write_failures_ = 0;
    std::size_t failed_attempts_ = 0;
    bool reported_ = false;
    Clock clock_;
    double retry_at_ = 0;     // no write reaches the file before this time
    double retry_delay_ = 0;  // the back-off after the next failure
    // The open batch: its depth, whether a transaction holds its rows, the keys it wrote, and
    // whether a row of it failed (then none of them is kept in the file).
    int batch_depth_ = 0;
    bool in_transaction_ = false;
    bool batch_failed_ = false;
    std::set<std::string, std::less<>> batch_keys_;
    bool exec(const char* sql, std::string& detail);
    // A transaction reached the log: a sync is due within kSyncDelay.
    void committed();
    // The time of the oldest commit not synced yet; negative when there is none.
    double unsynced_since_ = -1;
    std::size_t syncs_ = 0;

};

// $XDG_DATA_HOME/skelvarion/store.db, else $HOME/.local/share/skelvarion/store.db.
std::string default_store_path();

}  // namespace sk
