// A bad network in user space: forwards UDP datagrams between games and a relay, dropping some
// and holding the rest back, each way. For machines whose kernel has no netem (bench/net/
// netns_match.sh runs it in a network namespace between two games' namespaces and the relay).
//
//   lossy_forward --listen PORT --to HOST:PORT [--loss PERCENT] [--delay MS] [--jitter MS] [--seed N]
//
// Each game (by its address and port) gets a socket of its own towards the relay, so the relay
// sees one peer per game. A datagram waits `delay` ms, give or take up to `jitter`, and datagrams
// may overtake each other as on a real path. On SIGINT or SIGTERM it prints what it forwarded
// and dropped, and stops.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }

using Clock = std::chrono::steady_clock;

struct Datagram {
    Clock::time_point due;
    int fd;              // the socket it leaves by
    sockaddr_in to;      // unused for a connected socket
    bool connected;
    std::vector<std::uint8_t> bytes;
    bool operator>(const Datagram& o) const { return due > o.due; }
};

bool key_of(const sockaddr_in& a, std::uint64_t& k) {
    k = (std::uint64_t(a.sin_addr.s_addr) << 16) | a.sin_port;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int listen_port = 0;
    std::string to_host = "127.0.0.1";
    int to_port = 0;
    double loss = 0.0;
    int delay_ms = 0, jitter_ms = 0;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--listen") listen_port = std::atoi(v.c_str());
        else if (a == "--to") {
            auto colon = v.rfind(':');
            if (colon == std::string::npos) return 2;
            to_host = v.substr(0, colon);
            to_port = std::atoi(v.c_str() + colon + 1);
        } else if (a == "--loss") loss = std::atof(v.c_str()) / 100.0;
        else if (a == "--delay") delay_ms = std::atoi(v.c_str());
        else if (a == "--jitter") jitter_ms = std::atoi(v.c_str());
        else if (a == "--seed") seed = unsigned(std::strtoul(v.c_str(), nullptr, 10));
        else {
            std::fprintf(stderr, "lossy_forward: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (listen_port <= 0 || to_port <= 0) {
        std::fprintf(stderr, "usage: lossy_forward --listen PORT --to HOST:PORT [--loss %%] [--delay MS] [--jitter MS]\n");
        return 2;
    }
    sockaddr_in relay{};
    relay.sin_family = AF_INET;
    relay.sin_port = htons(std::uint16_t(to_port));
    if (inet_pton(AF_INET, to_host.c_str(), &relay.sin_addr) != 1) return 2;

    const int lfd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(std::uint16_t(listen_port));
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(lfd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        std::perror("lossy_forward: bind");
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);

    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> jitter(-jitter_ms, jitter_ms);
    struct Game {
        sockaddr_in addr;
        int fd;
    };
    std::map<std::uint64_t, Game> games;        // by the game's address
    std::map<int, sockaddr_in> game_of_socket;  // upstream socket -> the game's address
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> waiting;
    std::uint64_t forwarded = 0, dropped = 0;

    auto hold = [&](int fd, const sockaddr_in& to, bool connected, const std::uint8_t* data, std::size_t n) {
        if (unit(rng) < loss) {
            ++dropped;
            return;
        }
        const int wait = std::max(0, delay_ms + jitter(rng));
        waiting.push(Datagram{Clock::now() + std::chrono::milliseconds(wait), fd, to, connected,
                              std::vector<std::uint8_t>(data, data + n)});
    };

    std::uint8_t buf[65536];
    while (!g_stop) {
        // Due datagrams out.
        const auto now = Clock::now();
        while (!waiting.empty() && waiting.top().due <= now) {
            const Datagram& d = waiting.top();
            if (d.connected) send(d.fd, d.bytes.data(), d.bytes.size(), 0);
            else sendto(d.fd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
            ++forwarded;
            waiting.pop();
        }
        int timeout = 50;
        if (!waiting.empty())
            timeout = int(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(waiting.top().due - Clock::now()).count()));
        std::vector<pollfd> fds{{lfd, POLLIN, 0}};
        for (auto& [fd, addr] : game_of_socket) fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), std::min(timeout, 50)) <= 0) continue;
        for (const pollfd& p : fds) {
            if (!(p.revents & POLLIN)) continue;
            if (p.fd == lfd) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                const ssize_t n = recvfrom(lfd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
                if (n <= 0) continue;
                std::uint64_t k;
                key_of(from, k);
                auto it = games.find(k);
                if (it == games.end()) {
                    const int up = socket(AF_INET, SOCK_DGRAM, 0);
                    if (connect(up, reinterpret_cast<sockaddr*>(&relay), sizeof relay) != 0) {
                        close(up);
                        continue;
                    }
                    it = games.emplace(k, Game{from, up}).first;
                    game_of_socket[up] = from;
                }
                hold(it->second.fd, relay, true, buf, std::size_t(n));
            } else {
                const ssize_t n = recv(p.fd, buf, sizeof buf, 0);
                if (n <= 0) continue;
                hold(lfd, game_of_socket[p.fd], false, buf, std::size_t(n));
            }
        }
    }
    std::printf("lossy_forward: %llu datagrams forwarded, %llu dropped (%.1f %%), %zu games\n",
                static_cast<unsigned long long>(forwarded), static_cast<unsigned long long>(dropped),
                forwarded + dropped ? 100.0 * double(dropped) / double(forwarded + dropped) : 0.0, games.size());
    return 0;
}
