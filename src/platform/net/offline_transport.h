// The single-player link: a room server of our own in the same process. Connecting succeeds at
// once, a room is entered as soon as it is asked for (so a match can spawn on its first frame),
// this device is the master client, and nobody else can ever join. The Network keeps spawns and
// calls local on it; only room requests go through.
#pragma once
#include <deque>
#include <memory>

#include "platform/net/room_server.h"
#include "platform/net/transport.h"

namespace sk::net {

class OfflineTransport : public Transport {
public:
    OfflineTransport();
    ~OfflineTransport() override;

    void connect() override;
    void disconnect() override;
    LinkState state() const override { return state_; }
    void send(std::span<const std::uint8_t> packet, bool reliable) override;
    bool receive(std::vector<std::uint8_t>& packet) override;
    bool solitary() const override { return true; }
    bool immediate() const override { return true; }

private:
    RoomServer server_;
    RoomServer::ClientId client_ = 0;
    LinkState state_ = LinkState::Disconnected;
    std::deque<std::vector<std::uint8_t>> inbox_;
};

}  // namespace sk::net
