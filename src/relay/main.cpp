// skelvarion-relay: rooms for two players' games to meet in, over UDP. The same relay a hosting
// game starts inside itself, for play across networks (see src/platform/net/README.md).
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/discovery.h"
#include "platform/net/relay.h"
#include "relay/redis_directory.h"
#include "vocabulary/vocabulary.h"

namespace {

// A signal handler may do little more than store into a flag of this type, so it does nothing
// else. The service loop in main sees the flag and ends normally, which lets the destructors run
// on SIGINT and SIGTERM.
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

const char* kUsage =
    "usage: skelvarion-relay [options]\n"
    "  --port N            UDP port to listen on (default 47810)\n"
    "  --bind ADDR         IPv4 address to listen on (default 0.0.0.0)\n"
    "  --discovery-port N  answer local-network room searches on this UDP port (default 0 = off;\n"
    "                      games search on 47811)\n"
    "  --max-peers N       connected games at most (default and most 4095)\n"
    "  --rate N            messages per second a game may send on average (default 400)\n"
    "  --stats S           print the figures every S seconds (default 0 = never)\n"
    "  --directory URL     share rooms with other relays through a Redis room directory,\n"
    "                      redis://host:port (default: none, this relay alone)\n"
    "  --advertise H:P     this relay's address as games reach it, for the directory\n"
    "                      (default: the --bind address and the port)\n"
    "  --timeout S         drop a game whose packets go unanswered this long (default 8)\n"
    "  --quiet             do not log refused packets\n"
    "  --help              this text\n";

// The whole text has to parse: "12x" fails because parsing stops before the end, and 70000 for a
// 16-bit value fails as too large for the type before lo and hi are compared. out is written only
// on success.
template <class T>
bool number(const char* text, T& out, T lo, T hi) {
    std::string_view s(text);
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace sk;
    net::RelayOptions o;
    unsigned stats_every = 0;
    bool quiet = false;
    std::string directory_url, advertise;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        // --help and --quiet take no value, so they are tested before the check for a missing one.
        // --quiet also skips the ++i at the foot of the loop, which would swallow the next option.
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--quiet") {
            quiet = true;
            continue;
        } else if (!v) {
            ok = false;
        } else if (a == "--port") {
            ok = number<std::uint16_t>(v, o.port, 1, 65535);
        } else if (a == "--bind") {
            o.bind = v;
        } else if (a == "--discovery-port") {
            ok = number<std::uint16_t>(v, o.discovery_port, 0, 65535);
        } else if (a == "--max-peers") {
            ok = number<std::size_t>(v, o.limits.max_peers, 1, 4095);
        } else if (a == "--rate") {
            ok = number<double>(v, o.limits.messages_per_second, 1.0, 1e6);
            // Tied to the rate at twice its value: --rate 100 gives a burst of 200.
            o.limits.message_burst = 2.0 * o.limits.messages_per_second;
        } else if (a == "--stats") {
            ok = number<unsigned>(v, stats_every, 0, 86400);
        } else if (a == "--timeout") {
            unsigned secs = 0;
            ok = number<unsigned>(v, secs, 1, 600);
            o.peer_timeout_ms = secs * 1000;
        } else if (a == "--directory") {
            // Only checked here, so that a malformed URL ends in the usage text; the same string
            // is parsed again below, into the directory's options.
            directory_url = v;
            std::string h;
            int p = 0;
            ok = relay::parse_redis_url(directory_url, h, p);
        } else if (a == "--advertise") {
            advertise = v;
            std::string h;
            std::uint16_t p = 0;
            // This very string goes into the directory entries, so the port has to be written out.
            ok = net::parse_relay_address(advertise, h, p) && advertise.find(':') != std::string::npos;
        } else {
            std::fprintf(stderr, "skelvarion-relay: unknown option %s\n%s", argv[i], kUsage);
            return 2;
        }
        if (!ok) {
            std::fprintf(stderr, "skelvarion-relay: bad or missing value for %s\n%s", argv[i], kUsage);
            return 2;
        }
        ++i;
    }
    // What the relay is told to accept comes from the game's own vocabulary: 26 templates (4 maps,
    // 17 planes, 5 rockets and explosions), the 10 remote calls, and the maps once more as room
    // objects.
    o.rules.room_capacity = 2;
    for (const std::string& t : vocab::templ::networked()) o.rules.templates.insert(t);
    for (std::string_view c : vocab::call::all) o.rules.calls.emplace(c);
    for (std::string_view map : vocab::templ::maps) o.rules.room_objects.emplace(map);
    // Covers the relay's log only: the directory below is given no log function and keeps writing
    // to stderr.
    if (quiet) o.log = [](const std::string&) {};
    // Declared ahead of the relay, so this pointer keeps the directory alive until the relay has
    // been destroyed.
    std::shared_ptr<relay::RedisDirectory> directory;
    if (!directory_url.empty()) {
        // The wildcard address names no particular machine, so games could not follow it from a
        // directory entry; a specific --bind address can serve as the default.
        if (advertise.empty() && o.bind == "0.0.0.0") {
            std::fprintf(stderr, "skelvarion-relay: --directory needs --advertise HOST:PORT (the address games reach "
                                 "this relay at) when listening on every address\n");
            return 2;
        }
        relay::DirectoryOptions d;
        relay::parse_redis_url(directory_url, d.host, d.port);
        directory = std::make_shared<relay::RedisDirectory>(d);
        o.directory = directory;
    }

    net::Relay relay;
    std::string error;
    if (!relay.start(o, error)) {
        std::fprintf(stderr, "skelvarion-relay: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    if (directory) {
        // Has to come after start(), when port() is known, and before the first service(), because
        // the address becomes part of what is written to Redis.
        directory->set_address(advertise.empty() ? o.bind + ":" + std::to_string(relay.port()) : advertise);
        std::fprintf(stderr, "skelvarion-relay: sharing rooms through %s\n", directory_url.c_str());
    }
    std::fprintf(stderr, "skelvarion-relay: listening on %s:%u\n", o.bind.c_str(), unsigned(relay.port()));
    auto next_stats = std::chrono::steady_clock::now() + std::chrono::seconds(stats_every);
    // The flag is read between service calls, so a signal takes effect once the running call
    // returns.
    while (!g_stop) {
        relay.service(10);
        if (stats_every && std::chrono::steady_clock::now() >= next_stats) {
            // Stepping from the previous due time rather than from now keeps the interval from
            // drifting: with --stats 10, a line printed at 10.01 s is followed by one due at 20 s.
            next_stats += std::chrono::seconds(stats_every);
            auto s = relay.stats();
            std::fprintf(stderr,
                         "skelvarion-relay: peers=%zu rooms=%zu packets=%llu relayed=%llu redirected=%llu rejected=%llu "
                         "refused=%llu\n",
                         s.peers, s.room_count, static_cast<unsigned long long>(s.packets_in),
                         static_cast<unsigned long long>(s.rooms.relayed),
                         static_cast<unsigned long long>(s.rooms.redirects),
                         static_cast<unsigned long long>(s.rooms.rejected_packets),
                         static_cast<unsigned long long>(s.rooms.refused_messages));
        }
    }
    std::fprintf(stderr, "skelvarion-relay: stopped\n");
    return 0;
}
