// The wire format: every message survives a round trip exactly, and nothing a hostile or broken
// peer sends gets past decode half-read.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/net/protocol.h"

namespace sk::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A message that must encode, with the name its tests run under. RoundTrip checks each sample by
// itself, and the Fuzz test uses the encoded samples as the packets it damages, so a new sample
// widens both.
struct Sample {
    // Becomes the suffix of the test name, so gtest needs it unique within the suite and made of
    // ASCII letters, digits or underscores.
    std::string name;
    Message message;
};
// gtest finds this by argument-dependent lookup and prints the name in a failure report in place
// of a dump of the object's bytes.
void PrintTo(const Sample& c, std::ostream* os) { *os << c.name; }

std::vector<Sample> samples() {
    // Brought to unit length because the raw components give only 0.81 + 0.01 + 0.09 + 0.04 = 0.95
    // as squared length. Spawn carries the four floats unchanged, while the Sync samples pass
    // through quantised() first, or the exact comparison after decoding would fail.
    Quat turned = glm::normalize(Quat(0.9f, 0.1f, -0.3f, 0.2f));
    return {
        {"JoinCreate", JoinRequest{"zox", JoinMode::Create, 2}},
        {"JoinOrCreateUtf8", JoinRequest{"sobа-ž", JoinMode::JoinOrCreate, 0}},
        {"QuickMatch", JoinRequest{"quick-1", JoinMode::QuickMatch, 2}},
        {"Leave", LeaveRequest{}},
        {"Joined", Joined{"friends", 2, 1, {1, 2}}},
        {"JoinFailed", JoinFailed{"friends", JoinRefusal::Full}},
        {"PlayerJoined", PlayerJoined{7}},
        {"PlayerLeftNoMaster", PlayerLeft{1, 0}},
        {"PlayerLeft", PlayerLeft{1, 2}},
        {"Spawn", Spawn{1, make_view_id(1, 1), "plane3", Vec3(10.5f, -20.0f, 3000.25f), turned}},
        {"Destroy", Destroy{2, make_view_id(2, 77)}},
        {"RpcNoArgs", Rpc{1, make_view_id(1, 2), Target::All, "DestroySpaceship", {}}},
        {"RpcAllKindsOfArgs",
         Rpc{4, make_view_id(4, 9), Target::AllBuffered, "viktori1",
             Args{true, false, std::int32_t{-5}, std::numeric_limits<std::int32_t>::max(), 2.5f, std::string(""),
                  std::string("čaj ☕"), Vec3(1, 2, 3)}}},
        {"RpcLongestString", Rpc{1, 1u << kViewOwnerShift | 1u, Target::Others, std::string(kMaxName, 'n'),
                                 Args{std::string(kMaxStringArg, 'x')}}},
        // Poses as a receiver has them (in the wire's steps): in range, and beyond it as floats.
        {"Sync", quantised(Sync{3, make_view_id(3, 4), 0xfffeu, 123456789u, Vec3(-1.5f, 0.0f, 1e5f), turned})},
        {"Redirect", Redirect{"4711", "relay-2.example.org:47811"}},
        {"SyncFarOut", quantised(Sync{3, make_view_id(3, 4), 7, 0xffffffffu, Vec3(-1.0f, 0.0f, 1e6f), turned})},
    };
}

class RoundTrip : public ::testing::TestWithParam<Sample> {};

// Equality is checked on the message and on the bytes: the first shows that no field is lost, the
// second that a decoded message has the same single encoding as the one it came from.
TEST_P(RoundTrip, DecodesToTheSameMessageAndReencodesToTheSameBytes) {
    const Message& m = GetParam().message;
    Bytes packet = encode(m);
    ASSERT_FALSE(packet.empty());
    EXPECT_LE(packet.size(), kMaxPacket);
    EXPECT_EQ(packet[0], kProtocolVersion);
    // The kind byte is the index of the alternative in the Message variant, so reordering the
    // variant changes the wire format and also breaks the kind constants used for the hand-made
    // packets.
    EXPECT_EQ(packet[1], m.index());
    Message back;
    ASSERT_EQ(decode(packet, back), DecodeError::None);
    EXPECT_EQ(back, m);
    EXPECT_EQ(encode(back), packet);
}

