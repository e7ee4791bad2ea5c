// The networking package: one Network per engine, reached with network(engine).
//
// Connection and room: offline mode (connected at once; a room asked for is entered at once, this
// device its master client and only player), or a transport to a room server (connect, then the
// answers arrive between frames). Objects: spawn a template by name on every device of the room,
// owned by the spawner, each copy carrying a NetworkView with the same identity; destroy it on
// every device. Remote calls by name on an object's identity, to all (the sender's copy runs it at
// once), to all others, or to all and everyone who joins later (buffered). Transform sync: the
// owner's copy sends its pose, the other copies follow it smoothly.
//
// Everything runs on the frame loop: what arrived is handled by an engine poller at the start of
// each frame, before any component starts or updates. Nothing a peer sends can crash a device: a
// packet that does not decode, a call nobody handles, a spawn of an unknown template, a destroy or
// pose from a player who does not own the object are dropped and counted in stats().
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/net/protocol.h"
#include "platform/net/transport.h"

namespace sk {
class Engine;
class Object;
}

namespace sk::net {

class Network;
class NetworkView;

// This engine's Network, made on first use and kept as long as the engine.
Network& network(Engine& engine);

enum class EventKind {
    Connected,       // the transport's link is up
    Disconnected,    // we disconnected
    ConnectionLost,  // the link went down by itself
    JoinedRoom,
    JoinFailed,      // `reason` says why
    LeftRoom,
    PlayerJoined,    // `player`
    PlayerLeft,      // `player`; their objects are gone from this device
    MasterChanged,   // `player` is the new master client
    Redirected,      // the room asked for is on the relay `relay` ("host:port", unchecked): ask there
};

struct Event {
    EventKind kind;
    PlayerId player = 0;
    std::string room;
    JoinRefusal reason = JoinRefusal::NotFound;
    std::string relay;  // Redirected: where the room is
};

// The remote call being run, for a handler that wants its sender or arguments.
struct CallInfo {
    PlayerId sender = 0;
    ViewId view = 0;
    std::string_view name;
    const Args* args = nullptr;
};

struct NetStats {
    std::uint64_t rpcs_sent = 0;              // accepted from this device's components
    std::uint64_t rpcs_run = 0;               // handler runs, local and remote
    std::uint64_t rpcs_unhandled = 0;         // reached an object none of whose components has it
    std::uint64_t rpcs_unknown_view = 0;      // arrived for an object this device does not have
    std::uint64_t rpcs_refused = 0;           // not sent: no identity, not in a room, bad name or arguments
    std::uint64_t spawns = 0;                 // made here, for this device's components
    std::uint64_t spawns_refused = 0;         // unknown template, or not in a room
    std::uint64_t remote_spawns = 0;
    std::uint64_t remote_spawns_refused = 0;  // unknown template, identity not the sender's or taken
    std::uint64_t destroys = 0;
    std::uint64_t destroys_refused = 0;       // not ours and we are not master client
    std::uint64_t local_destroys = 0;         // an object without an identity: removed here only
    std::uint64_t remote_destroys_refused = 0;
    std::uint64_t syncs_sent = 0;
    std::uint64_t syncs_applied = 0;
    std::uint64_t syncs_dropped = 0;          // stale, or not from the owner
    std::uint64_t rejected_packets = 0;       // did not decode
    std::uint64_t refused_messages = 0;       // decoded, but made no sense now
};

class Network {
public:
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // ---- connection
    // The link used when not offline (an ENet transport to the relay, or a loopback in tests).
    // Replacing it disconnects first.
    void set_transport(std::unique_ptr<Transport> t);
    // On: any link is dropped and the offline link is connected at once. Off: disconnects.
    void set_offline_mode(bool on);
    bool offline_mode() const { return offline_; }
    // Starts connecting with the transport; false without one or in offline mode.
    bool connect();
    // Leaves the room and drops the link: connected() is false from now on (so the match starter
    // sees it at its next update at the latest), offline mode ends. Objects stay in the scene but
    // their calls go nowhere.
    void disconnect();
    bool connected() const { return connected_; }
    bool connecting() const { return connecting_; }

