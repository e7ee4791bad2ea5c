// The rooms a relay keeps: who is in which room, who is master client, and the buffer that brings
// a late joiner up to date (the spawns still alive and the calls sent buffered, in the order they
// were sent). The offline transport and the in-process loopback run one of these; the relay server
// runs the same.
//
// It trusts no client: every packet is decoded and checked (the sender's number is stamped from
// the link it came on; a spawn must use the sender's own identities; transform updates come from
// the owner only; a destroy from the owner or the master client). What fails a check is dropped
// and counted.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/net/protocol.h"

namespace sk::net {

class RoomServer {
public:
    using ClientId = std::uint32_t;
    // Messages a room keeps for late joiners; past it, new spawns and buffered calls are refused.
    static constexpr std::size_t kMaxBuffered = 8192;
    // Hands one packet to a client's link.
    using SendFn = std::function<void(std::span<const std::uint8_t> packet, bool reliable)>;

    struct Stats {
        std::uint64_t rejected_packets = 0;   // did not decode
        std::uint64_t refused_messages = 0;   // decoded, but not allowed from that client now
        std::uint64_t relayed = 0;            // messages passed on to other players
    };

    ClientId add_client(SendFn send);
    // The link is gone: as leaving its room.
    void remove_client(ClientId c);
    void receive(ClientId from, std::span<const std::uint8_t> packet);

    const Stats& stats() const { return stats_; }
    std::size_t room_count() const { return rooms_.size(); }
    // For tests: how many messages a late joiner of that room would be replayed (0 for no room).
    std::size_t buffered(const std::string& room) const;

private:
    struct Room {
        std::string name;
        std::uint8_t max_players = 0;
        PlayerId next_player = 1;
        PlayerId master = 0;
        std::vector<std::pair<PlayerId, ClientId>> players;  // in order of joining
        std::vector<Message> buffer;
        std::map<ViewId, PlayerId> views;  // spawned and not destroyed, with the owner
    };
    struct Client {
        SendFn send;
        std::string room;  // "" while in none
        PlayerId player = 0;
    };

    void handle(ClientId from, Client& c, Message& m);
    void join(ClientId from, Client& c, const JoinRequest& j);
    void leave(ClientId from, Client& c);
    void to(ClientId c, const Message& m);
    void to_others(Room& r, PlayerId except, const Message& m);
    void drop_view(Room& r, ViewId v);

    std::map<ClientId, Client> clients_;
    std::map<std::string, Room> rooms_;
    ClientId next_client_ = 1;
    Stats stats_;
};

}  // namespace sk::net
