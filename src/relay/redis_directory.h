// The room directory of several relays, kept in Redis (`skelvarion-relay --directory
// redis://host:port`). Each relay writes the rooms it holds under its own address and reads where
// the others' are:
//
//   skv:room:<name>   the address ("host:port") of the relay holding the room, set only if absent
//                     (two relays never open rooms by the same name), expiring after `ttl`
//   skv:quick         a sorted set of the quick-match rooms waiting for a player, each member
//                     "<relay address> <room>", scored by the time it expires (Redis's clock, ms)
//
// A relay renews its entries every `ttl` / 3, so a relay that dies loses its rooms from the
// directory within `ttl`, and deletes them when a room empties or the relay stops.
//
// Calls are made on the relay's own thread with short time-outs. A directory that does not answer
// (not running, unreachable, or answering with errors) is logged once and left alone for a few
// seconds at a time: meanwhile every call answers as if this relay were alone (claims succeed,
// no room is elsewhere), so the relay keeps serving the rooms it holds and opens new ones.
#pragma once
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/net/room_server.h"

struct redisContext;

namespace sk::relay {

struct DirectoryOptions {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string address;  // this relay as the games reach it, "host:port"
    std::chrono::milliseconds timeout{250};      // per connection attempt and per command
    std::chrono::milliseconds ttl{30000};        // entries of a relay that stopped renewing them go
    std::chrono::milliseconds retry_after{5000};  // a directory that failed is left alone this long
    std::function<void(const std::string&)> log;  // default: stderr
};

// "redis://host:port" or "redis://host" (port 6379). False for anything else.
bool parse_redis_url(std::string_view url, std::string& host, int& port);

class RedisDirectory : public net::RoomDirectory {
public:
    explicit RedisDirectory(DirectoryOptions options);
    ~RedisDirectory() override;  // removes this relay's entries
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    // Known once the relay has its port.
    void set_address(std::string address) { options_.address = std::move(address); }
    // Whether the last call reached the directory.
    bool reachable() const { return ctx_ != nullptr; }

    bool claim(const std::string& room) override;
    std::string locate(const std::string& room) override;
    std::string waiting_quick() override;
    void set_waiting(const std::string& room, bool waiting) override;
    void release(const std::string& room) override;
    void tick() override;

private:
    struct Reply;
    bool connected();  // connects when due; false while the directory is down
    void lost(const std::string& why);
    Reply command(std::initializer_list<std::string> args);
    std::string room_key(const std::string& room) const { return "skv:room:" + room; }
    std::string quick_member(const std::string& room) const { return options_.address + " " + room; }
    long long server_ms();  // Redis's clock, so relays on machines whose clocks differ agree

    DirectoryOptions options_;
    redisContext* ctx_ = nullptr;
    std::chrono::steady_clock::time_point retry_at_{};
    std::chrono::steady_clock::time_point renew_at_{};
    bool down_logged_ = false;
    std::set<std::string> rooms_;    // claimed by this relay
    std::set<std::string> waiting_;  // of those, quick-match rooms waiting for a player
};

}  // namespace sk::relay
