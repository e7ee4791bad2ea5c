/*
 * Shares room ownership between relays through expiring Redis entries, and falls back to purely
 * local answers when Redis fails. Single requests pass through command(), which connects when due
 * and turns a lost link or an error reply into an empty Reply plus a waiting period. The two sets
 * of room names are the local truth: they are updated even while Redis is down, and tick() writes
 * them back from there. tick() and the destructor queue many commands and then read the replies in
 * one pass. The relay's address must be set before the first claim, since entries are written and
 * recognised by it.
 */
#include "relay/redis_directory.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <cstdio>
#include <vector>

namespace sk::relay {

namespace {

// Splits into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us, 250
// ms becomes 0 s and 250000 us.
timeval to_timeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

// Sets the key to this relay's address unless another relay holds it; renews its expiry.
constexpr const char* kRenew =
    "local v = redis.call('get', KEYS[1]) "
    "if v == false or v == ARGV[1] then redis.call('set', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1 end "
    "return 0";
// Deletes the key only while it still names this relay.
constexpr const char* kRelease =
    "if redis.call('get', KEYS[1]) == ARGV[1] then return redis.call('del', KEYS[1]) end return 0";

}  // namespace

bool parse_redis_url(std::string_view url, std::string& host, int& port) {
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme) return false;
    std::string_view rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    std::string_view h = rest;
    int p = 6379;
    if (auto colon = rest.rfind(':'); colon != std::string_view::npos) {
        h = rest.substr(0, colon);
        std::string_view digits = rest.substr(colon + 1);
        int v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || v < 1 || v > 65535)
            return false;
        p = v;
    }
    if (h.empty() || h.size() > 253 || h.find_first_of(" /@[]") != std::string_view::npos) return false;
    host = std::string(h);
    port = p;
    return true;
}

// Owns one hiredis reply and frees it exactly once: moving empties the source. A nil answer from
// Redis still converts to true, since a reply did arrive; false means the directory gave no usable
// answer. text() is empty for both.
struct RedisDirectory::Reply {
    redisReply* r = nullptr;
    Reply() = default;
    explicit Reply(redisReply* x) : r(x) {}
    Reply(Reply&& o) noexcept : r(o.r) { o.r = nullptr; }
    Reply& operator=(Reply&&) = delete;
    ~Reply() {
        if (r) freeReplyObject(r);
    }
    explicit operator bool() const { return r != nullptr; }
    bool is_nil() const { return r && r->type == REDIS_REPLY_NIL; }
    std::string text() const {
        return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                                      : std::string();
    }
};

