// Packets come from peers we do not trust. Whatever decodes must encode again and decode to the
// same message; whatever does not decode is refused whole.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace net = sk::net;
    net::Message m;
    if (net::decode(std::span<const std::uint8_t>(data, size), m) != net::DecodeError::None) return 0;
    const std::vector<std::uint8_t> again = net::encode(m);
    if (again.empty()) __builtin_trap();  // decoded, so it must be encodable
    net::Message back;
    if (net::decode(again, back) != net::DecodeError::None || !(back == m)) __builtin_trap();
    if (again.size() > net::kMaxPacket) __builtin_trap();
    return 0;
}
