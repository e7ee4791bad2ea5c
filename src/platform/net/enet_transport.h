// The real link to a relay: ENet over UDP. Room requests, spawns, destroys and calls go reliable
// and in order on one channel; transform updates unreliable and sequenced (a late one is dropped,
// never delivered after a newer one) on another. The link answers a keep-alive ping on its own,
// gives up connecting after a time-out, and counts as lost when the relay stops answering: the
// Network then reports ConnectionLost.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/net/transport.h"

namespace sk::net {

inline constexpr std::uint16_t kDefaultRelayPort = 47810;

struct EnetLinkOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = kDefaultRelayPort;
    std::uint32_t connect_timeout_ms = 5000;  // no answer by then: the link fails
    std::uint32_t ping_interval_ms = 500;     // keep-alive while nothing else is sent
    std::uint32_t timeout_min_ms = 3000;      // an unanswered packet counts as a lost link after
    std::uint32_t timeout_max_ms = 8000;      // between these two, as ENet judges the round trip
};

// "host:port", "host" (the default port) or "[v6]:port" is not taken: ENet here speaks IPv4.
// False for anything else (an empty host, a port out of range or with junk after it).
bool parse_relay_address(std::string_view text, std::string& host, std::uint16_t& port);

class EnetTransport : public Transport {
public:
    explicit EnetTransport(EnetLinkOptions options);
    ~EnetTransport() override;

    void connect() override;
    void disconnect() override;
    LinkState state() const override { return state_; }
    void send(std::span<const std::uint8_t> packet, bool reliable) override;
    bool receive(std::vector<std::uint8_t>& packet) override;
    void service() override;
    void flush() override;

    // Why the link is down, for the player: "" while it is up or was closed by us.
    const std::string& failure() const { return failure_; }
    // The measured round trip in ms while connected (ENet's smoothed figure), else 0.
    std::uint32_t round_trip_ms() const;
    std::uint64_t bytes_sent() const { return bytes_sent_; }
    std::uint64_t bytes_received() const { return bytes_received_; }
    // What went over the wire as UDP datagrams (ENet's headers, acknowledgements and pings
    // included; the IP and UDP headers not), since this link was made.
    struct Wire {
        std::uint64_t bytes_sent = 0, datagrams_sent = 0, bytes_received = 0, datagrams_received = 0;
    };
    Wire wire() const;

private:
    void close(std::string why);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    EnetLinkOptions options_;
    LinkState state_ = LinkState::Disconnected;
    std::string failure_;
    std::deque<std::vector<std::uint8_t>> inbox_;
    std::uint64_t bytes_sent_ = 0, bytes_received_ = 0;
    Wire wire_;  // counts of hosts already closed
};

// ENet's global set-up, once per process; true when it is ready.
bool enet_ready();

}  // namespace sk::net