RedisDirectory::RedisDirectory(DirectoryOptions options) : options_(std::move(options)) {
    if (!options_.log) options_.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

RedisDirectory::~RedisDirectory() {
    if (!ctx_) return;  // down: the entries expire on their own
    // Waiting marks and room keys go out as one batch. kRelease compares the address first, so a
    // room another relay has taken over since stays in place.
    for (const std::string& room : waiting_) {
        const std::string member = quick_member(room);
        const char* argv[] = {"ZREM", "skv:quick", member.c_str()};
        redisAppendCommandArgv(ctx_, 3, argv, nullptr);
    }
    for (const std::string& room : rooms_) {
        const std::string key = room_key(room);
        const char* argv[] = {"EVAL", kRelease, "1", key.c_str(), options_.address.c_str()};
        redisAppendCommandArgv(ctx_, 5, argv, nullptr);
    }
    // One reply is due for each queued command, so the count is the sum of both sets. A failed
    // read ends the loop, as the connection gives nothing more.
    for (std::size_t i = 0; i < waiting_.size() + rooms_.size(); ++i) {
        void* r = nullptr;
        if (redisGetReply(ctx_, &r) != REDIS_OK) break;
        freeReplyObject(r);
    }
    redisFree(ctx_);
}

// why is a string of its own, even when built from ctx_->errstr, so it outlives the redisFree.
// Later failures move the retry time but stay silent until connected() has succeeded and cleared
// down_logged_.
void RedisDirectory::lost(const std::string& why) {
    if (ctx_) {
        redisFree(ctx_);
        ctx_ = nullptr;
    }
    retry_at_ = std::chrono::steady_clock::now() + options_.retry_after;
    if (down_logged_) return;
    down_logged_ = true;
    options_.log("relay: the room directory at redis://" + options_.host + ":" + std::to_string(options_.port) +
                 " does not answer (" + why + "); this relay goes on alone with its own rooms and asks again every " +
                 std::to_string(options_.retry_after.count() / 1000) + " s");
}

bool RedisDirectory::connected() {
    if (ctx_) return true;
    // Without this wait, each call during an outage could block the relay's thread for a full
    // connection time-out.
    if (std::chrono::steady_clock::now() < retry_at_) return false;
    redisContext* c = redisConnectWithTimeout(options_.host.c_str(), options_.port, to_timeval(options_.timeout));
    if (!c || c->err) {
        // c is not yet in ctx_, so lost() does not free it; it is freed here, after its error text
        // has been copied.
        lost(c ? c->errstr : "out of memory");
        if (c) redisFree(c);
        return false;
    }
    redisSetTimeout(c, to_timeval(options_.timeout));
    ctx_ = c;
    if (down_logged_) {
        down_logged_ = false;
        options_.log("relay: the room directory at redis://" + options_.host + ":" + std::to_string(options_.port) +
                     " answers again");
    }
    // What this relay holds goes back in at once: it may have expired meanwhile.
    renew_at_ = {};
    return true;
}

RedisDirectory::Reply RedisDirectory::command(std::initializer_list<std::string> args) {
    if (!connected()) return Reply{};
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
        lens.push_back(a.size());
    }
    // The pointers lead into the strings of args, which live until the call returns. Lengths are
    // passed along, so Redis gets the exact bytes.
    Reply r(static_cast<redisReply*>(redisCommandArgv(ctx_, int(argv.size()), argv.data(), lens.data())));
    if (!r) {
        lost(ctx_->errstr[0] ? ctx_->errstr : "no reply");
        return Reply{};
    }
    if (r.r->type == REDIS_REPLY_ERROR) {
        // A replica that takes no writes, a directory out of memory: as good as none.
        lost("it answered: " + std::string(r.r->str, r.r->len));
        return Reply{};
    }
    return r;
}

// TIME answers with seconds and microseconds as text: "12" and "345678" give 12000 + 345 = 12345
// ms. -1 stands for no usable answer, and callers then skip whatever needs a clock.
long long RedisDirectory::server_ms() {
    Reply r = command({"TIME"});
    if (!r || r.r->type != REDIS_REPLY_ARRAY || r.r->elements != 2) return -1;
    const redisReply* s = r.r->element[0];
    const redisReply* us = r.r->element[1];
    if (s->type != REDIS_REPLY_STRING || us->type != REDIS_REPLY_STRING) return -1;
    return std::atoll(s->str) * 1000 + std::atoll(us->str) / 1000;
}

// NX makes Redis decide between two relays claiming at once: one gets the key, the other a nil
// reply. False is returned only when the key is seen to name another relay.
bool RedisDirectory::claim(const std::string& room) {
    const std::string ttl = std::to_string(options_.ttl.count());
    Reply r = command({"SET", room_key(room), options_.address, "NX", "PX", ttl});
    if (r && r.is_nil()) {
        // Taken: by this relay itself (a room that emptied and opens again), or by another.
        Reply holder = command({"GET", room_key(room)});
        if (holder && holder.text() != options_.address && !holder.is_nil()) return false;
        if (holder) command({"PEXPIRE", room_key(room), ttl});
    }
    rooms_.insert(room);  // set, or the directory is down and this relay is on its own
    return true;
}