    // ---- rooms: false when the request cannot be made (not connected, already in or joining a
    // room, not a valid name); otherwise the answer is a JoinedRoom or JoinFailed event, at once in
    // offline mode.
    bool create_room(std::string_view name, int max_players = 0);
    bool join_room(std::string_view name);
    bool join_or_create(std::string_view name, int max_players = 0);
    // Any room another quick match opened that still has a seat, else a new one by this name.
    bool quick_match(std::string_view name, int max_players = 2);
    void leave_room();
    bool in_room() const { return in_room_; }
    bool joining() const { return joining_; }
    const std::string& room_name() const { return room_; }
    bool is_master_client() const { return in_room_ && local_ != 0 && master_ == local_; }
    PlayerId master_client() const { return master_; }
    // This device's number in the room (kept after leaving, so owned copies still know themselves).
    PlayerId local_player() const { return local_; }
    const std::vector<PlayerId>& players() const { return players_; }
    // Others can receive what we send.
    bool has_peers() const;

    // ---- objects
    // A copy of the template on every device of the room, owned by this device; nullptr (and
    // nothing sent) for a template nobody registered or when not in a room.
    Object* spawn(std::string_view templ, Vec3 position, Quat rotation);
    // Removes the object on every device (at the end of this frame here). Only its owner or the
    // master client may; an object without an identity is removed here only. The owner's copy
    // going any other way (a timed engine destroy, say) is told to the room as well, so that
    // no copy outlives its owner's and a late joiner is not handed objects long gone.
    void destroy(Object* obj);
    // A remote call on the object's identity. False when refused: the object has no NetworkView
    // of this room, not in a room, a bad name or arguments. All and AllBuffered run here first,
    // before this returns, on every component of the object that handles `name`.
    bool rpc(Object& obj, std::string_view name, Target target, Args args = {});
    NetworkView* find_view(ViewId id) const;
    std::size_t view_count() const { return views_.size(); }
    // During a remote call's handler: who sent it and with what. nullptr otherwise.
    const CallInfo* current_call() const { return call_; }

    // ---- between frames
    // While held, what arrives waits in the link unread (the link stays serviced): for a scene
    // change while in a room, so that copies spawned by others land in the next scene instead
    // of being unloaded with this one. Off by default; release it once the next scene runs.
    void hold_messages(bool hold) { held_ = hold; }
    bool messages_held() const { return held_; }
    // While on, a poll stops reading right after the message that brings a second player into
    // the room for this device (our own join reply, or another player's arrival), and holds
    // what follows as hold_messages(true) does; it is then off again. For a screen that leaves
    // for the match on that message: the spawns replayed with a join arrive in the same batch
    // and would otherwise land in the screen's scene and be unloaded with it.
    void hold_on_arrival(bool on) { hold_on_arrival_ = on; }
    // What happened since the previous frame started; each event is seen for one whole frame.
    const std::vector<Event>& events() const { return events_; }
    const NetStats& stats() const { return stats_; }
    // Called by the engine poller at the start of a frame: moves packets and handles them.
    void poll();
    // Called at the end of every frame: what the frame sent leaves together.
    void flush();

private:
    friend Network& network(Engine& engine);
    friend class NetworkView;
    explicit Network(Engine& engine);

    Transport* link() const;
    bool request_room(std::string_view name, JoinMode mode, int max_players);
    void send(const Message& m);
    void settle_immediate();
    void handle(Message& m);
    void on_joined(const Joined& j);
    void on_player_left(const PlayerLeft& p);
    void on_spawn(const Spawn& s);
    void on_destroy(const Destroy& d);
    void on_rpc(const Rpc& r);
    void on_sync(const Sync& s);
    void left_room();  // local side of leaving: views detached, room state cleared
    void lost_link();
    NetworkView* bind(Object& root, ViewId id, PlayerId owner);
    int dispatch(NetworkView& view, PlayerId sender, std::string_view name, const Args& args);
    void forget(NetworkView& view);
    void send_sync(NetworkView& view);
    void emit(EventKind kind, PlayerId player = 0, std::string room = {}, JoinRefusal reason = JoinRefusal::NotFound) {
        pending_.push_back(Event{kind, player, std::move(room), reason, {}});
    }

