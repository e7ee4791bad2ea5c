/*
 * Puts the room server in the same process: send hands a packet straight to it, and its callback
 * copies each answer into a queue that receive empties oldest first.
 */
#include "platform/net/offline_transport.h"

namespace sk::net {

OfflineTransport::OfflineTransport() = default;
OfflineTransport::~OfflineTransport() = default;

void OfflineTransport::connect() {
    if (state_ == LinkState::Connected) return;
    inbox_.clear();
    client_ = server_.add_client([this](std::span<const std::uint8_t> p, bool) { inbox_.emplace_back(p.begin(), p.end()); });
    state_ = LinkState::Connected;
}

void OfflineTransport::disconnect() {
    if (state_ == LinkState::Disconnected) return;
    // Removed before the inbox is cleared, so whatever the server still sends this client
    // meanwhile is dropped with the rest.
    server_.remove_client(client_);
    client_ = 0;
    inbox_.clear();
    state_ = LinkState::Disconnected;
}

void OfflineTransport::send(std::span<const std::uint8_t> packet, bool) {
    if (state_ == LinkState::Connected) server_.receive(client_, packet);
}

bool OfflineTransport::receive(std::vector<std::uint8_t>& packet) {
    if (inbox_.empty()) return false;
    packet = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

}  // namespace sk::net
