#include "platform/net/enet_transport.h"

#include <enet/enet.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "platform/net/protocol.h"

namespace sk::net {

namespace {
// Channel 0 carries what must arrive, in order; channel 1 the poses, where only the newest counts.
constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kSyncChannel = 1;
constexpr std::size_t kChannels = 2;
// More unread packets than a whole match sends in a second means a peer is flooding us.
constexpr std::size_t kMaxInbox = 16384;

std::uint64_t now_ms() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

bool enet_ready() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

bool parse_relay_address(std::string_view text, std::string& host, std::uint16_t& port) {
    std::string_view h = text;
    std::uint16_t p = kDefaultRelayPort;
    if (auto colon = text.rfind(':'); colon != std::string_view::npos) {
        h = text.substr(0, colon);
        std::string_view digits = text.substr(colon + 1);
        unsigned v = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || v == 0 || v > 65535)
            return false;
        p = static_cast<std::uint16_t>(v);
    }
    if (h.empty() || h.size() > 253 || h.find_first_of(" :/[]") != std::string_view::npos) return false;
    host = std::string(h);
    port = p;
    return true;
}

struct EnetTransport::Impl {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    std::uint64_t started_ms = 0;
};

EnetTransport::EnetTransport(EnetLinkOptions options) : impl_(std::make_unique<Impl>()), options_(std::move(options)) {}

EnetTransport::~EnetTransport() { disconnect(); }

void EnetTransport::connect() {
    if (state_ != LinkState::Disconnected) return;
    failure_.clear();
    inbox_.clear();
    if (!enet_ready()) return close("the network is not available");
    ENetAddress address{};
    if (enet_address_set_host(&address, options_.host.c_str()) != 0)
        return close("cannot find the relay \"" + options_.host + "\"");
    address.port = options_.port;
    impl_->host = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!impl_->host) return close("cannot open a network socket");
    // Each datagram packed by ENet's range coder (when that makes it smaller): a tenth off a
    // match's traffic, for about a microsecond a datagram. The relay does the same.
    enet_host_compress_with_range_coder(impl_->host);
    impl_->host->maximumPacketSize = kMaxPacket;
    impl_->peer = enet_host_connect(impl_->host, &address, kChannels, 0);
    if (!impl_->peer) return close("cannot reach the relay");
    enet_peer_timeout(impl_->peer, 0, options_.timeout_min_ms, options_.timeout_max_ms);
    enet_peer_ping_interval(impl_->peer, options_.ping_interval_ms);
    impl_->started_ms = now_ms();
    state_ = LinkState::Connecting;
    enet_host_flush(impl_->host);
}

EnetTransport::Wire EnetTransport::wire() const {
    Wire w = wire_;
    if (const ENetHost* h = impl_->host) {
        w.bytes_sent += h->totalSentData;
        w.datagrams_sent += h->totalSentPackets;
        w.bytes_received += h->totalReceivedData;
        w.datagrams_received += h->totalReceivedPackets;
    }
    return w;
}

void EnetTransport::close(std::string why) {
    if (impl_->host) {
        wire_ = wire();
        enet_host_destroy(impl_->host);  // peers go with their host
        impl_->host = nullptr;
        impl_->peer = nullptr;
    }
    state_ = LinkState::Disconnected;
    failure_ = std::move(why);
}

void EnetTransport::disconnect() {
    if (impl_->peer && state_ == LinkState::Connected) {
        // What this frame queued goes first (once: there is no one left to resend it), as it
        // went at once when each message was sent on its own.
        enet_host_flush(impl_->host);
        // Tells the relay at once, so the other player sees us leave now rather than at a time-out.
        enet_peer_disconnect_now(impl_->peer, 0);
    }
    inbox_.clear();
    close("");
}

void EnetTransport::service() {
    if (!impl_->host) return;
    ENetEvent ev;
    // Bounded: a flood is worked off over several frames.
    for (int n = 0; n < 8192 && impl_->host; ++n) {
        int r = enet_host_service(impl_->host, &ev, 0);
        if (r < 0) return close("the network failed");
        if (r == 0) break;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (ev.peer == impl_->peer) state_ = LinkState::Connected;
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (ev.packet->dataLength <= kMaxPacket && inbox_.size() < kMaxInbox) {
                    bytes_received_ += ev.packet->dataLength;
                    inbox_.emplace_back(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                }
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (ev.peer == impl_->peer) {
                    // What arrived before the link went stays readable.
                    close(state_ == LinkState::Connected ? "the connection to the relay was lost"
                                                         : "the relay did not answer");
                    return;
                }
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    if (state_ == LinkState::Connecting && now_ms() - impl_->started_ms > options_.connect_timeout_ms)
        close("the relay did not answer");
}

void EnetTransport::send(std::span<const std::uint8_t> packet, bool reliable) {
    if (state_ != LinkState::Connected || !impl_->peer || packet.size() > kMaxPacket) return;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return;
    if (enet_peer_send(impl_->peer, reliable ? kReliableChannel : kSyncChannel, p) != 0) {
        enet_packet_destroy(p);
        return;
    }
    bytes_sent_ += packet.size();
    // Not out yet: ENet packs everything queued for the relay into as few datagrams as fit,
    // and `flush` at the end of the frame sends the frame's messages together.
}

void EnetTransport::flush() {
    if (impl_->host && state_ == LinkState::Connected) enet_host_flush(impl_->host);
}

bool EnetTransport::receive(std::vector<std::uint8_t>& packet) {
    if (inbox_.empty()) return false;
    packet = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

std::uint32_t EnetTransport::round_trip_ms() const {
    return state_ == LinkState::Connected && impl_->peer ? impl_->peer->roundTripTime : 0;
}

}  // namespace sk::net
