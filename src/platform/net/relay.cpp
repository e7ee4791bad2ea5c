/*
 * Runs a room server for remote players over ENet. RelayCore, the part without sockets, meters
 * what a peer sends and passes accepted packets to the RoomServer, which replies through the
 * callback given at add_peer. Relay turns ENet events into calls on the core, flushes the replies,
 * answers discovery searches and ticks the rooms. After a successful start it is driven by service
 * or by one background thread, with mutex_ guarding the passes and stats.
 */
#include "platform/net/relay.h"

#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/net/discovery.h"

namespace sk::net {

// ---------------------------------------------------------------- the relay without sockets

RelayCore::RelayCore(RoomRules rules, RelayLimits limits, LogFn log)
    : server_(std::move(rules)), limits_(limits), log_(std::move(log)) {
    // Calling an empty std::function throws, so a default is set and note can log without a test.
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

// The room server's client id doubles as the peer id. Both buckets start full, so a newcomer can
// send its opening burst at once.
RelayCore::PeerId RelayCore::add_peer(RoomServer::SendFn send, std::string address) {
    PeerId id = server_.add_client(std::move(send));
    Peer p;
    p.address = std::move(address);
    p.messages = limits_.message_burst;
    p.bytes = limits_.byte_burst;
    peers_.emplace(id, std::move(p));
    ++peers_seen_;
    return id;
}

void RelayCore::remove_peer(PeerId p) {
    server_.remove_client(p);
    peers_.erase(p);
}

// logged holds one bit per reason, so a refusal with value 3 sets mask 8 and is logged once for
// this peer. Repeated refusals therefore cannot fill the log.
void RelayCore::note(PeerId id, Peer& p, Refusal r) {
    const std::uint32_t bit = 1u << static_cast<unsigned>(r);
    if (p.logged & bit) return;
    p.logged |= bit;
    log_("relay: peer " + std::to_string(id) + " (" + p.address + "): refused, " + to_string(r) +
         "; more of the same from it are only counted");
}

// now is in seconds and must come from the same clock in every call. A packet from an unknown peer
// also returns None and touches no counter, so None does not prove delivery.
Refusal RelayCore::on_packet(PeerId from, std::span<const std::uint8_t> packet, double now) {
    auto it = peers_.find(from);
    if (it == peers_.end()) return Refusal::None;
    Peer& p = it->second;
    ++packets_in_;
    bytes_in_ += packet.size();
    // Token buckets: a steady flow up to the rate passes, a short burst too, a flood does not.
    if (p.last >= 0.0 && now > p.last) {
        // At a rate of, say, 100 messages per second, a gap of 0.02 seconds adds two tokens, and
        // the burst size caps the total.
        const double dt = now - p.last;
        p.messages = std::min(limits_.message_burst, p.messages + dt * limits_.messages_per_second);
        p.bytes = std::min(limits_.byte_burst, p.bytes + dt * limits_.bytes_per_second);
    }
    // The time never moves back, or the same stretch could be credited twice.
    p.last = std::max(p.last, now);
    Refusal r = Refusal::None;
    if (packet.size() > kMaxPacket) {
        r = Refusal::Oversized;
        // This refusal and the next are decided before the room server sees the packet, so its
        // counters are told from here.
        server_.count_refusal(r);
    } else if (p.messages < 1.0 || p.bytes < double(packet.size())) {
        r = Refusal::RateLimited;
        server_.count_refusal(r);
    } else {
        // Refused packets spend no tokens, so a peer that overran its rate gets through again once
        // the refill suffices.
        p.messages -= 1.0;
        p.bytes -= double(packet.size());
        r = server_.receive(from, packet);
    }
    if (r != Refusal::None) note(from, p, r);
    return r;
}

RelayStats RelayCore::stats() const {
    RelayStats s;
    s.rooms = server_.stats();
    s.peers_seen = peers_seen_;
    s.peers = peers_.size();
    s.room_count = server_.room_count();
    s.packets_in = packets_in_;
    s.bytes_in = bytes_in_;
    return s;
}

// ---------------------------------------------------------------- on ENet

struct Relay::Impl {
    ENetHost* host = nullptr;
    ENetSocket discovery = ENET_SOCKET_NULL;
    std::uint32_t peer_timeout_ms = 8000;
    std::size_t max_peers = 0;
};

namespace {
// Reliable packets use channel 0 and the rest channel 1. ENet orders each channel separately, so a
// lost reliable packet does not hold up the poses behind it.
constexpr std::size_t kChannels = 2;

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string address_text(const ENetAddress& a) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&a, ip, sizeof ip) != 0) return "?";
    return std::string(ip) + ":" + std::to_string(a.port);
}
}  // namespace

