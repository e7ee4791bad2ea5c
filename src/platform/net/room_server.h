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
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/net/protocol.h"

namespace sk::net {

// Why a client's packet was not acted on. The relay logs the first of each kind per client.
enum class Refusal : std::uint8_t {
    None,
    Malformed,        // did not decode: truncated, bad value or string, bytes left over
    Oversized,        // longer than a packet may be
    UnknownKind,      // a message kind this version does not have
    RateLimited,      // the client sends faster than a player can (counted by the relay)
    NotInRoom,        // an object message before joining
    ServerOnly,       // a join reply, arrival or departure: the server's to say
    UnknownTemplate,  // a spawn of a template the game does not have
    UnknownCall,      // a call the game does not have
    ForeignIdentity,  // a spawn under another player's identity, or one already taken
    ForeignObject,    // a pose or destroy of an object the sender does not own
    NoSuchObject,     // a call or pose for an object the room does not have
    BufferFull,       // the room keeps no more for late joiners
};
inline constexpr std::size_t kRefusalKinds = static_cast<std::size_t>(Refusal::BufferFull) + 1;
const char* to_string(Refusal r);

// What a room server accepts beyond the wire format. The defaults take any name and any room
// size a creator asks for (the offline room, tests); the relay narrows both to the game's own.
struct RoomRules {
    std::uint8_t room_capacity = 0;                    // 0: as the creator asks; else at most this many
    std::set<std::string, std::less<>> templates;      // spawnable names; empty = any
    std::set<std::string, std::less<>> calls;          // remote-call names; empty = any
    // Templates whose objects belong to the room rather than to a player (the map): when their
    // owner leaves they stay, for the new master client to own, instead of going along.
    std::set<std::string, std::less<>> room_objects;
};

// The room directory several relays share (the relay program's `--directory`): which relay holds
// which room, and which quick-match rooms wait for a player. Any call may find the directory
// down; it then answers as if this relay were alone (claims succeed, nothing is elsewhere).
class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;
    // Takes a new room's name for this relay: false when another relay holds a room by it.
    virtual bool claim(const std::string& room) = 0;
    // The relay ("host:port") that holds the room, or "" when no other relay does.
    virtual std::string locate(const std::string& room) = 0;
    // Another relay that has a quick-match room waiting for a player, or "".
    virtual std::string waiting_quick() = 0;
    // This relay's quick-match room waits for a player now, or no longer does.
    virtual void set_waiting(const std::string& room, bool waiting) = 0;
    // The room is gone from this relay.
    virtual void release(const std::string& room) = 0;
    // Called often by the relay: keeps its entries alive (they expire, so a dead relay's go).
    virtual void tick() {}
};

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
        std::uint64_t redirects = 0;          // join requests sent on to another relay
        std::uint64_t by_reason[kRefusalKinds] = {};
        std::uint64_t count(Refusal r) const { return by_reason[static_cast<std::size_t>(r)]; }
    };

    RoomServer() = default;
    explicit RoomServer(RoomRules rules) : rules_(std::move(rules)) {}

    // Shares rooms with other relays through a directory (kept by the caller, who outlives this
    // server or clears it): a room another relay holds is answered with a Redirect there.
    void set_directory(RoomDirectory* d) { directory_ = d; }
    RoomDirectory* directory() const { return directory_; }

    ClientId add_client(SendFn send);
    // The link is gone: as leaving its room.
    void remove_client(ClientId c);
    // Handles one packet from a client; what it did not act on says why (and is counted).
    Refusal receive(ClientId from, std::span<const std::uint8_t> packet);
    // Counts a refusal decided outside (the relay's rate limit).
    void count_refusal(Refusal r);

    const Stats& stats() const { return stats_; }
    const RoomRules& rules() const { return rules_; }
    std::size_t client_count() const { return clients_.size(); }
    // A room of that name with a free seat (for answering a search on the local network).
    bool has_seat(const std::string& room) const;
    // A quick-match room that waits for a second player, or "" when none does.
    std::string waiting_quick_room() const { return waiting_quick_.empty() ? std::string() : *waiting_quick_.begin(); }
    std::size_t room_count() const { return rooms_.size(); }
    // For tests: how many messages a late joiner of that room would be replayed (0 for no room).
    std::size_t buffered(const std::string& room) const;

private:
    struct Room {
        std::string name;
        std::uint8_t max_players = 0;
        bool quick = false;  // opened by a quick match: other quick matches may join it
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

    Refusal handle(ClientId from, Client& c, Message& m);
    Refusal refuse(Refusal r);
    bool has_seat(const Room& r) const;
    void update_waiting(const Room& r);
    void join(ClientId from, Client& c, const JoinRequest& j);
    void leave(ClientId from, Client& c);
    void to(ClientId c, const Message& m);
    void to_others(Room& r, PlayerId except, const Message& m);
    void drop_view(Room& r, ViewId v);

    std::map<ClientId, Client> clients_;
    std::map<std::string, Room> rooms_;
    std::set<std::string, std::less<>> waiting_quick_;  // quick-match rooms with a free seat
    RoomRules rules_;
    RoomDirectory* directory_ = nullptr;
    ClientId next_client_ = 1;
    Stats stats_;
};

}  // namespace sk::net