// Empty means "not elsewhere": no key, no answer from the directory, or a room held by this relay
// itself.
std::string RedisDirectory::locate(const std::string& room) {
    Reply r = command({"GET", room_key(room)});
    std::string there = r.text();
    return there == options_.address ? std::string() : there;
}

std::string RedisDirectory::waiting_quick() {
    const long long now = server_ms();
    if (now < 0) return {};
    command({"ZREMRANGEBYSCORE", "skv:quick", "-inf", std::to_string(now)});
    // The "(" excludes entries expiring at this very millisecond. Results come in score order,
    // soonest to expire first, and at most 16 are looked at for one that belongs to another relay.
    Reply r = command({"ZRANGEBYSCORE", "skv:quick", "(" + std::to_string(now), "+inf", "LIMIT", "0", "16"});
    if (!r || r.r->type != REDIS_REPLY_ARRAY) return {};
    for (std::size_t i = 0; i < r.r->elements; ++i) {
        const redisReply* m = r.r->element[i];
        if (m->type != REDIS_REPLY_STRING) continue;
        std::string_view member(m->str, m->len);
        // A member reads "host:port room", so the first space ends the address even if the room
        // name contains more; only the address is returned.
        const auto space = member.find(' ');
        if (space == std::string_view::npos) continue;
        std::string_view relay = member.substr(0, space);
        if (relay != options_.address) return std::string(relay);
    }
    return {};
}

void RedisDirectory::set_waiting(const std::string& room, bool waiting) {
    if (!waiting) {
        waiting_.erase(room);
        command({"ZREM", "skv:quick", quick_member(room)});
        return;
    }
    // Remembered before Redis is asked, so a mark that could not be written now is added by a
    // later tick().
    waiting_.insert(room);
    const long long now = server_ms();
    if (now >= 0) command({"ZADD", "skv:quick", std::to_string(now + options_.ttl.count()), quick_member(room)});
}

void RedisDirectory::release(const std::string& room) {
    rooms_.erase(room);
    if (waiting_.erase(room)) command({"ZREM", "skv:quick", quick_member(room)});
    command({"EVAL", kRelease, "1", room_key(room), options_.address});
}

void RedisDirectory::tick() {
    const auto now = std::chrono::steady_clock::now();
    if (now < renew_at_) return;
    // With the default ttl of 30000 ms this is a round every 10000 ms, well before entries expire.
    // A reconnect resets renew_at_, so the next tick() renews without waiting.
    renew_at_ = now + options_.ttl / 3;
    if (rooms_.empty() && waiting_.empty()) return;
    // Also serves as the connection check: a result of 0 or more means ctx_ is set, which the
    // direct hiredis calls below rely on.
    const long long server_now = server_ms();
    if (server_now < 0) return;
    // All in one go: a relay with two thousand rooms waits for one round trip, not two thousand.
    const std::string ttl = std::to_string(options_.ttl.count());
    const std::string expires = std::to_string(server_now + options_.ttl.count());
    std::size_t sent = 0;
    for (const std::string& room : rooms_) {
        const std::string key = room_key(room);
        const char* argv[] = {"EVAL", kRenew, "1", key.c_str(), options_.address.c_str(), ttl.c_str()};
        redisAppendCommandArgv(ctx_, 6, argv, nullptr);
        ++sent;
    }
    for (const std::string& room : waiting_) {
        const std::string member = quick_member(room);
        const char* argv[] = {"ZADD", "skv:quick", expires.c_str(), member.c_str()};
        redisAppendCommandArgv(ctx_, 4, argv, nullptr);
        ++sent;
    }
    // Replies arrive in the order the commands were queued, so all of them must be taken off here;
    // one left behind would be handed to the next command() as its answer. On failure lost() drops
    // the connection together with the rest.
    for (std::size_t i = 0; i < sent; ++i) {
        void* r = nullptr;
        if (redisGetReply(ctx_, &r) != REDIS_OK) return lost(ctx_->errstr[0] ? ctx_->errstr : "no reply");
        freeReplyObject(r);
    }
}

}  // namespace sk::relay