Relay::Relay() : impl_(std::make_unique<Impl>()) {}

Relay::~Relay() {
    // The thread uses the host and the discovery socket in its passes, so it must be joined before
    // they are destroyed.
    stop();
    if (impl_->host) enet_host_destroy(impl_->host);
    if (impl_->discovery != ENET_SOCKET_NULL) enet_socket_destroy(impl_->discovery);
}

bool Relay::start(RelayOptions options, std::string& error) {
    if (started_) {
        error = "the relay is already running";
        return false;
    }
    if (!enet_ready()) {
        error = "the network is not available";
        return false;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, options.bind.c_str()) != 0) {
        error = "not an IPv4 address to listen on: " + options.bind;
        return false;
    }
    address.port = options.port;
    // A limit of 0 becomes 1, and the upper bound is the most peers ENet will create a host for.
    const std::size_t peers = std::clamp<std::size_t>(options.limits.max_peers, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    impl_->host = enet_host_create(&address, peers, kChannels, 0, 0);
    if (!impl_->host) {
        error = "cannot listen on " + options.bind + ":" + std::to_string(options.port) + " (port taken?)";
        return false;
    }
    // Every player's poses arrive within the same few milliseconds of each twentieth of a
    // second: room for a burst of thousands of datagrams (the system may grant less).
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_RCVBUF, 4 * 1024 * 1024);
    enet_socket_set_option(impl_->host->socket, ENET_SOCKOPT_SNDBUF, 4 * 1024 * 1024);
    // Datagrams packed by ENet's range coder, as the games' are (a game's link compresses too).
    enet_host_compress_with_range_coder(impl_->host);
    // ENet itself drops what no message can be, before putting it together in memory.
    impl_->host->maximumPacketSize = kMaxPacket;
    impl_->host->maximumWaitingData = 256 * 1024;
    impl_->peer_timeout_ms = options.peer_timeout_ms;
    impl_->max_peers = peers;
    ENetAddress bound{};
    // With port 0 the system picks the port, so the real one is read back from the socket.
    if (enet_socket_get_address(impl_->host->socket, &bound) == 0) port_ = bound.port;
    else port_ = options.port;

    if (options.discovery_port != 0) {
        ENetAddress d{};
        d.host = address.host;
        d.port = options.discovery_port;
        impl_->discovery = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
        // Discovery is optional: if its socket cannot be made or bound, start still succeeds.
        if (impl_->discovery != ENET_SOCKET_NULL) {
            enet_socket_set_option(impl_->discovery, ENET_SOCKOPT_NONBLOCK, 1);
            enet_socket_set_option(impl_->discovery, ENET_SOCKOPT_REUSEADDR, 1);
            if (enet_socket_bind(impl_->discovery, &d) != 0) {
                // Another host's game on this machine answers already; ours stays reachable
                // by its address.
                enet_socket_destroy(impl_->discovery);
                impl_->discovery = ENET_SOCKET_NULL;
            }
        }
    }
    // Built after the last step that can fail, so a start that returns false leaves no core
    // behind.
    core_ = std::make_unique<RelayCore>(std::move(options.rules), options.limits, std::move(options.log));
    if (options.directory) core_->set_directory(std::move(options.directory));
    started_ = true;
    return true;
}

void Relay::service(std::uint32_t timeout_ms) {
    // While the background thread runs, it makes the passes and this call returns at once.
    if (!started_ || thread_.joinable()) return;
    std::lock_guard lock(mutex_);
    pass(timeout_ms);
}