    Engine& engine_;
    std::unique_ptr<Transport> online_;
    std::unique_ptr<Transport> offline_link_;
    bool offline_ = false;
    bool connected_ = false;
    bool connecting_ = false;
    bool joining_ = false;
    bool in_room_ = false;
    bool held_ = false;
    bool hold_on_arrival_ = false;
    std::string room_;
    PlayerId local_ = 0;
    PlayerId master_ = 0;
    std::vector<PlayerId> players_;
    static constexpr std::size_t kMaxViews = 8192;  // live networked objects on this device
    std::uint32_t next_view_ = 0;
    std::unordered_map<ViewId, NetworkView*> views_;
    const CallInfo* call_ = nullptr;
    std::vector<Event> events_;
    std::vector<Event> pending_;
    NetStats stats_;
    std::vector<std::uint8_t> scratch_;
};

// A networked object's identity and its transform sync. Every object spawned through the Network
// carries one (added if its template has none, before the template's components wake, so they can
// take it at creation). A view on an object that was not spawned through the Network has no
// identity: it counts as the local player's own, and calls on it are refused.
class NetworkView : public Component {
public:
    // ---- tuning, set by the template
    bool sync_transform = true;  // the owner sends the pose; off for objects that never move
    float send_rate = 20.0f;     // pose updates per second at most, while it moves
    float keepalive = 1.0f;      // s: a pose that has not changed is sent again this often
    float smoothing = 10.0f;     // 1/s: the other copies close this fraction of the gap per second
    float snap_distance = 300.0f;  // units: a copy further off than this jumps to the pose
    // The other copies carry on at the owner's last velocity between updates, for at most this
    // long after the newest one, so a fast plane or rocket is not drawn a few updates behind.
    bool extrapolate = true;
    float max_extrapolation = 0.3f;  // s
    // Above 0: the other copies are drawn this long (s) behind the owner, between the two
    // updates around that moment on the owner's clock, so a lost or late update does not show
    // as a jerk; past the newest update they carry on at its velocity for at most
    // max_extrapolation, then hold. 0: they follow the newest update at once, eased.
    float interpolation_delay = 0.0f;
    // The object belongs to the room, not to its spawner (the map): when the owner leaves, the
    // copies stay and pass to the new master client. The relay must list its template as one.
    bool stays_with_room = false;

    ViewId id() const { return id_; }
    PlayerId owner() const { return owner_; }
    bool networked() const { return net_ != nullptr && id_ != 0; }
    // The copy that belongs to the local player (and any object not spawned through the Network).
    bool is_mine() const;
    // Shorthand for network(engine()).rpc(object(), ...).
    bool rpc(std::string_view name, Target target, Args args = {});

    // The newest pose received from the owner, which this copy follows.
    bool has_remote_pose() const { return has_remote_; }
    Vec3 remote_position() const { return remote_pos_; }
    Quat remote_rotation() const { return remote_rot_; }
    // The owner's velocity as told by its last two updates (zero after a pause or a jump).
    Vec3 remote_velocity() const { return velocity_; }

    void update() override;
    void late_update() override;
    void on_destroy() override;

private:
    friend class Network;
    Network* net_ = nullptr;
    ViewId id_ = 0;
    PlayerId owner_ = 0;
    bool attached_ = false;  // belongs to the room we are in
    std::uint16_t seq_out_ = 0;
    std::uint16_t seq_in_ = 0;
    bool has_remote_ = false;
    Vec3 remote_pos_{0.0f};
    Quat remote_rot_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t remote_time_ms_ = 0;
    Vec3 velocity_{0.0f};
    double received_at_ = 0.0;
    // The owner's updates on its own clock (s, unwrapped), for drawing behind it.
    struct Snapshot {
        double t;
        Vec3 position;
        Quat rotation;
    };
    std::deque<Snapshot> snapshots_;
    double owner_clock_ = 0.0;
    double clock_offset_ = 0.0;  // our real time minus the owner's clock, at the quickest arrival
    void interpolate();
    double last_send_ = -1e9;
    double last_tick_ = -1e18;
    bool rest_sent_ = true;  // the pose last sent shows the object still
    bool destroy_sent_ = false;
    Vec3 sent_pos_{0.0f};
    Quat sent_rot_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace sk::net