// Cutting the packet short anywhere leaves a message that must not decode, and the output is
// left as it was.
TEST_P(RoundTrip, EveryTruncationIsRejected) {
    Bytes packet = encode(GetParam().message);
    // Starts at 0, the empty packet, and stops one byte short of the full size. A bare Leave is
    // just version and kind, so it is tried at lengths 0 and 1.
    for (std::size_t n = 0; n < packet.size(); ++n) {
        // A marker value no sample uses. If decode wrote fields into the output before finding the
        // end of the data, the comparison below would show it.
        Message out = PlayerJoined{99};
        DecodeError e = decode(std::span(packet.data(), n), out);
        EXPECT_NE(e, DecodeError::None) << "cut at " << n;
        EXPECT_EQ(out, Message(PlayerJoined{99})) << "cut at " << n;
    }
}

TEST_P(RoundTrip, ExtraBytesAreRejected) {
    Bytes packet = encode(GetParam().message);
    // The size limit is judged before the contents, so this expects TrailingBytes only while each
    // sample stays below kMaxPacket; one that filled the packet would become TooLarge here.
    packet.push_back(0);
    Message out;
    EXPECT_EQ(decode(packet, out), DecodeError::TrailingBytes);
}

TEST_P(RoundTrip, AnotherVersionIsRejected) {
    Bytes packet = encode(GetParam().message);
    // The three values must all differ from the current version, so this list needs another look
    // if kProtocolVersion ever reaches 255.
    for (int v : {0, kProtocolVersion + 1, 255}) {
        packet[0] = static_cast<std::uint8_t>(v);
        Message out;
        EXPECT_EQ(decode(packet, out), DecodeError::BadVersion) << v;
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, RoundTrip, ::testing::ValuesIn(samples()),
                         [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------- hand-made bad packets

struct Bad {
    std::string name;
    Bytes packet;
    DecodeError expected;
};
void PrintTo(const Bad& c, std::ostream* os) { *os << c.name; }

// Low byte first, as on the wire: 0x1234 is appended as 34 12. These helpers write bytes by hand
// and check nothing, so a test can build packets that encode would refuse.
void u16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void u32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Copies the bit pattern, so NaN and infinity reach the packet exactly as given.
void f32(Bytes& b, float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(b, v);
}
// The length is cut to one byte without a check: 300 characters would be announced as 44. Callers
// must stay at 255 or below for the prefix to match the text.
void str8(Bytes& b, const std::string& s) {
    b.push_back(static_cast<std::uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}
Bytes head(std::uint8_t kind) { return Bytes{kProtocolVersion, kind}; }
// Variant indices written out by hand, so that the bad packets do not depend on the encoder they
// are meant to test independently.
constexpr std::uint8_t kJoin = 0, kJoined = 2, kJoinFailed = 3, kPlayerJoined = 4, kSpawn = 6, kRpc = 8, kSync = 9;

Bytes join_named(const std::string& raw) {
    Bytes b = head(kJoin);
    str8(b, raw);
    b.push_back(0);
    b.push_back(0);
    return b;
}
// The rotation goes out w first, then x, y, z, matching the argument order of the Quat
// constructor.
Bytes spawn_with(Vec3 p, Quat q) {
    Bytes b = head(kSpawn);
    u16(b, 1);
    u32(b, make_view_id(1, 1));
    str8(b, "rocket");
    f32(b, p.x); f32(b, p.y); f32(b, p.z);
    f32(b, q.w); f32(b, q.x); f32(b, q.y); f32(b, q.z);
    return b;
}
// An rpc header with `argc` arguments still to be appended.
Bytes rpc_head(std::uint8_t target, std::uint8_t argc) {
    // With the four-letter name this comes to 15 bytes: 2 of head, 2 of sender, 4 of view id, 1 of
    // target, 1 + 4 of name and 1 of argument count. The count is only a claim; callers append as
    // many arguments as their case needs.
    Bytes b = head(kRpc);
    u16(b, 1);
    u32(b, make_view_id(1, 1));
    b.push_back(target);
    str8(b, "cccc");
    b.push_back(argc);
    return b;
}

std::vector<Bad> bad_packets() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Bad> v;
    v.push_back({"Empty", {}, DecodeError::Empty});
    v.push_back({"OnlyVersion", {kProtocolVersion}, DecodeError::Truncated});
    // The samples cover eleven message types, indices 0 to 10, so 11 is the first unused kind.
    // Adding a message type means raising this number.
    v.push_back({"UnknownKind", head(11), DecodeError::UnknownKind});
    v.push_back({"KindFF", head(255), DecodeError::UnknownKind});
    // All zeros, so the version byte is wrong as well. Expecting TooLarge fixes the order: size is
    // checked before version.
    v.push_back({"Oversized", Bytes(kMaxPacket + 1, 0), DecodeError::TooLarge});
    v.push_back({"EmptyName", join_named(""), DecodeError::BadString});
    v.push_back({"NameTooLong", join_named(std::string(kMaxName + 1, 'a')), DecodeError::BadString});
    // The explicit length of 4 is needed because a string built from the bare literal would end at
    // the NUL and hold just "zo".
    v.push_back({"NameWithNul", join_named(std::string("zo\0x", 4)), DecodeError::BadString});
    v.push_back({"NameWithNewline", join_named("zo\nx"), DecodeError::BadString});
    v.push_back({"NameNotUtf8", join_named("zo\xff"), DecodeError::BadString});
    v.push_back({"NameLoneContinuation", join_named("\x80zox"), DecodeError::BadString});
    v.push_back({"NameCutSequence", join_named("zo\xc4"), DecodeError::BadString});
    // C0 AF spells "/" (0x2F) in two bytes where one is enough. The next two cases are well-formed
    // in shape but name code points UTF-8 excludes: ED A0 80 is the surrogate U+D800, and F4 90 80
    // 80 is U+110000, one past the last code point.
    v.push_back({"NameOverlong", join_named("\xc0\xaf"), DecodeError::BadString});
    v.push_back({"NameSurrogate", join_named("\xed\xa0\x80"), DecodeError::BadString});
    v.push_back({"NamePastUnicode", join_named("\xf4\x90\x80\x80"), DecodeError::BadString});
    {
        Bytes b = head(kJoin);
        // The result is BadString, not Truncated: a length over the name limit is refused before
        // the missing bytes matter.
        b.push_back(200);  // claims 200 bytes, has 3
        b.insert(b.end(), {'z', 'o', 'x'});
        v.push_back({"NameLengthPastEnd", b, DecodeError::BadString});
    }
    {
        Bytes b = head(kJoin);
        str8(b, "zox");
        b.push_back(7);  // no such join mode
        b.push_back(0);
        v.push_back({"BadJoinMode", b, DecodeError::BadValue});
    }
    {
        Bytes b = head(kJoinFailed);
        str8(b, "zox");
        b.push_back(99);
        v.push_back({"BadRefusal", b, DecodeError::BadValue});
    }
    {
        Bytes b = head(kPlayerJoined);
        u16(b, 0);
        v.push_back({"PlayerZero", b, DecodeError::BadValue});
    }
    {
        Bytes b = head(kPlayerJoined);
        // Relies on kMaxPlayerId being below 65535; otherwise the sum would wrap to 0 in sixteen
        // bits and repeat the case above.
        u16(b, kMaxPlayerId + 1);
        v.push_back({"PlayerTooHigh", b, DecodeError::BadValue});
    }
    {
        Bytes b = head(kJoined);
        str8(b, "zox");
        u16(b, 1);
        u16(b, 1);
        b.push_back(255);  // 255 players listed, none present
        v.push_back({"HugePlayerList", b, DecodeError::BadValue});
    }
    v.push_back({"SpawnNaNPosition", spawn_with(Vec3(nan, 0, 0), Quat(1, 0, 0, 0)), DecodeError::BadValue});
    v.push_back({"SpawnInfinitePosition", spawn_with(Vec3(0, inf, 0), Quat(1, 0, 0, 0)), DecodeError::BadValue});
    v.push_back({"SpawnBeyondTheWorld", spawn_with(Vec3(0, 0, 2 * kMaxCoordinate), Quat(1, 0, 0, 0)),
                 DecodeError::BadValue});
    v.push_back({"SpawnZeroRotation", spawn_with(Vec3(0), Quat(0, 0, 0, 0)), DecodeError::BadValue});
    v.push_back({"SpawnNaNRotation", spawn_with(Vec3(0), Quat(nan, 0, 0, 0)), DecodeError::BadValue});
    // Each component is finite, since a float reaches about 3.4e38, but its square overflows to
    // infinity. Checking the components alone would let this through; the length has to be checked
    // too.
    v.push_back({"SpawnHugeRotation", spawn_with(Vec3(0), Quat(3e38f, 3e38f, 0, 0)), DecodeError::BadValue});
    v.push_back({"RpcBadTarget", rpc_head(3, 0), DecodeError::BadValue});
    // No argument bytes follow here, nor in the next case, yet the errors differ: a count over the
    // limit is a BadValue at once, while an allowed count of 2 fails only when the first argument
    // is missing.
    v.push_back({"RpcTooManyArgs", rpc_head(0, kMaxArgs + 1), DecodeError::BadValue});
    v.push_back({"RpcArgsMissing", rpc_head(0, 2), DecodeError::Truncated});
    {
        Bytes b = rpc_head(0, 1);
        b.push_back(9);  // no such value kind
        v.push_back({"RpcUnknownArgKind", b, DecodeError::BadValue});
    }
    {
        Bytes b = rpc_head(0, 1);
        b.push_back(0);
        b.push_back(2);  // a bool that is neither 0 nor 1
        v.push_back({"RpcBadBool", b, DecodeError::BadValue});
    }
    {
        Bytes b = rpc_head(0, 1);
        b.push_back(2);
        f32(b, nan);
        v.push_back({"RpcNaNFloat", b, DecodeError::BadValue});
    }
    {
        Bytes b = rpc_head(0, 1);
        b.push_back(3);
        u16(b, 0xffff);  // a 64 KiB string in a packet of twenty bytes
        v.push_back({"RpcHugeStringLength", b, DecodeError::BadString});
    }
    {
        Bytes b = rpc_head(0, 1);
        b.push_back(3);
        // A length within the string limit, so unlike 0xffff above it passes the length check and
        // fails because only 10 of the 100 bytes are there.
        u16(b, 100);
        b.insert(b.end(), 10, 'a');
        v.push_back({"RpcStringPastEnd", b, DecodeError::Truncated});
    }
    {
        Bytes b = rpc_head(0, 1);
        b.push_back(3);
        u16(b, 2);
        b.push_back(0xfe);
        b.push_back(0xfe);
        v.push_back({"RpcStringNotUtf8", b, DecodeError::BadString});
    }
    {
        Bytes b = head(kSync);
        u16(b, 1);
        u32(b, 1);
        // These four bytes fill the 16-bit field and half of the 32-bit one that follow the view
        // id, so the packet ends before the form byte.
        u32(b, 1);
        v.push_back({"SyncWithoutPose", b, DecodeError::Truncated});
    }
    // The packed pose: only the forms an encoder writes.
    auto pose = [](std::uint8_t form, const Bytes& position, std::array<std::int16_t, 4> rotation) {
        // With form 0 the position is three 3-byte steps and the packet is 2 + 2 + 4 + 2 + 4 + 1 +
        // 9 + 8 = 32 bytes; form 1 has three floats instead, 35 bytes. The caller must pass
        // position bytes that fit the form.
        Bytes b = head(kSync);
        u16(b, 1);
        u32(b, make_view_id(1, 1));
        u16(b, 5);
        u32(b, 1000);
        b.push_back(form);
        b.insert(b.end(), position.begin(), position.end());
        for (std::int16_t c : rotation) u16(b, static_cast<std::uint16_t>(c));
        return b;
    };
    const Bytes steps{1, 0, 0, 2, 0, 0, 3, 0, 0};
    // Rotation components are scaled so that 32767 stands for 1. The 16000 used further down is a
    // length of about 0.49, too short for a rotation.
    const std::array<std::int16_t, 4> unit{32767, 0, 0, 0};
    v.push_back({"SyncPacked", pose(0, steps, unit), DecodeError::None});
    v.push_back({"SyncUnknownForm", pose(2, steps, unit), DecodeError::BadValue});
    // The first coordinate is 0x800000, low byte first: -8388608 as a signed 24-bit number. It has
    // no positive counterpart, and is refused just as -32768 is in a rotation.
    v.push_back({"SyncLowestStep", pose(0, {0, 0, 0x80, 0, 0, 0, 0, 0, 0}, unit), DecodeError::BadValue});
    {
        Bytes near;
        f32(near, 10.0f); f32(near, 20.0f); f32(near, 30.0f);
        // Every coordinate here would fit in steps, so floats are refused. That leaves one valid
        // encoding per pose, which re-encoding to identical bytes depends on.
        v.push_back({"SyncFloatsWithinSteps", pose(1, near, unit), DecodeError::BadValue});
        Bytes far;
        f32(far, 10.0f); f32(far, 2e5f); f32(far, 30.0f);
        v.push_back({"SyncFloatsBeyondSteps", pose(1, far, unit), DecodeError::None});
        Bytes nan_far;
        // The far second coordinate justifies the float form, so the NaN is the only thing left to
        // reject.
        f32(nan_far, nan); f32(nan_far, 2e5f); f32(nan_far, 30.0f);
        v.push_back({"SyncNaNBeyondSteps", pose(1, nan_far, unit), DecodeError::BadValue});
    }
    v.push_back({"SyncRotationMinus32768", pose(0, steps, {-32768, 0, 0, 0}), DecodeError::BadValue});
    v.push_back({"SyncZeroRotation", pose(0, steps, {0, 0, 0, 0}), DecodeError::BadValue});
    v.push_back({"SyncShortRotation", pose(0, steps, {16000, 0, 0, 0}), DecodeError::BadValue});
    {
        Bytes cut = pose(0, steps, unit);
        cut.pop_back();
        v.push_back({"SyncCutInRotation", cut, DecodeError::Truncated});
    }
    return v;
}

class Malformed : public ::testing::TestWithParam<Bad> {};

TEST_P(Malformed, IsRejectedForItsReasonAndLeavesTheOutputAlone) {
    Message out = PlayerJoined{42};
    EXPECT_EQ(decode(GetParam().packet, out), GetParam().expected);
    // Accepted packets must also re-encode to the very bytes they came from, which shows that the
    // hand-written layout and the encoder's agree.
    if (GetParam().expected == DecodeError::None) {  // a well-formed neighbour of the bad ones
        EXPECT_EQ(encode(out), GetParam().packet);
        return;
    }
    EXPECT_EQ(out, Message(PlayerJoined{42}));
}

INSTANTIATE_TEST_SUITE_P(Packets, Malformed, ::testing::ValuesIn(bad_packets()),
                         [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------- the packed pose

// Any pose a game sends arrives within half a step of where it was and turned by a hair, in a
// packet of 32 bytes; what arrives is sent on unchanged (the relay passes poses on as decoded).
TEST(Pose, ArrivesWithinHalfAStepAndReencodesUnchanged) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-kPoseRange, kPoseRange), unit(-1.0f, 1.0f);
    for (int i = 0; i < 5000; ++i) {
        Quat q(unit(rng), unit(rng), unit(rng), unit(rng));
        // A rotation this close to zero has no dependable direction to compare, and an exact zero
        // cannot be encoded at all.
        if (glm::length(q) < 0.01f) continue;
        // Some not normalised: the engine's rotations drift a little from unit length.
        if (i % 3 == 0) q = glm::normalize(q);
        const float scale = i % 4 == 0 ? 1.0f : 0.001f;  // most poses near the map, some far out
        Sync s{1, make_view_id(1, 1), std::uint16_t(i), std::uint32_t(i * 50), Vec3(coord(rng), coord(rng), coord(rng)) * scale, q};
        Bytes packet = encode(s);
        ASSERT_EQ(packet.size(), 32u);
        Message back;
        ASSERT_EQ(decode(packet, back), DecodeError::None);
        const Sync& got = std::get<Sync>(back);
        // Compared with the rounded pose, since the original is finer than the wire can carry. The
        // lines below then bound how far rounding moved it.
        EXPECT_EQ(got, quantised(s));
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(got.position[k] - s.position[k]), kPoseStep / 2.0f);
        // q and -q are the same rotation, so the sign of the dot product is dropped. The value is
        // the cosine of half the angle between the two: 0.99999 gives about 0.256 degrees, doubled
        // to about 0.51.
        const float dot = std::fabs(glm::dot(glm::normalize(got.rotation), glm::normalize(s.rotation)));
        EXPECT_GT(dot, 0.99999f);  // within about half a degree
        EXPECT_EQ(encode(back), packet);
    }
}

// ---------------------------------------------------------------- what we refuse to send

struct Unsendable {
    std::string name;
    Message message;
};
void PrintTo(const Unsendable& c, std::ostream* os) { *os << c.name; }

class Refused : public ::testing::TestWithParam<Unsendable> {};

TEST_P(Refused, IsNotEncodedAndTheBufferIsUntouched) {
    // Filled beforehand so that an encoder which cleared the buffer or wrote a header before
    // checking the message would be caught.
    Bytes out{1, 2, 3};
    EXPECT_FALSE(encodable(GetParam().message));
    EXPECT_FALSE(encode(GetParam().message, out));
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
}

// The argument list that is too long is built with parentheses, Args(count, value), which repeats
// the value; braces would ask for a list of the two items instead.
INSTANTIATE_TEST_SUITE_P(
    Messages, Refused,
    ::testing::Values(
        Unsendable{"EmptyRoom", JoinRequest{"", JoinMode::Create, 0}},
        Unsendable{"LongTemplate", Spawn{1, 1, std::string(kMaxName + 1, 't'), Vec3(0), Quat(1, 0, 0, 0)}},
        Unsendable{"NaNSpawn", Spawn{1, 1, "rocket", Vec3(std::nanf(""), 0, 0), Quat(1, 0, 0, 0)}},
        Unsendable{"ZeroRotationSync", Sync{1, 1, 1, 0, Vec3(0), Quat(0, 0, 0, 0)}},
        Unsendable{"TooManyArgs", Rpc{1, 1, Target::All, "cccc", Args(kMaxArgs + 1, Value{true})}},
        Unsendable{"LongStringArg", Rpc{1, 1, Target::All, "cccc", Args{std::string(kMaxStringArg + 1, 's')}}},
        Unsendable{"BadUtf8Arg", Rpc{1, 1, Target::All, "cccc", Args{std::string("\xff")}}},
        Unsendable{"ControlInName", Rpc{1, 1, Target::All, "cc\tcc", {}}},
        Unsendable{"BadTarget", Rpc{1, 1, static_cast<Target>(7), "cccc", {}}},
        Unsendable{"PlayerZeroJoined", Joined{"zox", 0, 1, {1}}}),
    [](const auto& p) { return p.param.name; });

// ---------------------------------------------------------------- random damage

// Seeded byte damage to valid packets: whatever decode accepts must be a message we would send
// ourselves (it re-encodes and decodes to the same thing); everything else is rejected cleanly.
TEST(Fuzz, DamagedPacketsDecodeToSendableMessagesOrNothing) {
    // The fixed seed makes a failing run repeatable.
    std::mt19937 rng(20261223);
    std::vector<Bytes> seeds;
    for (const Sample& s : samples()) seeds.push_back(encode(s.message));
    int accepted = 0, rejected = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes p = seeds[rng() % seeds.size()];
        int edits = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < edits; ++k) {
            // The four kinds of damage are overwriting a byte, flipping a single bit, cutting the
            // packet to anywhere from nothing to its full length, and inserting a byte anywhere,
            // the end included.
            switch (rng() % 4) {
                case 0: p[rng() % p.size()] = static_cast<std::uint8_t>(rng()); break;
                case 1: p[rng() % p.size()] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
                case 2: p.resize(rng() % (p.size() + 1)); break;
                case 3: p.insert(p.begin() + static_cast<long>(rng() % (p.size() + 1)), static_cast<std::uint8_t>(rng())); break;
            }
            // A cut can leave nothing, and the next edit would then take a remainder by zero; the
            // version line after the loop also needs a first byte.
            if (p.empty()) p.push_back(kProtocolVersion);
        }
        p[0] = kProtocolVersion;  // keep most damage past the version check
        Message m;
        if (decode(p, m) == DecodeError::None) {
            ++accepted;
            // Checked before encoding again, so a message that decode accepts and encode would
            // refuse is reported as that mismatch.
            ASSERT_TRUE(encodable(m));
            Message again;
            ASSERT_EQ(decode(encode(m), again), DecodeError::None);
            // Also rules out NaN in any compared float, since NaN never equals itself.
            EXPECT_EQ(again, m);
        } else {
            ++rejected;
        }
    }
    // Both outcomes happen, or the damage was not exercising anything.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(rejected, 100);
}