void Relay::pass(std::uint32_t timeout_ms) {
    ENetHost* host = impl_->host;
    ENetEvent ev;
    // Only this call may wait, up to timeout_ms; the loop then takes events that ENet has already
    // queued.
    int r = enet_host_service(host, &ev, timeout_ms);
    // Bounded, so a flood of one peer is worked off over passes and searches still get answers.
    for (int n = 0; r > 0 && n < 65536; ++n) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                ENetPeer* peer = ev.peer;
                // The 0 keeps ENet's default for that limit. The pings give an idle link something
                // to acknowledge, so a vanished peer is noticed.
                enet_peer_timeout(peer, 0, impl_->peer_timeout_ms / 2, impl_->peer_timeout_ms);
                enet_peer_ping_interval(peer, 500);
                // ENet drops unreliable packets when it judges a link congested; a busy relay
                // itself looks like congestion, and a pose is small: never throttle them away.
                enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
                // The callback keeps a raw pointer to an ENet peer slot, which lives as long as
                // the host; the disconnect case removes the peer before another connection can
                // take the slot.
                auto id = core_->add_peer(
                    [peer](std::span<const std::uint8_t> p, bool reliable) {
                        ENetPacket* packet =
                            enet_packet_create(p.data(), p.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
                        // ENet takes over the packet only when the send succeeds; otherwise it
                        // must be destroyed here.
                        if (packet && enet_peer_send(peer, reliable ? 0 : 1, packet) != 0) enet_packet_destroy(packet);
                    },
                    address_text(peer->address));
                peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                auto id = static_cast<RelayCore::PeerId>(reinterpret_cast<std::uintptr_t>(ev.peer->data));
                if (id != 0)
                    core_->on_packet(id, std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength), seconds());
                // on_packet gets a view into this packet, so it is destroyed only after the call.
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                auto id = static_cast<RelayCore::PeerId>(reinterpret_cast<std::uintptr_t>(ev.peer->data));
                if (id != 0) core_->remove_peer(id);
                ev.peer->data = nullptr;
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
        r = enet_host_check_events(host, &ev);
    }
    // Sends the replies queued by the events above without waiting for the next pass.
    enet_host_flush(host);
    answer_searches();
    core_->tick();
}

void Relay::answer_searches() {
    if (impl_->discovery == ENET_SOCKET_NULL) return;
    // At most 64 datagrams a pass, so searches cannot hold up the game traffic.
    for (int n = 0; n < 64; ++n) {
        std::uint8_t data[128];
        ENetBuffer b;
        b.data = data;
        b.dataLength = sizeof data;
        ENetAddress from{};
        int got = enet_socket_receive(impl_->discovery, &from, &b, 1);
        if (got <= 0) break;
        auto code = parse_discovery_query(std::span<const std::uint8_t>(data, std::size_t(got)));
        if (!code) continue;
        const RoomServer& rooms = core_->rooms();
        // An empty code asks for any waiting quick-match room, any other for that room if it has a
        // seat. Otherwise no answer is sent.
        std::string room = code->empty() ? rooms.waiting_quick_room() : (rooms.has_seat(*code) ? *code : "");
        if (room.empty()) continue;
        // Carries the game socket's port, not that of the discovery socket it leaves from.
        auto answer = discovery_answer(port_, room);
        ENetBuffer out;
        out.data = answer.data();
        out.dataLength = answer.size();
        enet_socket_send(impl_->discovery, &from, &out, 1);
    }
}

void Relay::run_in_background() {
    if (!started_ || thread_.joinable()) return;
    stopping_ = false;
    thread_ = std::thread([this] {
        while (!stopping_) {
            // Held for the whole pass, so stats may have to wait for it to end; stop takes effect
            // between passes.
            std::lock_guard lock(mutex_);
            pass(5);
        }
    });
}

// Ends only the thread. The host and its peers remain, so service or run_in_background can take
// over again.
void Relay::stop() {
    if (thread_.joinable()) {
        stopping_ = true;
        thread_.join();
    }
}

RelayStats Relay::stats() const {
    std::lock_guard lock(mutex_);
    return core_ ? core_->stats() : RelayStats{};
}

// ---------------------------------------------------------------- fuzzing

void relay_fuzz_one(std::span<const std::uint8_t> bytes, const RoomRules& rules) {
    RelayLimits limits;
    RelayCore core(rules, limits, [](const std::string&) {});
    std::size_t sink = 0;
    auto send = [&sink](std::span<const std::uint8_t> p, bool) { sink += p.size(); };
    const RelayCore::PeerId peers[2] = {core.add_peer(send, "a"), core.add_peer(send, "b")};
    double now = 0.0;
    std::size_t i = 0;
    while (i + 2 <= bytes.size()) {
        // Each record is two bytes, low byte first, then a payload: the top bit picks the peer and
        // the other 15 give the length, cut to what is left. 03 80 makes 0x8003, three bytes from
        // the second peer.
        const unsigned head = bytes[i] | (unsigned(bytes[i + 1]) << 8);
        i += 2;
        const std::size_t len = std::min<std::size_t>(head & 0x7fff, bytes.size() - i);
        core.on_packet(peers[head >> 15], bytes.subspan(i, len), now);
        i += len;
        // A fixed millisecond per packet lets the buckets refill, with the same times on every
        // run.
        now += 0.001;
    }
    core.remove_peer(peers[0]);
    core.remove_peer(peers[1]);
}

}  // namespace sk::net
