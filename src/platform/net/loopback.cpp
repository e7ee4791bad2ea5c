/*
 * Links several endpoints to one in-process room server by direct calls instead of sockets.
 * Connecting takes two steps: connect() marks the endpoint, and the next service() registers it as
 * a client whose callback fills its inbox. After that, send() goes straight into the server and
 * receive() takes packets from the inbox in arrival order.
 */
#include "platform/net/loopback.h"

namespace sk::net {

struct LoopbackHub::State {
    RoomServer server;
};

// Endpoints share this state, so the server lives until the hub and the last endpoint are gone.
LoopbackHub::LoopbackHub() : state_(std::make_shared<State>()) {}
LoopbackHub::~LoopbackHub() = default;

std::unique_ptr<LoopbackHub::Endpoint> LoopbackHub::endpoint() { return std::make_unique<Endpoint>(state_); }
const RoomServer::Stats& LoopbackHub::server_stats() const { return state_->server.stats(); }
std::size_t LoopbackHub::buffered(const std::string& room) const { return state_->server.buffered(room); }

LoopbackHub::Endpoint::Endpoint(std::shared_ptr<State> hub) : hub_(std::move(hub)) {}

// Removes the client first, because the server's callback holds a pointer to this endpoint.
LoopbackHub::Endpoint::~Endpoint() { disconnect(); }

void LoopbackHub::Endpoint::connect() {
    if (link_ != LinkState::Disconnected) return;
    link_ = LinkState::Connecting;
}

void LoopbackHub::Endpoint::service() {
    if (link_ != LinkState::Connecting) return;
    client_ = hub_->server.add_client([this](std::span<const std::uint8_t> p, bool reliable) {
        // Only packets coming from the server are dropped here; send() is not affected.
        if (!reliable && drop_unreliable_) return;
        inbox_.emplace_back(p.begin(), p.end());
    });
    link_ = LinkState::Connected;
}

void LoopbackHub::Endpoint::disconnect() {
    // Only a connected endpoint has a client to remove; one still connecting was never added.
    if (link_ == LinkState::Connected) hub_->server.remove_client(client_);
    client_ = 0;
    link_ = LinkState::Disconnected;
    inbox_.clear();
}

void LoopbackHub::Endpoint::drop_link() { disconnect(); }

void LoopbackHub::Endpoint::send(std::span<const std::uint8_t> packet, bool) {
    if (link_ == LinkState::Connected) hub_->server.receive(client_, packet);
}

bool LoopbackHub::Endpoint::receive(std::vector<std::uint8_t>& packet) {
    if (inbox_.empty()) return false;
    packet = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

}  // namespace sk::net
