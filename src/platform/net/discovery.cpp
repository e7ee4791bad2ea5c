/*
 * Builds and reads the two discovery datagrams and runs the joining side's search over a UDP
 * socket. The constructor prepares the query and opens the socket; each poll then sends the query
 * when it is due and reads what has arrived. An answer counts once it parses and its room matches
 * the code asked for. If set-up fails the socket stays null, so ok() is false and poll() finds
 * nothing.
 */
#include "platform/net/discovery.h"

#include <enet/enet.h>

#include <chrono>
#include <cstring>

#include "platform/net/enet_transport.h"
#include "platform/net/protocol.h"

namespace sk::net {

namespace {
constexpr char kAsk[] = "SKV1?";
constexpr char kTell[] = "SKV1!";
constexpr std::size_t kPrefix = 5;

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::vector<std::uint8_t> discovery_query(std::string_view code) {
    std::vector<std::uint8_t> d(kAsk, kAsk + kPrefix);
    d.insert(d.end(), code.begin(), code.end());
    return d;
}

std::optional<std::string> parse_discovery_query(std::span<const std::uint8_t> d) {
    // The size test comes first, so memcmp never reads past a short datagram.
    if (d.size() < kPrefix || d.size() > kPrefix + kMaxName || std::memcmp(d.data(), kAsk, kPrefix) != 0)
        return std::nullopt;
    std::string code(d.begin() + kPrefix, d.end());
    // An empty code is accepted as a query for any room; only a code that is present must be a
    // valid name.
    if (!code.empty() && !valid_name(code)) return std::nullopt;
    return code;
}

std::vector<std::uint8_t> discovery_answer(std::uint16_t port, std::string_view room) {
    std::vector<std::uint8_t> d(kTell, kTell + kPrefix);
    // Low byte first: port 47810 (0xBAC2) goes out as C2 BA.
    d.push_back(static_cast<std::uint8_t>(port & 0xff));
    d.push_back(static_cast<std::uint8_t>(port >> 8));
    d.insert(d.end(), room.begin(), room.end());
    return d;
}

std::optional<std::pair<std::uint16_t, std::string>> parse_discovery_answer(std::span<const std::uint8_t> d) {
    // The shortest answer is 8 bytes: the prefix, two for the port and at least one of room name.
    if (d.size() < kPrefix + 3 || d.size() > kPrefix + 2 + kMaxName || std::memcmp(d.data(), kTell, kPrefix) != 0)
        return std::nullopt;
    const auto port = static_cast<std::uint16_t>(d[kPrefix] | (d[kPrefix + 1] << 8));
    std::string room(d.begin() + kPrefix + 2, d.end());
    if (port == 0 || !valid_name(room)) return std::nullopt;
    return std::make_pair(port, std::move(room));
}

struct RoomSearch::Impl {
    ENetSocket socket = ENET_SOCKET_NULL;
    ENetAddress target{};
    std::vector<std::uint8_t> query;
    std::string code;
    // Far enough in the past that the first poll asks at once.
    double last_ask = -1e9;
};

RoomSearch::RoomSearch(std::string code, std::uint16_t discovery_port, std::string target)
    : impl_(std::make_unique<Impl>()) {
    // Built before the code is moved away on the next line.
    impl_->query = discovery_query(code);
    impl_->code = std::move(code);
    if (!enet_ready()) return;
    if (enet_address_set_host_ip(&impl_->target, target.c_str()) != 0) return;
    impl_->target.port = discovery_port;
    impl_->socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (impl_->socket == ENET_SOCKET_NULL) return;
    // Without this, a poll with no answer waiting would block the frame.
    enet_socket_set_option(impl_->socket, ENET_SOCKOPT_NONBLOCK, 1);
    // Sockets must opt in before they may send to a broadcast address.
    enet_socket_set_option(impl_->socket, ENET_SOCKOPT_BROADCAST, 1);
}

RoomSearch::~RoomSearch() {
    if (impl_->socket != ENET_SOCKET_NULL) enet_socket_destroy(impl_->socket);
}

bool RoomSearch::ok() const { return impl_->socket != ENET_SOCKET_NULL; }

std::optional<FoundRoom> RoomSearch::poll() {
    if (!ok()) return std::nullopt;
    const double now = seconds();
    if (now - impl_->last_ask >= 0.5) {
        // Stamped whether or not the send succeeds, so a failed one is tried again half a second
        // later.
        impl_->last_ask = now;
        ENetBuffer b;
        b.data = impl_->query.data();
        b.dataLength = impl_->query.size();
        enet_socket_send(impl_->socket, &impl_->target, &b, 1);
    }
    // A few answers per frame at most: a noisy network cannot hold the frame.
    for (int n = 0; n < 16; ++n) {
        std::uint8_t data[128];
        ENetBuffer b;
        b.data = data;
        b.dataLength = sizeof data;
        ENetAddress from{};
        int got = enet_socket_receive(impl_->socket, &from, &b, 1);
        // Zero means nothing is waiting, a negative value an error; either ends this frame's
        // reading.
        if (got <= 0) break;
        auto answer = parse_discovery_answer(std::span<const std::uint8_t>(data, std::size_t(got)));
        if (!answer || (!impl_->code.empty() && answer->second != impl_->code)) continue;
        char ip[64] = {};
        if (enet_address_get_host_ip(&from, ip, sizeof ip) != 0) continue;
        // The host is the sender's address, but the port is the one in the answer, since the relay
        // replies from its discovery socket.
        return FoundRoom{ip, answer->first, answer->second};
    }
    return std::nullopt;
}

}  // namespace sk::net
