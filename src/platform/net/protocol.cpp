/*
 * Turns a Message into a packet and back. Encoding checks the fields with encodable first, so
 * Writer can narrow lengths and counts without tests of its own. Decoding runs a Reader whose
 * first error sticks, and hands the message over only when the body was read without error to the
 * last byte. write_body and read_body must treat a kind's fields in the same order, and the case
 * numbers in read_body must follow the alternatives of Message. Sync alone is rounded on its way
 * out; quantised gives the sender the same rounding.
 */
#include "platform/net/protocol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sk::net {

const char* to_string(DecodeError e) {
    switch (e) {
        case DecodeError::None: return "none";
        case DecodeError::Empty: return "empty";
        case DecodeError::TooLarge: return "too large";
        case DecodeError::BadVersion: return "bad version";
        case DecodeError::UnknownKind: return "unknown kind";
        case DecodeError::Truncated: return "truncated";
        case DecodeError::BadString: return "bad string";
        case DecodeError::BadValue: return "bad value";
        case DecodeError::TrailingBytes: return "trailing bytes";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

namespace {

// The lead byte gives the length and the first bits, and each continuation byte adds six more: E2
// 82 AC starts from 2, takes in 0x02 and 0x2C, and ends as 0x20AC. NUL is refused in either mode,
// while allow_control admits the rest of the range below 0x20 and 0x7f. An empty string passes, so
// a caller that needs content must test for it.
bool valid_utf8(std::string_view s, bool allow_control) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    std::size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned c = p[i];
        if (c < 0x80) {
            if (!allow_control && (c < 0x20 || c == 0x7f)) return false;
            if (c == 0) return false;
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xe0) == 0xc0) { len = 2; cp = c & 0x1f; }
        else if ((c & 0xf0) == 0xe0) { len = 3; cp = c & 0x0f; }
        else if ((c & 0xf8) == 0xf0) { len = 4; cp = c & 0x07; }
        else return false;
        // Tested before the continuation bytes are read, so a sequence cut off by the end of the
        // string does not read past it.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned cc = p[i + k];
            if ((cc & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        // Overlong forms, surrogates and code points past Unicode are not text.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
        if (cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += len;
    }
    return true;
}

// An argument may be empty and may hold control characters such as newlines; names go through the
// stricter valid_name.
bool valid_arg_string(std::string_view s) { return s.size() <= kMaxStringArg && valid_utf8(s, true); }

// Finite and inside the world's bounds: no peer can move an object where arithmetic overflows.
bool finite(Vec3 v) {
    auto ok = [](float f) { return std::isfinite(f) && std::fabs(f) <= kMaxCoordinate; };
    return ok(v.x) && ok(v.y) && ok(v.z);
}
// Four finite parts can still square to infinity, so the sum is tested too: a part of 1e20 gives
// 1e40, more than a float holds. The lower bound refuses rotations shorter than about 0.001, which
// are too close to zero to give a direction.
bool usable(const Quat& q) {
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return false;
    float len2 = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    return len2 > 1e-6f && std::isfinite(len2);
}
// Refuses 0, nobody's number; places where nobody is a valid answer allow it separately.
bool valid_player(PlayerId p) { return p >= 1 && p <= kMaxPlayerId; }

// ---------------------------------------------------------------- the packed pose

constexpr std::int32_t kMaxStep = (1 << 23) - 1;
// One maps to 32767 and minus one to -32767, which leaves -32768 without a use.
constexpr float kQuatScale = 32767.0f;

// Within the packed range on every axis: sent in steps, else as floats.
bool packable(Vec3 v) {
    return std::fabs(v.x) <= kPoseRange && std::fabs(v.y) <= kPoseRange && std::fabs(v.z) <= kPoseRange;
}
// Rounds to the nearest step: 1.3 is 83.2 steps, sent as 83 and read back as 1.296875. For a
// packable coordinate the clamp changes nothing, since kPoseRange times 64 is exactly kMaxStep.
// Step counts of this size fit a float's 24-bit significand, so from_steps is exact and a decoded
// coordinate gives the same count again.
std::int32_t to_steps(float f) {
    return static_cast<std::int32_t>(std::clamp(std::lround(f * 64.0f), long(-kMaxStep), long(kMaxStep)));
}
float from_steps(std::int32_t n) { return static_cast<float>(n) / 64.0f; }

// A rotation as sent: its four parts within one, the whole near unit length (a quarter of it
// squared at the least), so that what a receiver decodes is sent again unchanged.
bool near_unit(const Quat& q) {
    const float len2 = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    return std::fabs(q.w) <= 1.0f && std::fabs(q.x) <= 1.0f && std::fabs(q.y) <= 1.0f && std::fabs(q.z) <= 1.0f &&
           len2 >= 0.25f;
}
// For 0.5 the product is 16383.5, which rounds away from zero to 16384. That decodes as about
// 0.500015, and encoding it again gives 16384 once more.
std::int16_t to_fraction(float f) {
    return static_cast<std::int16_t>(std::clamp(std::lround(f * kQuatScale), -32767L, 32767L));
}
float from_fraction(std::int16_t n) { return static_cast<float>(n) / kQuatScale; }
// Checked usable by the caller.
Quat packed_rotation(Quat q) {
    // Without this, parts above one would be clamped one by one and the rotation would turn: (2,
    // 1, 0, 0) would go out as (1, 1, 0, 0).
    if (!near_unit(q)) q = glm::normalize(q);
    return Quat(from_fraction(to_fraction(q.w)), from_fraction(to_fraction(q.x)), from_fraction(to_fraction(q.y)),
                from_fraction(to_fraction(q.z)));
}

// ---------------------------------------------------------------- writing

class Writer {
public:
    // Appends to the caller's vector through a reference, so the vector must outlive the writer;
    // bytes already in it are kept.
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    // Shifting the bytes out, instead of copying the integer's memory, makes the order on the wire
    // independent of the machine.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Sends the float's exact bit pattern, so nothing is rounded here; memcpy is the permitted way
    // to view those bits as an integer.
    void f32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    void vec3(Vec3 v) { f32(v.x); f32(v.y); f32(v.z); }
    // Drops the top byte of the two's complement form, so -1 goes out as FF FF FF. Nothing is lost
    // within kMaxStep either way, and to_steps keeps its results there.
    void i24(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 3; ++i) u8(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void quat(const Quat& q) { f32(q.w); f32(q.x); f32(q.y); f32(q.z); }
    void name(const std::string& s) {  // checked by the caller
        // One byte holds the length because kMaxName is 64; text needs two for its limit of 512.
        u8(static_cast<std::uint8_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void text(const std::string& s) {
        u16(static_cast<std::uint16_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }

private:
    std::vector<std::uint8_t>& out_;
};

// The numbers must equal the positions of the alternatives in Value: write_body sends the
// variant's index as the tag, and read_body compares the tag with these names. A new argument type
// goes at the end of both.
enum ValueTag : std::uint8_t { kBool = 0, kInt = 1, kFloat = 2, kString = 3, kVec3 = 4 };

// Bools and integers have no invalid values and fall through to true.
bool encodable_value(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return valid_arg_string(*s);
    if (auto* f = std::get_if<float>(&v)) return std::isfinite(*f);
    if (auto* p = std::get_if<Vec3>(&v)) return finite(*p);
    return true;
}

}  // namespace

// Judges each kind by its fields, with the limits Reader applies to names, enums and counts.
// LeaveRequest and Destroy fall to the last branch and pass. A new kind whose fields need checking
// must get a branch here, as it would otherwise pass unexamined.
bool encodable(const Message& m) {
    return std::visit(
        [](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, JoinRequest>) {
                // The bound is the last enumerator, so a mode appended to JoinMode needs this line
                // and its counterpart in read_body changed together.
                return valid_name(x.room) && x.mode <= JoinMode::QuickMatch;
            } else if constexpr (std::is_same_v<T, Joined>) {
                if (!valid_name(x.room) || !valid_player(x.you) || !valid_player(x.master)) return false;
                if (x.players.size() > kMaxPlayersListed) return false;
                for (PlayerId p : x.players)
                    if (!valid_player(p)) return false;
                return true;
            } else if constexpr (std::is_same_v<T, JoinFailed>) {
                return valid_name(x.room) && x.reason <= JoinRefusal::BadName;
            } else if constexpr (std::is_same_v<T, PlayerJoined>) {
                return valid_player(x.player);
            } else if constexpr (std::is_same_v<T, PlayerLeft>) {
                // A departure can leave the room without a master, so 0 passes here, as it does in
                // the reader through player(true).
                return valid_player(x.player) && (x.master == 0 || valid_player(x.master));
            } else if constexpr (std::is_same_v<T, Spawn>) {
                return valid_name(x.templ) && finite(x.position) && usable(x.rotation);
            } else if constexpr (std::is_same_v<T, Rpc>) {
                if (!valid_name(x.name) || x.target > Target::AllBuffered || x.args.size() > kMaxArgs) return false;
                for (const Value& v : x.args)
                    if (!encodable_value(v)) return false;
                return true;
            } else if constexpr (std::is_same_v<T, Sync>) {
                return finite(x.position) && usable(x.rotation);
            } else if constexpr (std::is_same_v<T, Redirect>) {
                return valid_name(x.room) && valid_name(x.relay);
            } else {
                return true;
            }
        },
        m);
}

namespace {

void write_body(Writer& w, const Message& m) {
    std::visit(
        [&w](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, JoinRequest>) {
                w.name(x.room);
                w.u8(static_cast<std::uint8_t>(x.mode));
                w.u8(x.max_players);
            } else if constexpr (std::is_same_v<T, LeaveRequest>) {
            } else if constexpr (std::is_same_v<T, Joined>) {
                w.name(x.room);
                w.u16(x.you);
                w.u16(x.master);
                w.u8(static_cast<std::uint8_t>(x.players.size()));
                for (PlayerId p : x.players) w.u16(p);
            } else if constexpr (std::is_same_v<T, JoinFailed>) {
                w.name(x.room);
                w.u8(static_cast<std::uint8_t>(x.reason));
            } else if constexpr (std::is_same_v<T, PlayerJoined>) {
                w.u16(x.player);
            } else if constexpr (std::is_same_v<T, PlayerLeft>) {
                w.u16(x.player);
                w.u16(x.master);
            } else if constexpr (std::is_same_v<T, Spawn>) {
                w.u16(x.sender);
                w.u32(x.view);
                w.name(x.templ);
                w.vec3(x.position);
                w.quat(x.rotation);
            } else if constexpr (std::is_same_v<T, Destroy>) {
                w.u16(x.sender);
                w.u32(x.view);
            } else if constexpr (std::is_same_v<T, Rpc>) {
                w.u16(x.sender);
                w.u32(x.view);
                w.u8(static_cast<std::uint8_t>(x.target));
                w.name(x.name);
                w.u8(static_cast<std::uint8_t>(x.args.size()));
                for (const Value& v : x.args) {
                    w.u8(static_cast<std::uint8_t>(v.index()));
                    std::visit(
                        [&w](const auto& a) {
                            using A = std::decay_t<decltype(a)>;
                            if constexpr (std::is_same_v<A, bool>) w.u8(a ? 1 : 0);
                            else if constexpr (std::is_same_v<A, std::int32_t>) w.u32(static_cast<std::uint32_t>(a));
                            else if constexpr (std::is_same_v<A, float>) w.f32(a);
                            else if constexpr (std::is_same_v<A, std::string>) w.text(a);
                            else w.vec3(a);
                        },
                        v);
                }
            } else if constexpr (std::is_same_v<T, Sync>) {
                w.u16(x.sender);
                w.u32(x.view);
                w.u16(x.seq);
                w.u32(x.time_ms);
                // The leading form byte is 0 for steps and 1 for floats, which makes the position
                // 10 or 13 bytes long. The choice must rest on packable alone, because the reader
                // refuses floats for a position that steps could have carried.
                if (packable(x.position)) {
                    w.u8(0);
                    w.i24(to_steps(x.position.x));
                    w.i24(to_steps(x.position.y));
                    w.i24(to_steps(x.position.z));
                } else {
                    w.u8(1);
                    w.vec3(x.position);
                }
                Quat q = x.rotation;
                // Must stay in line with packed_rotation above, or quantised would give the sender
                // another pose than the one the receiver decodes.
                if (!near_unit(q)) q = glm::normalize(q);
                w.i16(to_fraction(q.w));
                w.i16(to_fraction(q.x));
                w.i16(to_fraction(q.y));
                w.i16(to_fraction(q.z));
            } else if constexpr (std::is_same_v<T, Redirect>) {
                w.name(x.room);
                w.name(x.relay);
            }
        },
        m);
}

// ---------------------------------------------------------------- reading

class Reader {
public:
    // Keeps a view, not a copy, so the packet's bytes must stay alive while it reads. After a
    // failure, byte reads return 0 and the position stops moving, which lets read_body go on
    // through the remaining fields without testing each one.
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
    DecodeError error() const { return error_; }
    bool ok() const { return error_ == DecodeError::None; }
    bool at_end() const { return pos_ == in_.size(); }
    // Keeps the first error only, so the reason reported is that of the earliest bad field and not
    // one of its consequences.
    void fail(DecodeError e) {
        if (error_ == DecodeError::None) error_ = e;
    }

    std::uint8_t u8() {
        if (!ok()) return 0;
        if (pos_ >= in_.size()) {
            fail(DecodeError::Truncated);
            return 0;
        }
        return in_[pos_++];
    }
    // Read in two statements because the operands of | may be evaluated in either order, which
    // could swap the bytes.
    std::uint16_t u16() {
        std::uint16_t lo = u8();
        std::uint16_t hi = u8();
        return static_cast<std::uint16_t>(lo | (hi << 8));
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{u8()} << (8 * i);
        return v;
    }
    float f32() {
        std::uint32_t v = u32();
        float f;
        std::memcpy(&f, &v, 4);
        if (ok() && !std::isfinite(f)) fail(DecodeError::BadValue);
        return f;
    }
    Vec3 vec3() {
        // Declarators are initialised from left to right, which fixes the order of the reads; as
        // constructor arguments the three calls could run in any order.
        float x = f32(), y = f32(), z = f32();
        Vec3 v(x, y, z);
        if (ok() && !finite(v)) fail(DecodeError::BadValue);
        return v;
    }
    Quat quat() {
        float w = f32(), x = f32(), y = f32(), z = f32();
        Quat q(w, x, y, z);
        if (!ok()) return Quat(1, 0, 0, 0);
        if (!usable(q)) {
            fail(DecodeError::BadValue);
            return Quat(1, 0, 0, 0);
        }
        return q;  // kept as sent, so that a packet re-encodes to the same bytes; users normalise
    }
    // 24 bits, two's complement; the lowest value is not sent (the range is symmetric).
    std::int32_t i24() {
        std::uint32_t u = 0;
        for (int i = 0; i < 3; ++i) u |= std::uint32_t{u8()} << (8 * i);
        // Extends the sign by hand: with bit 23 set, 2^24 is subtracted, so FF FF FF becomes
        // 16777215 - 16777216 = -1.
        std::int32_t v = (u & 0x800000u) ? static_cast<std::int32_t>(u) - (1 << 24) : static_cast<std::int32_t>(u);
        if (ok() && v < -kMaxStep) fail(DecodeError::BadValue);
        return v;
    }
    // The stepped form needs no range check beyond the one in i24, since the largest step count
    // lies exactly on kPoseRange.
    Vec3 packed_position() {
        const std::uint8_t form = u8();
        if (!ok()) return Vec3(0.0f);
        if (form == 0) {
            std::int32_t x = i24(), y = i24(), z = i24();
            return Vec3(from_steps(x), from_steps(y), from_steps(z));
        }
        if (form != 1) {
            fail(DecodeError::BadValue);
            return Vec3(0.0f);
        }
        Vec3 v = vec3();
        // Floats only for what the steps cannot reach: one pose, one form.
        if (ok() && packable(v)) fail(DecodeError::BadValue);
        return v;
    }
    // Refuses -32768, which to_fraction never produces, and then a set of fractions that is too
    // short as a whole. A length of one is not required: a single part of 16384 squares to just
    // over 0.25 and passes, so users normalise the result.
    Quat packed_rotation() {
        std::int16_t c[4];
        for (std::int16_t& k : c) {
            k = static_cast<std::int16_t>(u16());
            if (ok() && k == -32768) fail(DecodeError::BadValue);
        }
        if (!ok()) return Quat(1, 0, 0, 0);
        Quat q(from_fraction(c[0]), from_fraction(c[1]), from_fraction(c[2]), from_fraction(c[3]));
        if (!near_unit(q)) {
            fail(DecodeError::BadValue);
            return Quat(1, 0, 0, 0);
        }
        return q;
    }
    // allow_none admits 0 where it has a meaning, as for a sender not yet stamped or a room left
    // without a master.
    PlayerId player(bool allow_none = false) {
        PlayerId p = u16();
        if (ok() && !(valid_player(p) || (allow_none && p == 0))) fail(DecodeError::BadValue);
        return p;
    }
    // Compares n with the bytes left instead of adding it to the position, so the sum cannot
    // overflow; pos_ never passes the size, so the subtraction cannot wrap. The string is built
    // only after the test, so its size is bounded by the packet.
    std::string bytes(std::size_t n) {
        if (!ok()) return {};
        if (n > in_.size() - pos_) {
            fail(DecodeError::Truncated);
            return {};
        }
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    // The length is judged before any bytes are taken, so a length of 200 gives BadString even
    // when the packet also ends early.
    std::string name() {
        std::size_t n = u8();
        if (ok() && (n == 0 || n > kMaxName)) {
            fail(DecodeError::BadString);
            return {};
        }
        std::string s = bytes(n);
        if (ok() && !valid_name(s)) fail(DecodeError::BadString);
        return s;
    }
    std::string text() {
        std::size_t n = u16();
        if (ok() && n > kMaxStringArg) {
            fail(DecodeError::BadString);
            return {};
        }
        std::string s = bytes(n);
        if (ok() && !valid_arg_string(s)) fail(DecodeError::BadString);
        return s;
    }
    // Only the upper bound is tested, so max must be the last enumerator and the values must run
    // from 0 without gaps. A refused value is still cast, but the recorded error makes decode
    // discard the message.
    template <class E>
    E enumeration(std::uint8_t max) {
        std::uint8_t v = u8();
        if (ok() && v > max) fail(DecodeError::BadValue);
        return static_cast<E>(v);
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    DecodeError error_ = DecodeError::None;
};

// The result has meaning only while r.ok() holds; after a failure it may be partly filled, and
// decode drops it.
Message read_body(Reader& r, std::size_t kind) {
    switch (kind) {
        case 0: {
            JoinRequest x;
            x.room = r.name();
            x.mode = r.enumeration<JoinMode>(static_cast<std::uint8_t>(JoinMode::QuickMatch));
            x.max_players = r.u8();
            return x;
        }
        case 1: return LeaveRequest{};
        case 2: {
            Joined x;
            x.room = r.name();
            x.you = r.player();
            x.master = r.player();
            std::size_t n = r.u8();
            // The count byte can say up to 255, so 65 and above are refused before a single entry
            // is read. The r.ok() in the loop then keeps a failed count, or a list that ends
            // early, from running on through the remaining entries.
            if (r.ok() && n > kMaxPlayersListed) r.fail(DecodeError::BadValue);
            for (std::size_t i = 0; i < n && r.ok(); ++i) x.players.push_back(r.player());
            return x;
        }
        case 3: {
            JoinFailed x;
            x.room = r.name();
            x.reason = r.enumeration<JoinRefusal>(static_cast<std::uint8_t>(JoinRefusal::BadName));
            return x;
        }
        case 4: return PlayerJoined{r.player()};
        case 5: {
            PlayerLeft x;
            x.player = r.player();
            x.master = r.player(true);
            return x;
        }
        case 6: {
            Spawn x;
            x.sender = r.player(true);
            x.view = r.u32();
            x.templ = r.name();
            x.position = r.vec3();
            x.rotation = r.quat();
            return x;
        }
        case 7: {
            Destroy x;
            x.sender = r.player(true);
            x.view = r.u32();
            return x;
        }
        case 8: {
            Rpc x;
            x.sender = r.player(true);
            x.view = r.u32();
            x.target = r.enumeration<Target>(static_cast<std::uint8_t>(Target::AllBuffered));
            x.name = r.name();
            std::size_t n = r.u8();
            if (r.ok() && n > kMaxArgs) r.fail(DecodeError::BadValue);
            for (std::size_t i = 0; i < n && r.ok(); ++i) {
                std::uint8_t tag = r.u8();
                // Without this stop a failed read would give tag 0, which is kBool.
                if (!r.ok()) break;
                switch (tag) {
                    case kBool: {
                        std::uint8_t b = r.u8();
                        // Only 0 and 1 are taken, so a bool has one wire form: a 2 read as a bool
                        // could not be encoded again to the same byte.
                        if (r.ok() && b > 1) r.fail(DecodeError::BadValue);
                        x.args.emplace_back(b == 1);
                        break;
                    }
                    // The cast brings negative numbers back, so FF FF FF FF becomes -1.
                    case kInt: x.args.emplace_back(static_cast<std::int32_t>(r.u32())); break;
                    case kFloat: x.args.emplace_back(r.f32()); break;
                    case kString: x.args.emplace_back(r.text()); break;
                    case kVec3: x.args.emplace_back(r.vec3()); break;
                    default: r.fail(DecodeError::BadValue); break;
                }
            }
            return x;
        }
        case 9: {
            Sync x;
            x.sender = r.player(true);
            x.view = r.u32();
            x.seq = r.u16();
            x.time_ms = r.u32();
            x.position = r.packed_position();
            x.rotation = r.packed_rotation();
            return x;
        }
        case 10: {
            Redirect x;
            x.room = r.name();
            x.relay = r.name();
            return x;
        }
        // decode has already refused kinds past the end of Message, so this is reached only if an
        // alternative is added there without a case here.
        default: r.fail(DecodeError::UnknownKind); return LeaveRequest{};
    }
}

}  // namespace

// The limit counts bytes, not characters: 64 ASCII letters fit, but only 32 letters of two bytes
// each.
bool valid_name(std::string_view s) { return !s.empty() && s.size() <= kMaxName && valid_utf8(s, false); }

// Any kind not named here counts as reliable, including kinds added later.
bool reliable(const Message& m) { return !std::holds_alternative<Sync>(m); }

Sync quantised(const Sync& s) {
    Sync q = s;
    // A message that encode would refuse comes back unchanged. The test comes first because
    // rounding a NaN rotation would give an unspecified number. A valid position beyond the packed
    // range is also left alone below, since it travels as full floats.
    if (!encodable(Message(s))) return q;
    if (packable(s.position))
        q.position = Vec3(from_steps(to_steps(s.position.x)), from_steps(to_steps(s.position.y)),
                          from_steps(to_steps(s.position.z)));
    q.rotation = packed_rotation(s.rotation);
    return q;
}

bool encode(const Message& m, std::vector<std::uint8_t>& out) {
    if (!encodable(m)) return false;
    // The vector may already hold other data, so the size limit and the rollback below are
    // measured from here.
    std::size_t start = out.size();
    Writer w(out);
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(m.index()));
    write_body(w, m);
    // Fields that are valid one by one can still add up to too much: four string arguments of 512
    // bytes take 2060 bytes with their tags and lengths, above the 2048 allowed.
    if (out.size() - start > kMaxPacket) {
        out.resize(start);
        return false;
    }
    return true;
}

std::vector<std::uint8_t> encode(const Message& m) {
    std::vector<std::uint8_t> out;
    // The result can be ignored because a refusal leaves the vector empty, while the shortest real
    // packet has two bytes.
    encode(m, out);
    return out;
}

// The caller's message is assigned in the last step only, so after any error it still holds its
// previous value.
DecodeError decode(std::span<const std::uint8_t> packet, Message& out) {
    if (packet.empty()) return DecodeError::Empty;
    if (packet.size() > kMaxPacket) return DecodeError::TooLarge;
    Reader r(packet);
    std::uint8_t version = r.u8();
    // The packet is not empty, so this byte was surely read. It is judged before anything else
    // because another version may lay out the rest differently.
    if (version != kProtocolVersion) return DecodeError::BadVersion;
    std::uint8_t kind = r.u8();
    // A packet of one byte, the version alone, ends here as Truncated.
    if (!r.ok()) return r.error();
    if (kind >= std::variant_size_v<Message>) return DecodeError::UnknownKind;
    Message m = read_body(r, kind);
    if (!r.ok()) return r.error();
    if (!r.at_end()) return DecodeError::TrailingBytes;
    out = std::move(m);
    return DecodeError::None;
}

}  // namespace sk::net
