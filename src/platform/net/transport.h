// How a Network reaches the room server: packets out, packets in, and the state of the link. The
// Network does the rest (rooms, objects, calls), so a new transport plugs in without touching any
// component. Everything is called on the frame loop; `service` is called once at the start of
// every frame, before the packets that arrived are read.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace sk::net {

enum class LinkState { Disconnected, Connecting, Connected };

class Transport {
public:
    virtual ~Transport() = default;

    // Starts connecting to the room server; `state` reports when the link is up. A transport
    // that needs no server may be connected when this returns.
    virtual void connect() = 0;
    // Drops the link; the server treats it as leaving the room.
    virtual void disconnect() = 0;
    virtual LinkState state() const = 0;

    // One encoded message to the room server. `reliable` packets arrive once and in order;
    // others may be lost (transform updates, where only the newest counts).
    virtual void send(std::span<const std::uint8_t> packet, bool reliable) = 0;
    // The next packet from the room server, or false when none is waiting.
    virtual bool receive(std::vector<std::uint8_t>& packet) = 0;
    // Moves packets; called once per frame before `receive`.
    virtual void service() {}
    // Sends what `send` queued; called once at the end of every frame, so that a frame's
    // messages leave together (a link may also send them at the next `service`).
    virtual void flush() {}

    // True when no other player can ever be in a room with us (the offline room): the Network
    // then keeps its objects and calls to itself and sends only room requests.
    virtual bool solitary() const { return false; }
    // True when the server answers within `send`, so a room request is settled when it returns.
    virtual bool immediate() const { return false; }
};

}  // namespace sk::net
