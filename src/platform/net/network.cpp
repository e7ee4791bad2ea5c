#include "platform/net/network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/net/offline_transport.h"

namespace sk::net {

// The engine keeps the Network alive through the poller that feeds it: the poller's closure owns
// it, so it goes with the engine, after every object (and so every view) is gone. Lookups go
// through the engine's per-type registry. Nothing here needs a field of the engine's own.
Network& network(Engine& engine) {
    auto& reg = engine.registry<Network>();
    if (!reg.empty()) return *reg.front();
    std::shared_ptr<Network> owner(new Network(engine));
    reg.push_back(owner.get());
    engine.add_poller([owner] { owner->poll(); });
    Network* n = owner.get();
    engine.add_frame_end([n] { n->flush(); });
    return *owner;
}

Network::Network(Engine& engine) : engine_(engine) {}

// Runs as the engine itself is torn down: the engine is not to be touched any more, and every
// view is already gone. The links say goodbye on their own.
Network::~Network() = default;

Transport* Network::link() const { return offline_ ? offline_link_.get() : online_.get(); }

bool Network::has_peers() const {
    const Transport* t = link();
    return in_room_ && t && !t->solitary() && players_.size() > 1;
}

// ---------------------------------------------------------------- connection

void Network::set_transport(std::unique_ptr<Transport> t) {
    if (!offline_ && (connected_ || connecting_)) disconnect();
    online_ = std::move(t);
}

void Network::set_offline_mode(bool on) {
    if (on == offline_) return;
    if (!on) {
        disconnect();
        return;
    }
    if (connected_ || connecting_) disconnect();
    if (!offline_link_) offline_link_ = std::make_unique<OfflineTransport>();
    offline_ = true;
    offline_link_->connect();
    connected_ = true;
    connecting_ = false;
    emit(EventKind::Connected);
}

bool Network::connect() {
    if (offline_ || !online_) return false;
    if (connected_ || connecting_) return true;
    online_->connect();
    if (online_->state() == LinkState::Connected) {
        connected_ = true;
        emit(EventKind::Connected);
    } else {
        connecting_ = true;
    }
    return true;
}

void Network::disconnect() {
    if (!connected_ && !connecting_) return;
    if (in_room_) left_room();
    if (Transport* t = link()) t->disconnect();
    connected_ = false;
    connecting_ = false;
    joining_ = false;
    offline_ = false;
    emit(EventKind::Disconnected);
}

void Network::lost_link() {
    if (in_room_) left_room();
    connected_ = false;
    connecting_ = false;
    joining_ = false;
    offline_ = false;
    emit(EventKind::ConnectionLost);
}

// ---------------------------------------------------------------- rooms

bool Network::request_room(std::string_view name, JoinMode mode, int max_players) {
    if (!connected_ || in_room_ || joining_ || !valid_name(name)) return false;
    joining_ = true;
    std::uint8_t max = static_cast<std::uint8_t>(std::clamp(max_players, 0, 255));
    send(JoinRequest{std::string(name), mode, max});
    settle_immediate();
    return true;
}

bool Network::create_room(std::string_view name, int max_players) {
    return request_room(name, JoinMode::Create, max_players);
}
bool Network::join_room(std::string_view name) { return request_room(name, JoinMode::Join, 0); }
bool Network::join_or_create(std::string_view name, int max_players) {
    return request_room(name, JoinMode::JoinOrCreate, max_players);
}

bool Network::quick_match(std::string_view name, int max_players) {
    return request_room(name, JoinMode::QuickMatch, max_players);
}

void Network::leave_room() {
    if (!in_room_) return;
    send(LeaveRequest{});
    left_room();
    settle_immediate();
}

void Network::left_room() {
    for (auto& [id, view] : views_) view->attached_ = false;
    views_.clear();
    in_room_ = false;
    joining_ = false;
    master_ = 0;
    players_.clear();
    emit(EventKind::LeftRoom, 0, room_);
    room_.clear();
}

// A link that answers inside send (offline) settles a room request before it returns, so a match
// spawns on its very first frame.
void Network::settle_immediate() {
    Transport* t = link();
    if (!t || !t->immediate()) return;
    std::vector<std::uint8_t> packet;
    while (t->receive(packet)) {
        Message m;
        if (decode(packet, m) != DecodeError::None) {
            ++stats_.rejected_packets;
            continue;
        }
        handle(m);
    }
}

void Network::send(const Message& m) {
    Transport* t = link();
    if (!t || t->state() != LinkState::Connected) return;
    scratch_.clear();
    if (!encode(m, scratch_)) return;
    t->send(scratch_, reliable(m));
}

// ---------------------------------------------------------------- objects

NetworkView* Network::bind(Object& root, ViewId id, PlayerId owner) {
    NetworkView* v = root.get<NetworkView>();
    if (!v) v = &root.add<NetworkView>();
    v->net_ = this;
    v->id_ = id;
    v->owner_ = owner;
    v->attached_ = true;
    views_[id] = v;
    return v;
}

Object* Network::spawn(std::string_view templ, Vec3 position, Quat rotation) {
    if (!in_room_) {
        ++stats_.spawns_refused;
        std::fprintf(stderr, "net: spawn of \"%.*s\" outside a room\n", int(templ.size()), templ.data());
        return nullptr;
    }
    if (!engine_.has_template(templ) || !valid_name(templ)) {
        ++stats_.spawns_refused;
        std::fprintf(stderr, "net: spawn of unknown template \"%.*s\"\n", int(templ.size()), templ.data());
        return nullptr;
    }
    if (next_view_ + 1 >= kViewsPerPlayer || views_.size() >= kMaxViews) {
        ++stats_.spawns_refused;
        std::fprintf(stderr, "net: out of identities in this room\n");
        return nullptr;
    }
    Spawn m{local_, make_view_id(local_, next_view_ + 1), std::string(templ), position, rotation};
    if (!encodable(m)) {  // a point beyond the world or a rotation that is no rotation
        ++stats_.spawns_refused;
        std::fprintf(stderr, "net: spawn of \"%.*s\" at an impossible pose\n", int(templ.size()), templ.data());
        return nullptr;
    }
    const ViewId id = m.view;
    ++next_view_;
    rotation = glm::normalize(rotation);
    m.rotation = rotation;
    // Sent before the copy is made here: whatever its components send when they wake then
    // reaches the others after the spawn.
    if (!link()->solitary()) send(m);
    Object* obj = engine_.instantiate(templ, position, rotation,
                                      [this, id](Object& root) { bind(root, id, local_); });
    ++stats_.spawns;
    return obj;
}

void Network::destroy(Object* obj) {
    if (!obj || obj->destroyed()) return;
    NetworkView* v = obj->get<NetworkView>();
    if (!v || !v->networked() || !v->attached_) {
        ++stats_.local_destroys;
        engine_.destroy(obj);
        return;
    }
    if (!v->is_mine() && !is_master_client()) {
        ++stats_.destroys_refused;
        return;
    }
    ++stats_.destroys;
    v->destroy_sent_ = true;
    if (link() && !link()->solitary()) send(Destroy{local_, v->id_});
    engine_.destroy(obj);
}

bool Network::rpc(Object& obj, std::string_view name, Target target, Args args) {
    NetworkView* v = obj.get<NetworkView>();
    if (!v || !v->networked() || !v->attached_ || !in_room_) {
        ++stats_.rpcs_refused;
        std::fprintf(stderr, "net: call \"%.*s\" on an object outside the room\n", int(name.size()), name.data());
        return false;
    }
    Rpc m{local_, v->id_, target, std::string(name), std::move(args)};
    if (target > Target::AllBuffered || !encodable(m)) {
        ++stats_.rpcs_refused;
        std::fprintf(stderr, "net: a call refused for its name or arguments\n");
        return false;
    }
    ++stats_.rpcs_sent;
    // Sent first, run second: whatever the handlers send follows the call on the other devices
    // in the same order as here. A copy that goes at the end of this frame still answers (and
    // so do the others' copies), unless its removal has already been sent to the room.
    if (!v->destroy_sent_ && link() && !link()->solitary()) send(m);
    if (target != Target::Others) dispatch(*v, local_, m.name, m.args);
    return true;
}

int Network::dispatch(NetworkView& view, PlayerId sender, std::string_view name, const Args& args) {
    CallInfo info{sender, view.id_, name, &args};
    const CallInfo* outer = call_;
    call_ = &info;
    Object& obj = view.object();
    int ran = 0;
    // Every component of the copy that has the operation runs it, enabled or not: a copy whose
    // logic is switched off (not the owner's) still answers the calls addressed to it.
    for (std::size_t i = 0; i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        if (c->handles(name)) {
            c->invoke(name);
            ++ran;
        }
    }
    call_ = outer;
    stats_.rpcs_run += static_cast<std::uint64_t>(ran);
    if (ran == 0) ++stats_.rpcs_unhandled;
    return ran;
}

NetworkView* Network::find_view(ViewId id) const {
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second;
}

void Network::forget(NetworkView& view) {
    auto it = views_.find(view.id_);
    if (it != views_.end() && it->second == &view) views_.erase(it);
    view.attached_ = false;
}

void Network::send_sync(NetworkView& view) {
    Object& o = view.object();
    const auto ms = static_cast<std::uint32_t>(static_cast<std::uint64_t>(engine_.time().realtime * 1000.0 + 0.5));
    Sync m{local_, view.id_, ++view.seq_out_, ms, o.position(), o.rotation()};
    ++stats_.syncs_sent;
    send(m);
}

// ---------------------------------------------------------------- between frames

void Network::flush() {
    if (Transport* t = link()) t->flush();
}

void Network::poll() {
    events_.clear();
    events_.swap(pending_);
    Transport* t = link();
    if (!t) return;
    t->service();
    if (connecting_ && t->state() == LinkState::Connected) {
        connecting_ = false;
        connected_ = true;
        emit(EventKind::Connected);
    } else if ((connected_ || connecting_) && t->state() == LinkState::Disconnected) {
        lost_link();
    }
    // A flood is worked off over several frames rather than stalling this one.
    std::vector<std::uint8_t> packet;
    for (int n = 0; n < 4096 && !held_; ++n) {
        t = link();
        if (!t || !t->receive(packet)) break;
        Message m;
        if (decode(packet, m) != DecodeError::None) {
            ++stats_.rejected_packets;
            continue;
        }
        handle(m);
        const bool arrival = std::holds_alternative<Joined>(m) || std::holds_alternative<PlayerJoined>(m);
        if (hold_on_arrival_ && arrival && in_room_ && players_.size() >= 2) {
            hold_on_arrival_ = false;
            held_ = true;
        }
    }
    // What this poll produced is seen during this frame.
    events_.insert(events_.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
}

void Network::handle(Message& m) {
    if (auto* j = std::get_if<Joined>(&m)) {
        on_joined(*j);
    } else if (auto* f = std::get_if<JoinFailed>(&m)) {
        if (!joining_) {
            ++stats_.refused_messages;
            return;
        }
        joining_ = false;
        emit(EventKind::JoinFailed, 0, f->room, f->reason);
    } else if (auto* pj = std::get_if<PlayerJoined>(&m)) {
        if (!in_room_ || pj->player == local_ ||
            std::find(players_.begin(), players_.end(), pj->player) != players_.end()) {
            ++stats_.refused_messages;
            return;
        }
        players_.push_back(pj->player);
        emit(EventKind::PlayerJoined, pj->player, room_);
    } else if (auto* pl = std::get_if<PlayerLeft>(&m)) {
        on_player_left(*pl);
    } else if (auto* s = std::get_if<Spawn>(&m)) {
        on_spawn(*s);
    } else if (auto* d = std::get_if<Destroy>(&m)) {
        on_destroy(*d);
    } else if (auto* r = std::get_if<Rpc>(&m)) {
        on_rpc(*r);
    } else if (auto* y = std::get_if<Sync>(&m)) {
        on_sync(*y);
    } else if (auto* rd = std::get_if<Redirect>(&m)) {
        // Only as the answer to our own room request.
        if (!joining_ || in_room_) {
            ++stats_.refused_messages;
            return;
        }
        joining_ = false;
        Event e{EventKind::Redirected, 0, rd->room, JoinRefusal::NotFound, rd->relay};
        pending_.push_back(std::move(e));
    } else {
        ++stats_.refused_messages;  // a request only a client sends
    }
}

void Network::on_joined(const Joined& j) {
    if (!joining_ || in_room_ || std::find(j.players.begin(), j.players.end(), j.you) == j.players.end()) {
        ++stats_.refused_messages;
        return;
    }
    joining_ = false;
    in_room_ = true;
    room_ = j.room;
    local_ = j.you;
    master_ = j.master;
    players_ = j.players;
    next_view_ = 0;
    emit(EventKind::JoinedRoom, local_, room_);
}

void Network::on_player_left(const PlayerLeft& p) {
    auto it = std::find(players_.begin(), players_.end(), p.player);
    if (!in_room_ || p.player == local_ || it == players_.end()) {
        ++stats_.refused_messages;
        return;
    }
    players_.erase(it);
    // The leaver's objects leave with it; the room's own pass to the new master client.
    std::vector<NetworkView*> gone;
    for (auto& [id, view] : views_) {
        if (view->owner_ != p.player) continue;
        if (view->stays_with_room && p.master != 0) view->owner_ = p.master;
        else gone.push_back(view);
    }
    for (NetworkView* v : gone) {
        forget(*v);
        engine_.destroy(&v->object());
    }
    emit(EventKind::PlayerLeft, p.player, room_);
    if (p.master != master_ && p.master != 0) {
        master_ = p.master;
        emit(EventKind::MasterChanged, master_, room_);
    }
}

void Network::on_spawn(const Spawn& s) {
    if (!in_room_ || s.sender == local_ || owner_of(s.view) != s.sender || (s.view & (kViewsPerPlayer - 1)) == 0 ||
        views_.count(s.view) || views_.size() >= kMaxViews || !engine_.has_template(s.templ)) {
        ++stats_.remote_spawns_refused;
        return;
    }
    ViewId id = s.view;
    PlayerId owner = s.sender;
    engine_.instantiate(s.templ, s.position, s.rotation, [this, id, owner](Object& root) { bind(root, id, owner); });
    ++stats_.remote_spawns;
}

void Network::on_destroy(const Destroy& d) {
    NetworkView* v = find_view(d.view);
    // Already gone here (each copy of a rocket removes itself on its "destroy" call, then the
    // owner's removal arrives): nothing to do.
    if (!in_room_ || !v) return;
    if (d.sender != v->owner_ && d.sender != master_) {
        ++stats_.remote_destroys_refused;
        return;
    }
    forget(*v);
    engine_.destroy(&v->object());
}

void Network::on_rpc(const Rpc& r) {
    NetworkView* v = in_room_ ? find_view(r.view) : nullptr;
    if (!v) {
        ++stats_.rpcs_unknown_view;
        return;
    }
    dispatch(*v, r.sender, r.name, r.args);
}

void Network::on_sync(const Sync& s) {
    NetworkView* v = in_room_ ? find_view(s.view) : nullptr;
    // Serial numbers compare modulo 2^16, so a long match wraps without freezing the copy.
    if (!v || s.sender != v->owner_ || v->is_mine() ||
        (v->has_remote_ && static_cast<std::int16_t>(static_cast<std::uint16_t>(s.seq - v->seq_in_)) <= 0)) {
        ++stats_.syncs_dropped;
        return;
    }
    // Velocity from two updates that came at the pace the owner sends while moving; after a
    // pause or a jump (a respawn) the copy does not run on.
    Vec3 vel(0.0f);
    if (v->has_remote_ && v->send_rate > 0.0f) {
        const auto dms = static_cast<std::int32_t>(s.time_ms - v->remote_time_ms_);
        Vec3 moved = s.position - v->remote_pos_;
        if (dms > 0 && dms <= static_cast<std::int32_t>(2500.0f / v->send_rate) &&
            glm::length(moved) <= v->snap_distance)
            vel = moved / (static_cast<float>(dms) / 1000.0f);
    }
    v->velocity_ = vel;
    if (v->interpolation_delay > 0.0f) {
        const double now = engine_.time().realtime;
        v->owner_clock_ = v->has_remote_
                              ? v->owner_clock_ + static_cast<std::int32_t>(s.time_ms - v->remote_time_ms_) / 1000.0
                              : s.time_ms / 1000.0;
        const double offset = now - v->owner_clock_;
        // The quickest arrival is the truest offset; a later one pulls it up slowly, so a link
        // that gets slower for good is followed without a jump.
        if (!v->has_remote_ || offset < v->clock_offset_) v->clock_offset_ = offset;
        else v->clock_offset_ += (offset - v->clock_offset_) * 0.02;
        if (!v->snapshots_.empty() && v->owner_clock_ <= v->snapshots_.back().t) v->snapshots_.clear();
        v->snapshots_.push_back({v->owner_clock_, s.position, s.rotation});
        while (v->snapshots_.size() > 32 || v->snapshots_.front().t < v->owner_clock_ - 2.0) v->snapshots_.pop_front();
    }
    v->remote_time_ms_ = s.time_ms;
    v->received_at_ = engine_.time().realtime;
    v->seq_in_ = s.seq;
    v->has_remote_ = true;
    v->remote_pos_ = s.position;
    v->remote_rot_ = s.rotation;
    ++stats_.syncs_applied;
}

// ---------------------------------------------------------------- the view

bool NetworkView::is_mine() const { return !networked() || owner_ == net_->local_player(); }

bool NetworkView::rpc(std::string_view name, Target target, Args args) {
    Network& n = net_ ? *net_ : network(engine());
    return n.rpc(object(), name, target, std::move(args));
}

void NetworkView::interpolate() {
    const double at = engine().time().realtime - clock_offset_ - interpolation_delay;
    Object& o = object();
    const Snapshot* before = nullptr;
    const Snapshot* after = nullptr;
    for (const Snapshot& s : snapshots_) {
        if (s.t <= at) before = &s;
        else {
            after = &s;
            break;
        }
    }
    Vec3 p;
    Quat r;
    if (!before) {  // not that far back yet: the oldest known
        p = snapshots_.front().position;
        r = snapshots_.front().rotation;
    } else if (after) {
        const float f = static_cast<float>((at - before->t) / (after->t - before->t));
        if (glm::length(after->position - before->position) > snap_distance) {
            p = before->position;  // a respawn: no flight across the map in between
            r = before->rotation;
        } else {
            p = lerp(before->position, after->position, f);
            r = slerp(before->rotation, after->rotation, f);
        }
    } else {  // past the newest: carry on briefly, then hold
        const double ahead = extrapolate ? std::min<double>(at - before->t, max_extrapolation) : 0.0;
        p = before->position + velocity_ * static_cast<float>(ahead);
        r = before->rotation;
    }
    o.set_position(p);
    o.set_rotation(r);
}

void NetworkView::update() {
    if (!networked() || is_mine() || !sync_transform || !has_remote_) return;
    if (interpolation_delay > 0.0f && !snapshots_.empty()) {
        interpolate();
        return;
    }
    // Network time is real time: the copies follow at the pace the owner's clock keeps.
    const float dt = engine().time().unscaled_dt;
    const double since = engine().time().realtime - received_at_;
    const bool running = extrapolate && since < max_extrapolation;
    Vec3 target = remote_pos_;
    if (extrapolate) target += velocity_ * static_cast<float>(std::min<double>(since, max_extrapolation));
    Object& o = object();
    Vec3 p = o.position();
    Quat r = o.rotation();
    if (p == target && r == remote_rot_) return;
    if (glm::length(target - p) > snap_distance) {
        o.set_position(target);
        o.set_rotation(remote_rot_);
        return;
    }
    // Moving with the owner and easing out the remaining error: a copy at a steady speed keeps
    // up instead of trailing by speed / smoothing.
    if (running) p += velocity_ * dt;
    float t = clamp(smoothing * dt, 0.0f, 1.0f);
    o.set_position(lerp(p, target, t));
    o.set_rotation(slerp(r, remote_rot_, t));
}

void NetworkView::late_update() {
    if (!networked() || !attached_ || !sync_transform || !is_mine() || !net_->has_peers()) return;
    const double now = engine().time().realtime;
    if (send_rate <= 0.0f) return;
    // On ticks of the clock shared by every object (the frame at or after each), so the poses
    // of one device leave in the same frames and so in the same datagrams.
    const double tick = std::floor(now * double(send_rate) + 1e-6);
    if (tick <= last_tick_) return;
    Object& o = object();
    Vec3 p = o.position();
    Quat r = o.rotation();
    bool moved = p != sent_pos_ || r != sent_rot_;
    // Once it stops, one more update says so (the copies stop running on); then only keepalives.
    if (!moved && rest_sent_ && now - last_send_ < keepalive) return;
    rest_sent_ = !moved;
    last_send_ = now;
    last_tick_ = tick;
    sent_pos_ = p;
    sent_rot_ = r;
    net_->send_sync(*this);
}

void NetworkView::on_destroy() {
    if (!net_) return;
    if (attached_ && !destroy_sent_ && is_mine() && net_->in_room()) {
        destroy_sent_ = true;
        Transport* t = net_->link();
        if (t && !t->solitary()) net_->send(Destroy{net_->local_player(), id_});
    }
    net_->forget(*this);
}

}  // namespace sk::net