TEST(Names, AreOneToSixtyFourBytesOfPrintableUtf8) {
    EXPECT_TRUE(valid_name("zox"));
    EXPECT_TRUE(valid_name("DestroySpaceship"));
    EXPECT_TRUE(valid_name("rez provera"));
    // Five Cyrillic letters take ten bytes. The limit counts bytes, not letters, so such names
    // reach it at half the length.
    EXPECT_TRUE(valid_name("Љубав"));
    EXPECT_TRUE(valid_name(std::string(kMaxName, 'a')));
    EXPECT_FALSE(valid_name(""));
    EXPECT_FALSE(valid_name(std::string(kMaxName + 1, 'a')));
    // 0x7f is valid one-byte UTF-8 but a control character; the escape byte that opens the next
    // string is refused for the same reason.
    EXPECT_FALSE(valid_name("a\x7f"));
    EXPECT_FALSE(valid_name("\x1b[31m"));
}

TEST(Identities, CarryTheOwner) {
    EXPECT_EQ(owner_of(make_view_id(1, 1)), 1);
    // The largest owner with the largest index: if the index spilled into the owner's bits, or the
    // owner did not fit above kViewOwnerShift, a different player would come back.
    EXPECT_EQ(owner_of(make_view_id(kMaxPlayerId, kViewsPerPlayer - 1)), kMaxPlayerId);
    EXPECT_NE(make_view_id(1, 5), make_view_id(2, 5));
    EXPECT_TRUE(reliable(Rpc{}));
    EXPECT_FALSE(reliable(Sync{}));
}

}  // namespace
}  // namespace sk::net
