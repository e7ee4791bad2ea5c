// The room server takes packets from clients it does not trust. The input is a run of
// operations: clients come and go and send raw bytes or well-formed messages about rooms,
// spawns, calls and poses (well-formed so that the checks behind decoding are reached). Every
// packet the server sends must decode, and its bookkeeping must stay within its limits.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/protocol.h"
#include "platform/net/room_server.h"

namespace {

namespace net = sk::net;

// The harness's own record of one client. Nothing here is read from the server except the id from
// add_client and the player number from its Joined packets; the view ids in later messages are
// built from these.
struct Peer {
    net::RoomServer::ClientId id = 0;
    net::PlayerId player = 0;  // as the last Joined told it
    std::uint32_t spawned = 0;
};

sk::Vec3 point(FuzzedDataProvider& in) {
    return {in.ConsumeFloatingPointInRange(-2e7f, 2e7f), in.ConsumeFloatingPointInRange(-2e7f, 2e7f),
            in.ConsumeFloatingPointInRange(-2e7f, 2e7f)};
}

// Each component can be any finite float, so the result is rarely of unit length.
sk::Quat rotation(FuzzedDataProvider& in) {
    return {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>(),
            in.ConsumeFloatingPoint<float>()};
}

// The fixed names let separate peers land on the same room or object, which random bytes would
// seldom do. The upper index 5 must follow the size of kNames.
std::string name(FuzzedDataProvider& in) {
    static const char* const kNames[] = {"zox", "room", "plane3", "des", "cccc", "viktori1"};
    if (in.ConsumeBool()) return kNames[in.ConsumeIntegralInRange<std::size_t>(0, 5)];
    return in.ConsumeRandomLengthString(80);
}

net::ViewId view(FuzzedDataProvider& in, const Peer& p) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: return net::make_view_id(p.player, p.spawned);  // the newest of our own
        case 1: return net::make_view_id(p.player, in.ConsumeIntegralInRange<std::uint32_t>(0, p.spawned + 1));
        default: return in.ConsumeIntegral<net::ViewId>();  // anyone's, or nobody's
    }
}

// The count is drawn first, then every slot is overwritten with one of five types. Once the input
// runs out the draws return their minimum, so the remaining slots become false.
net::Args args(FuzzedDataProvider& in) {
    net::Args out(in.ConsumeIntegralInRange<std::size_t>(0, 18));
    for (auto& a : out) {
        switch (in.ConsumeIntegralInRange(0, 4)) {
            case 0: a = in.ConsumeBool(); break;
            case 1: a = in.ConsumeIntegral<std::int32_t>(); break;
            case 2: a = in.ConsumeFloatingPoint<float>(); break;
            case 3: a = in.ConsumeRandomLengthString(600); break;
            default: a = point(in); break;
        }
    }
    return out;
}

net::Message message(FuzzedDataProvider& in, Peer& p) {
    const auto sender = in.ConsumeIntegral<net::PlayerId>();  // the server must stamp its own
    switch (in.ConsumeIntegralInRange(0, 6)) {
        case 0:
            return net::JoinRequest{name(in), static_cast<net::JoinMode>(in.ConsumeIntegralInRange(0, 3)),
                                    in.ConsumeIntegral<std::uint8_t>()};
        case 1: return net::LeaveRequest{};
        case 2: {
            net::Spawn s{sender, view(in, p), name(in), point(in), rotation(in)};
            // Counted after the braces have called view(), so a peer's first Spawn can carry
            // number 0 and its second 1. It goes up even if the message is never sent or is
            // refused.
            ++p.spawned;
            return s;
        }
        case 3: return net::Destroy{sender, view(in, p)};
        case 4:
            return net::Rpc{sender, view(in, p), static_cast<net::Target>(in.ConsumeIntegralInRange(0, 3)), name(in),
                            args(in)};
        case 5:
            return net::Sync{sender, view(in, p), in.ConsumeIntegral<std::uint16_t>(),
                             in.ConsumeIntegral<std::uint32_t>(), point(in), rotation(in)};
        default: return net::Joined{name(in), sender, sender, {sender}};  // only the server may say this
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    net::RoomServer server;
    // Peers sit on the heap because each server callback keeps a raw pointer to its Peer, which
    // must stay put when the vector grows or closes a gap.
    std::vector<std::unique_ptr<Peer>> peers;
    auto add = [&] {
        auto p = std::make_unique<Peer>();
        Peer* raw = p.get();
        raw->id = server.add_client([raw](std::span<const std::uint8_t> packet, bool) {
            net::Message m;
            if (net::decode(packet, m) != net::DecodeError::None) __builtin_trap();  // we never send garbage
            if (auto* j = std::get_if<net::Joined>(&m)) raw->player = j->you;
        });
        peers.push_back(std::move(p));
    };
    add();
    // Drawing op takes a byte from the input, so each pass shortens it and the loop ends.
    while (in.remaining_bytes() > 0) {
        const int op = in.ConsumeIntegralInRange(0, 9);
        // With six peers already present, op 0 falls through and sends a well-formed message like
        // ops 3 to 9.
        if (op == 0 && peers.size() < 6) {
            add();
            continue;
        }
        // Without a peer, size() - 1 below would wrap round to the largest size_t and the index
        // would be out of range.
        if (peers.empty()) {
            add();
            continue;
        }
        const std::size_t who = in.ConsumeIntegralInRange<std::size_t>(0, peers.size() - 1);
        Peer& p = *peers[who];
        if (op == 1) {
            // The server lets go of the client before its Peer is freed, since the callback writes
            // to it. p dangles after the erase.
            server.remove_client(p.id);
            peers.erase(peers.begin() + std::ptrdiff_t(who));
        } else if (op == 2) {
            // Up to 8 bytes over the packet limit, so oversized packets are tried too.
            const std::string bytes = in.ConsumeRandomLengthString(net::kMaxPacket + 8);
            server.receive(p.id, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        } else {
            std::vector<std::uint8_t> packet;
            // A message that encode refuses is dropped here and the server never sees it.
            if (net::encode(message(in, p), packet)) server.receive(p.id, packet);
        }
        for (const char* room : {"zox", "room"})
            if (server.buffered(room) > net::RoomServer::kMaxBuffered) __builtin_trap();
    }
    return 0;
}
