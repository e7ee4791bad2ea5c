// Finding a relay on the local network without setting one up. A relay inside the host's game
// listens on a fixed UDP port; a joining game broadcasts the room code it looks for (or nothing,
// for a quick match) and the relay that holds such a room with a free seat answers with the
// room's name and its own port, nothing else. The address comes from the answer's sender.
//
// Query:  "SKV1?" then the room code (0..64 bytes).
// Answer: "SKV1!", u16 relay port (little-endian), then the room's name.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sk::net {

inline constexpr std::uint16_t kDiscoveryPort = 47811;

struct FoundRoom {
    std::string host;  // dotted IPv4 of the relay
    std::uint16_t port = 0;
    std::string room;
};

// The two datagrams, as the relay and the searcher build and read them. Parsing is strict: a
// wrong prefix, a bad name or a zero port is nothing.
std::vector<std::uint8_t> discovery_query(std::string_view code);
std::optional<std::string> parse_discovery_query(std::span<const std::uint8_t> datagram);
std::vector<std::uint8_t> discovery_answer(std::uint16_t port, std::string_view room);
std::optional<std::pair<std::uint16_t, std::string>> parse_discovery_answer(std::span<const std::uint8_t> datagram);

// One search: asks every half second until found or stopped; polled once per frame.
class RoomSearch {
public:
    // `target` is where the question goes: the local network's broadcast address by default;
    // tests ask 127.0.0.1.
    RoomSearch(std::string code, std::uint16_t discovery_port = kDiscoveryPort,
               std::string target = "255.255.255.255");
    ~RoomSearch();
    bool ok() const;  // a socket could be opened
    // The first answer, once it came.
    std::optional<FoundRoom> poll();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk::net
