// The relay's packet handler with the game's rules, two peers and its rate limits: the input is
// a run of packets (a u16 length whose top bit picks the sender, then the bytes), as
// relay_fuzz_one reads it. Nothing a peer sends may crash or hang it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/net/relay.h"
#include "vocabulary/vocabulary.h"

namespace {

const sk::net::RoomRules& rules() {
    static const sk::net::RoomRules r = [] {
        sk::net::RoomRules x;
        x.room_capacity = 2;
        for (const std::string& t : sk::vocab::templ::networked()) x.templates.insert(t);
        for (std::string_view c : sk::vocab::call::all) x.calls.emplace(c);
        for (std::string_view m : sk::vocab::templ::maps) x.room_objects.emplace(m);
        return x;
    }();
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sk::net::relay_fuzz_one(std::span<const std::uint8_t>(data, size), rules());
    return 0;
}
