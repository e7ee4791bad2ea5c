// Load for a running relay: many simulated players in rooms of two, each sending what a player's
// game sends in a match (its plane's pose 20 times a second, a rocket's pose while one flies,
// now and then a call), all from one ENet host on this machine. Prints what it measured: the
// messages relayed, the time from a pose leaving one player to reaching the other (through the
// relay, on loopback), and the bytes each player sent and received on the wire.
//
//   relay_load --relay 127.0.0.1:47810 --rooms 250 [--first-room 0] --seconds 20
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/net/enet_transport.h"
#include "platform/net/protocol.h"

using namespace sk;
using namespace sk::net;

namespace {

std::uint64_t micros() {
    using namespace std::chrono;
    return std::uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Player {
    ENetPeer* peer = nullptr;
    int room = 0;
    bool connected = false, joined = false, spawned = false;
    PlayerId you = 0;
    std::uint16_t seq = 0;
};

void send(ENetPeer* peer, const Message& m) {
    std::vector<std::uint8_t> bytes = encode(m);
    const bool rel = reliable(m);
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), rel ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer, rel ? 0 : 1, p) != 0) enet_packet_destroy(p);
}

}  // namespace

int main(int argc, char** argv) {
    std::string relay = "127.0.0.1:47810";
    int rooms = 100;
    int first_room = 0;  // several loads side by side use rooms of their own
    double seconds = 10.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--relay") relay = argv[i + 1];
        else if (a == "--rooms") rooms = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--first-room") first_room = std::max(0, std::atoi(argv[i + 1]));
        else if (a == "--seconds") seconds = std::max(1.0, std::atof(argv[i + 1]));
    }
    std::string host;
    std::uint16_t port = 0;
    if (!parse_relay_address(relay, host, port) || !enet_ready()) {
        std::fprintf(stderr, "relay_load: bad relay address %s\n", relay.c_str());
        return 2;
    }
    ENetAddress address{};
    enet_address_set_host(&address, host.c_str());
    address.port = port;
    const std::size_t n = std::size_t(rooms) * 2;
    ENetHost* h = enet_host_create(nullptr, n, 2, 0, 0);
    if (!h) return 1;
    enet_host_compress_with_range_coder(h);  // as the games do
    enet_socket_set_option(h->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
    enet_socket_set_option(h->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
    std::vector<Player> players(n);
    for (std::size_t i = 0; i < n; ++i) players[i].room = first_room + int(i / 2);
    // Players arrive a hundred at a time, as a crowd would, not all in one burst of datagrams.
    std::size_t arrived = 0;

    std::vector<std::uint32_t> latencies;
    latencies.reserve(1 << 20);
    std::uint64_t delivered = 0;
    const std::uint64_t start = micros();
    std::uint64_t next_tick = start, measuring_from = 0, ready_at = 0;
    std::uint64_t sent_at_measure = 0, received_at_measure = 0;
    std::size_t ticks = 0;
    bool measuring = false;
    for (;;) {
        const std::uint64_t now = micros();
        std::size_t ready = 0;
        for (const Player& p : players) ready += p.spawned;
        if (!measuring && ready == n) {
            measuring = true;
            ready_at = now;
            measuring_from = now + 1000000;  // a second to settle
        }
        if (measuring && now >= measuring_from && sent_at_measure == 0) {
            sent_at_measure = h->totalSentData;
            received_at_measure = h->totalReceivedData;
            latencies.clear();
            delivered = 0;
        }
        if (measuring && now >= measuring_from + std::uint64_t(seconds * 1e6)) break;
        if (!measuring && now - start > 60000000) {
            std::fprintf(stderr, "relay_load: only %zu of %zu players got into their rooms\n", ready, n);
            return 1;
        }
        if (now >= next_tick) {
            next_tick += 50000;  // 20 a second
            for (std::size_t k = 0; k < 100 && arrived < n; ++k, ++arrived) {
                players[arrived].peer = enet_host_connect(h, &address, 2, 0);
                if (!players[arrived].peer) return 1;
                players[arrived].peer->data = &players[arrived];
            }
            ++ticks;
            for (Player& p : players) {
                if (!p.spawned) continue;
                const auto t = std::uint32_t(micros());
                const float z = float(p.seq % 1000);
                send(p.peer, Sync{0, make_view_id(p.you, 1), ++p.seq, t, Vec3(0, 200, z), Quat(1, 0, 0, 0)});
                // A rocket in flight a third of the time, its pose alongside.
                if (ticks % 60 < 20) send(p.peer, Sync{0, make_view_id(p.you, 2), p.seq, t, Vec3(5, 200, z), Quat(1, 0, 0, 0)});
                if (ticks % 40 == 0) send(p.peer, Rpc{0, make_view_id(p.you, 1), Target::All, "cccc", {}});
            }
            enet_host_flush(h);
        }
        ENetEvent ev;
        int r = enet_host_service(h, &ev, 1);
        while (r > 0) {
            Player* p = static_cast<Player*>(ev.peer->data);
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                p->connected = true;
                send(p->peer, JoinRequest{"room" + std::to_string(p->room), JoinMode::JoinOrCreate, 2});
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                Message m;
                if (decode(std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength), m) == DecodeError::None) {
                    if (auto* j = std::get_if<Joined>(&m)) {
                        p->joined = true;
                        p->you = j->you;
                        send(p->peer, Spawn{0, make_view_id(p->you, 1), "plane0", Vec3(0, 200, 0), Quat(1, 0, 0, 0)});
                        send(p->peer, Spawn{0, make_view_id(p->you, 2), "rocket", Vec3(0, 200, 0), Quat(1, 0, 0, 0)});
                        p->spawned = true;
                    } else if (auto* s = std::get_if<Sync>(&m)) {
                        ++delivered;
                        latencies.push_back(std::uint32_t(micros()) - s->time_ms);
                    }
                }
                enet_packet_destroy(ev.packet);
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                std::fprintf(stderr, "relay_load: player %d was dropped (%s)\n", int(p - players.data()),
                             p->connected ? "after connecting" : "while connecting");
                return 1;
            }
            r = enet_host_check_events(h, &ev);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    auto pct = [&](double q) { return latencies.empty() ? 0.0 : latencies[std::size_t(q * double(latencies.size() - 1))] / 1000.0; };
    const double sent = double(h->totalSentData - sent_at_measure), got = double(h->totalReceivedData - received_at_measure);
    std::printf("rooms=%d players=%zu seconds=%.0f joined_in_ms=%.0f\n", rooms, n, seconds, (ready_at - start) / 1000.0);
    std::printf("poses_delivered_per_s=%.0f\n", double(delivered) / seconds);
    std::printf("pose_latency_ms p50=%.3f p99=%.3f max=%.3f\n", pct(0.5), pct(0.99), pct(1.0));
    std::printf("wire_bytes_per_player_per_s sent=%.0f received=%.0f\n", sent / seconds / double(n), got / seconds / double(n));
    for (Player& p : players)
        if (p.peer) enet_peer_disconnect_now(p.peer, 0);
    enet_host_destroy(h);
    return 0;
}
