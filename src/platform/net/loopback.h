// Several Networks in one process sharing one room server, for tests of what two players see.
// A packet sent during a frame reaches the other Network when that one next polls (the start of
// its next step), as over a real link; connecting takes one poll. Nothing is lost or reordered
// unless a test asks for it.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "platform/net/room_server.h"
#include "platform/net/transport.h"

namespace sk::net {

class LoopbackHub {
public:
    class Endpoint;
    LoopbackHub();
    ~LoopbackHub();
    // A new link to this hub's room server; the hub may go before its endpoints.
    std::unique_ptr<Endpoint> endpoint();
    const RoomServer::Stats& server_stats() const;
    std::size_t buffered(const std::string& room) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

class LoopbackHub::Endpoint : public Transport {
public:
    explicit Endpoint(std::shared_ptr<State> hub);
    ~Endpoint() override;

    void connect() override;
    void disconnect() override;
    LinkState state() const override { return link_; }
    void send(std::span<const std::uint8_t> packet, bool reliable) override;
    bool receive(std::vector<std::uint8_t>& packet) override;
    void service() override;

    // Test hooks: a packet as if the server had sent it (a hostile or broken peer), the link
    // dropping from the far side, and losing unreliable packets on their way here.
    void inject(std::vector<std::uint8_t> packet) { inbox_.push_back(std::move(packet)); }
    void drop_link();
    void set_drop_unreliable(bool drop) { drop_unreliable_ = drop; }
    std::size_t waiting() const { return inbox_.size(); }

private:
    std::shared_ptr<State> hub_;
    RoomServer::ClientId client_ = 0;
    LinkState link_ = LinkState::Disconnected;
    bool drop_unreliable_ = false;
    std::deque<std::vector<std::uint8_t>> inbox_;
};

// Two endpoints of one hub: what the two devices of a networked match use in tests.
struct LoopbackPair {
    LoopbackHub hub;
    std::unique_ptr<LoopbackHub::Endpoint> a = hub.endpoint();
    std::unique_ptr<LoopbackHub::Endpoint> b = hub.endpoint();
};

}  // namespace sk::net
