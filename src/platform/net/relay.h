// The room relay: the room server behind real links, for two players' devices to meet in.
//
// RelayCore is the relay without sockets: peers come and go, their packets are checked against
// a per-peer rate limit and the packet size, then handed to the room server, which checks the
// rest (the wire format, the game's template and call names, ownership). Every refusal is
// counted; the first of each kind per peer is logged, so a hostile peer cannot fill the log.
// Relay runs a RelayCore on an ENet host, stepped by its caller or on a thread of its own (a
// relay inside the host's game), and answers the local network's search for a room.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/net/enet_transport.h"
#include "platform/net/room_server.h"

namespace sk::net {

struct RelayLimits {
    // Messages per second a peer may send on average, and how many it may send at once. A
    // match sends at most a few hundred (twenty poses a second for a plane and each of its
    // rockets in flight, and the calls of a hit).
    double messages_per_second = 400.0;
    double message_burst = 800.0;
    double bytes_per_second = 64.0 * 1024.0;
    double byte_burst = 128.0 * 1024.0;
    std::size_t max_peers = 4095;  // ENet's most per host
};

struct RelayStats {
    RoomServer::Stats rooms;
    std::uint64_t peers_seen = 0;
    std::size_t peers = 0;
    std::size_t room_count = 0;
    std::uint64_t packets_in = 0, bytes_in = 0;
    std::uint64_t refused(Refusal r) const { return rooms.count(r); }
};

class RelayCore {
public:
    using PeerId = RoomServer::ClientId;
    using LogFn = std::function<void(const std::string& line)>;

    // The default log writes to stderr.
    explicit RelayCore(RoomRules rules, RelayLimits limits = {}, LogFn log = {});

    PeerId add_peer(RoomServer::SendFn send, std::string address);
    void remove_peer(PeerId p);
    // One packet from a peer at `now` (seconds on any steady clock).
    Refusal on_packet(PeerId from, std::span<const std::uint8_t> packet, double now);

    RelayStats stats() const;
    const RoomServer& rooms() const { return server_; }
    // Shares rooms with other relays; called before the first peer comes.
    void set_directory(std::shared_ptr<RoomDirectory> d) {
        directory_ = std::move(d);
        server_.set_directory(directory_.get());
    }
    void tick() {
        if (directory_) directory_->tick();
    }
    std::size_t peer_count() const { return peers_.size(); }

private:
    struct Peer {
        std::string address;
        double messages = 0, bytes = 0, last = -1.0;
        std::uint32_t logged = 0;  // one bit per kind of refusal already logged
    };
    void note(PeerId id, Peer& p, Refusal r);

    std::shared_ptr<RoomDirectory> directory_;  // before the server, which points at it
    RoomServer server_;
    RelayLimits limits_;
    LogFn log_;
    std::unordered_map<PeerId, Peer> peers_;
    std::uint64_t peers_seen_ = 0, packets_in_ = 0, bytes_in_ = 0;
};

struct RelayOptions {
    std::string bind = "0.0.0.0";
    std::uint16_t port = kDefaultRelayPort;  // 0: any free port (see Relay::port)
    // The port the local network's search for a room is answered on; 0: not answered.
    std::uint16_t discovery_port = 0;
    RoomRules rules;
    RelayLimits limits;
    std::uint32_t peer_timeout_ms = 8000;  // a silent peer is dropped after this
    RelayCore::LogFn log;
    // Rooms shared with other relays (the relay program's --directory); none: this relay alone.
    std::shared_ptr<RoomDirectory> directory;
};

class Relay {
public:
    Relay();
    ~Relay();  // stops the thread and closes the host

    // Binds and starts listening. False with `error` when the port is taken or not allowed.
    bool start(RelayOptions options, std::string& error);
    bool running() const { return started_; }
    std::uint16_t port() const { return port_; }
    // One pass: waits up to `timeout_ms` for the first event, then handles everything waiting.
    // Only while no thread of its own runs.
    void service(std::uint32_t timeout_ms);
    // Steps itself on a thread of its own until stopped or destroyed.
    void run_in_background();
    void stop();

    RelayStats stats() const;

private:
    void pass(std::uint32_t timeout_ms);
    void answer_searches();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<RelayCore> core_;
    bool started_ = false;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
};

// The relay's packet handler on its own, for fuzzing: the bytes are split into packets (u16
// little-endian length, then that many bytes, the top bit of the length choosing which of two
// peers sends it) and fed to one relay with two peers and the game's rules. Never throws.
void relay_fuzz_one(std::span<const std::uint8_t> bytes, const RoomRules& rules);

}  // namespace sk::net
