// What the devices of a room say to each other, and its wire form.
//
// Every packet is one message: a version byte, a kind byte, then the kind's fields, little-endian,
// fixed width; strings carry their byte length first. Decoding trusts nothing: a packet that is
// truncated, too long, of another version or an unknown kind, with a string that is too long, not
// UTF-8 or holds control characters, with a float that is not finite, a point beyond the world's
// bounds, a zero rotation, an unknown
// call target or bytes left over is rejected whole and leaves nothing behind. A hostile peer can
// make us drop its packet, never crash or hold a half-built message.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace sk::net {

// A player's number within a room, handed out by the room in order of joining from 1; 0 is nobody.
using PlayerId = std::uint16_t;
// A networked object's identity, the same on every device: the owner's number in the high bits and
// the owner's running count of spawns below, so two players never hand out the same one.
using ViewId = std::uint32_t;

inline constexpr std::uint8_t kProtocolVersion = 2;
inline constexpr std::size_t kMaxPacket = 2048;        // bytes, whole message
inline constexpr std::size_t kMaxName = 64;            // bytes: room, template and call names
inline constexpr std::size_t kMaxStringArg = 512;      // bytes: a string argument of a call
inline constexpr std::size_t kMaxArgs = 16;            // arguments of one call
inline constexpr std::size_t kMaxPlayersListed = 64;   // players named in one join reply
inline constexpr PlayerId kMaxPlayerId = 4095;
inline constexpr float kMaxCoordinate = 1.0e7f;        // units from the origin on any axis
inline constexpr int kViewOwnerShift = 20;
inline constexpr ViewId kViewsPerPlayer = ViewId{1} << kViewOwnerShift;

constexpr PlayerId owner_of(ViewId v) { return static_cast<PlayerId>(v >> kViewOwnerShift); }
constexpr ViewId make_view_id(PlayerId owner, std::uint32_t n) {
    return (ViewId{owner} << kViewOwnerShift) | (n & (kViewsPerPlayer - 1));
}

// Who runs a remote call: every copy (the sender's at once), every copy but the sender's, or every
// copy now and every player who joins the room later too.
enum class Target : std::uint8_t { All = 0, Others = 1, AllBuffered = 2 };

// One argument of a remote call. The game's own calls carry none; the few values a call may need
// (a count, an amount, a name, a point) fit here.
using Value = std::variant<bool, std::int32_t, float, std::string, Vec3>;
using Args = std::vector<Value>;

// QuickMatch: any room opened the same way that still has a seat, else a new one by the name given.
enum class JoinMode : std::uint8_t { Create = 0, Join = 1, JoinOrCreate = 2, QuickMatch = 3 };
enum class JoinRefusal : std::uint8_t { Exists = 0, NotFound = 1, Full = 2, AlreadyInRoom = 3, BadName = 4 };

// ---- client to room server
struct JoinRequest {
    std::string room;
    JoinMode mode = JoinMode::JoinOrCreate;
    std::uint8_t max_players = 0;  // for a room this request creates; 0 = no limit
    bool operator==(const JoinRequest&) const = default;
};
struct LeaveRequest {
    bool operator==(const LeaveRequest&) const = default;
};

// ---- room server to client
struct Joined {
    std::string room;
    PlayerId you = 0;
    PlayerId master = 0;
    std::vector<PlayerId> players;  // everyone in the room, you included, in order of joining
    bool operator==(const Joined&) const = default;
};
struct JoinFailed {
    std::string room;
    JoinRefusal reason = JoinRefusal::NotFound;
    bool operator==(const JoinFailed&) const = default;
};
struct PlayerJoined {
    PlayerId player = 0;
    bool operator==(const PlayerJoined&) const = default;
};
struct PlayerLeft {
    PlayerId player = 0;
    PlayerId master = 0;  // the master client after the departure
    bool operator==(const PlayerLeft&) const = default;
};

// The room asked for is held by another relay (found in the room directory several relays
// share): ask there. `relay` is "host:port", checked by the client before it connects.
struct Redirect {
    std::string room;
    std::string relay;
    bool operator==(const Redirect&) const = default;
};

// ---- both ways: the sender's number is stamped by the room server, whatever the sender wrote
struct Spawn {
    PlayerId sender = 0;
    ViewId view = 0;
    std::string templ;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Spawn&) const = default;
};
struct Destroy {
    PlayerId sender = 0;
    ViewId view = 0;
    bool operator==(const Destroy&) const = default;
};
struct Rpc {
    PlayerId sender = 0;
    ViewId view = 0;
    Target target = Target::All;
    std::string name;
    Args args;
    bool operator==(const Rpc&) const = default;
};
// A pose goes twenty times a second for every moving object, so its wire form is packed: the
// position in steps of 1/64 unit (24 bits an axis) while it is within kPoseRange of the origin
// on every axis, as floats beyond; the rotation as four 16-bit fractions of one. What decodes
// is exactly what encodes again; encoding rounds to those steps.
struct Sync {
    PlayerId sender = 0;
    ViewId view = 0;
    std::uint16_t seq = 0;  // per view (wraps); an older pose than the last one applied is dropped
    std::uint32_t time_ms = 0;  // the sender's unscaled clock when the pose was taken (wraps)
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Sync&) const = default;
};
inline constexpr float kPoseStep = 1.0f / 64.0f;          // units, within the range below
inline constexpr float kPoseRange = 131072.0f - 1.0f / 64.0f;  // 2^23 - 1 steps
// The pose as a receiver will have it: rounded to the wire's steps.
Sync quantised(const Sync& s);

// The alternatives' order is the kind byte on the wire: append only.
using Message = std::variant<JoinRequest, LeaveRequest, Joined, JoinFailed, PlayerJoined, PlayerLeft, Spawn, Destroy,
                             Rpc, Sync, Redirect>;

enum class DecodeError {
    None,
    Empty,
    TooLarge,
    BadVersion,
    UnknownKind,
    Truncated,
    BadString,    // too long, not UTF-8, control characters, or an empty name
    BadValue,     // an enum, float, rotation, player number or count out of range
    TrailingBytes,
};
const char* to_string(DecodeError e);

// Appends the message's packet to `out`. A message that would not decode (a name too long, too
// many arguments) is not encoded: false, and `out` is unchanged.
bool encode(const Message& m, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encode(const Message& m);  // empty when refused
// Whether `encode` would take it.
bool encodable(const Message& m);
DecodeError decode(std::span<const std::uint8_t> packet, Message& out);

// A room name, template name or call name: 1..kMaxName bytes of UTF-8, no control characters.
bool valid_name(std::string_view s);

// Sync packets may be lost and come out of order; everything else is sent reliably.
bool reliable(const Message& m);

}  // namespace sk::net
