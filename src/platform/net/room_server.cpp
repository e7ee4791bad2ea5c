/*
 * Decodes each client packet and either acts on it in the sender's room or answers with a counted
 * Refusal. A packet goes from receive to handle, which serves joins and leaves itself and checks
 * object messages against the room's views before to_others passes them on. Three pieces of room
 * state must agree: views says who owns a live object, buffer holds the spawns and calls replayed
 * to a newcomer, and players gives the order in which mastership passes. waiting_quick_ and the
 * optional directory mirror the rooms, so join and leave update them along with the room.
 */
#include "platform/net/room_server.h"

#include <algorithm>

namespace sk::net {

const char* to_string(Refusal r) {
    switch (r) {
        case Refusal::None: return "none";
        case Refusal::Malformed: return "malformed packet";
        case Refusal::Oversized: return "oversized packet";
        case Refusal::UnknownKind: return "unknown message kind";
        case Refusal::RateLimited: return "over the rate limit";
        case Refusal::NotInRoom: return "not in a room";
        case Refusal::ServerOnly: return "a message only the server sends";
        case Refusal::UnknownTemplate: return "unknown template";
        case Refusal::UnknownCall: return "unknown call";
        case Refusal::ForeignIdentity: return "spawn under a foreign or taken identity";
        case Refusal::ForeignObject: return "update of a foreign object";
        case Refusal::NoSuchObject: return "no such object";
        case Refusal::BufferFull: return "room buffer full";
    }
    // Reached for a value outside the enum, which the switch lets through.
    return "?";
}

// Numbers start at 1 and count up, so a departed client's number is not handed to the next one.
// The new client is in no room, with player 0.
RoomServer::ClientId RoomServer::add_client(SendFn send) {
    ClientId id = next_client_++;
    clients_[id] = Client{std::move(send), {}, 0};
    return id;
}

void RoomServer::remove_client(ClientId c) {
    auto it = clients_.find(c);
    if (it == clients_.end()) return;
    // Leaving needs the client's room and player number, so it comes before the erase. An id
    // already removed returns above, which makes a second call harmless.
    leave(c, it->second);
    clients_.erase(it);
}

std::size_t RoomServer::buffered(const std::string& room) const {
    auto it = rooms_.find(room);
    return it == rooms_.end() ? 0 : it->second.buffer.size();
}

// The three kinds found before a message is understood count as rejected packets; every other
// kind, the relay's rate limit included, counts as a refused message. None is skipped, so callers
// may pass any result.
void RoomServer::count_refusal(Refusal r) {
    if (r == Refusal::None) return;
    ++stats_.by_reason[static_cast<std::size_t>(r)];
    if (r == Refusal::Malformed || r == Refusal::Oversized || r == Refusal::UnknownKind) ++stats_.rejected_packets;
    else ++stats_.refused_messages;
}

Refusal RoomServer::refuse(Refusal r) {
    count_refusal(r);
    return r;
}

Refusal RoomServer::receive(ClientId from, std::span<const std::uint8_t> packet) {
    auto it = clients_.find(from);
    // An unknown client is ignored without being counted, so None does not prove that the packet
    // was acted on.
    if (it == clients_.end()) return Refusal::None;
    Message m;
    switch (decode(packet, m)) {
        case DecodeError::None: break;
        case DecodeError::TooLarge: return refuse(Refusal::Oversized);
        case DecodeError::UnknownKind: return refuse(Refusal::UnknownKind);
        default: return refuse(Refusal::Malformed);
    }
    return handle(from, it->second, m);
}

void RoomServer::to(ClientId c, const Message& m) {
    auto it = clients_.find(c);
    if (it == clients_.end()) return;
    std::vector<std::uint8_t> packet;
    // A message that does not encode is dropped silently: the client gets nothing and no counter
    // moves.
    if (!encode(m, packet)) return;
    it->second.send(packet, reliable(m));
}

// Encodes once and hands the same bytes to each recipient. relayed grows per recipient, not per
// message: one pose in a room of four adds 3.
void RoomServer::to_others(Room& r, PlayerId except, const Message& m) {
    std::vector<std::uint8_t> packet;
    if (!encode(m, packet)) return;
    bool rel = reliable(m);
    for (auto& [player, client] : r.players) {
        if (player == except) continue;
        auto it = clients_.find(client);
        if (it == clients_.end()) continue;
        it->second.send(packet, rel);
        ++stats_.relayed;
    }
}

namespace {
// Spawn and Rpc are the two kinds the buffer ever holds, so 0 here means a message that is never
// buffered.
ViewId view_of(const Message& m) {
    if (auto* s = std::get_if<Spawn>(&m)) return s->view;
    if (auto* r = std::get_if<Rpc>(&m)) return r->view;
    return 0;
}
PlayerId sender_of(const Message& m) {
    if (auto* s = std::get_if<Spawn>(&m)) return s->sender;
    if (auto* r = std::get_if<Rpc>(&m)) return r->sender;
    return 0;
}
bool allowed(const std::set<std::string, std::less<>>& names, std::string_view n) {
    return names.empty() || names.count(n) != 0;
}
}  // namespace

// Forgets a view together with its buffered spawn and calls, so a newcomer is not replayed calls
// for an object that is gone. The order of the remaining messages is kept, and the number may be
// spawned again by its player.
void RoomServer::drop_view(Room& r, ViewId v) {
    r.views.erase(v);
    r.buffer.erase(std::remove_if(r.buffer.begin(), r.buffer.end(), [v](const Message& m) { return view_of(m) == v; }),
                   r.buffer.end());
}

Refusal RoomServer::handle(ClientId from, Client& c, Message& m) {
    if (auto* j = std::get_if<JoinRequest>(&m)) {
        // A refused join still returns None: the client hears of it through JoinFailed, and the
        // refusal counters stay as they are.
        join(from, c, *j);
        return Refusal::None;
    }
    if (std::holds_alternative<LeaveRequest>(m)) {
        leave(from, c);
        return Refusal::None;
    }
    const bool from_server_only = std::holds_alternative<Joined>(m) || std::holds_alternative<JoinFailed>(m) ||
                                  std::holds_alternative<PlayerJoined>(m) || std::holds_alternative<PlayerLeft>(m) ||
                                  std::holds_alternative<Redirect>(m);
    // What only a server says (join replies, arrivals, departures) is no client's to send.
    if (from_server_only) return refuse(Refusal::ServerOnly);
    auto rit = rooms_.find(c.room);
    if (c.room.empty() || rit == rooms_.end()) return refuse(Refusal::NotInRoom);
    Room& r = rit->second;
    const PlayerId me = c.player;

    if (auto* s = std::get_if<Spawn>(&m)) {
        if (!allowed(rules_.templates, s->templ)) return refuse(Refusal::UnknownTemplate);
        // The view must carry the sender's own number, must not be zero in its low part, and must
        // not be alive already. The mask acts as a remainder only while kViewsPerPlayer is a power
        // of two.
        if (owner_of(s->view) != me || (s->view & (kViewsPerPlayer - 1)) == 0 || r.views.count(s->view))
            return refuse(Refusal::ForeignIdentity);
        // Checked before anything changes, so a refused spawn leaves neither a view without a
        // spawn nor the reverse.
        if (r.buffer.size() >= kMaxBuffered) return refuse(Refusal::BufferFull);
        // s points into m, so stamping first puts the true sender in both the buffered copy and
        // the relayed message.
        s->sender = me;
        r.views[s->view] = me;
        r.buffer.push_back(*s);
        to_others(r, me, m);
    } else if (auto* d = std::get_if<Destroy>(&m)) {
        auto v = r.views.find(d->view);
        if (v == r.views.end()) return refuse(Refusal::NoSuchObject);
        // views decides ownership, not the number inside the view: a room object passed on to a
        // new master belongs to that master.
        if (v->second != me && r.master != me) return refuse(Refusal::ForeignObject);
        d->sender = me;
        drop_view(r, d->view);
        to_others(r, me, m);
    } else if (auto* call = std::get_if<Rpc>(&m)) {
        // Any player's call may target any object: a rocket tells the opponent's plane it is hit.
        if (!allowed(rules_.calls, call->name)) return refuse(Refusal::UnknownCall);
        if (!r.views.count(call->view)) return refuse(Refusal::NoSuchObject);
        // Other targets take no buffer space, so they still pass when the buffer is full.
        if (call->target == Target::AllBuffered && r.buffer.size() >= kMaxBuffered) return refuse(Refusal::BufferFull);
        call->sender = me;
        if (call->target == Target::AllBuffered) r.buffer.push_back(*call);
        to_others(r, me, m);
    } else if (auto* sync = std::get_if<Sync>(&m)) {
        auto v = r.views.find(sync->view);
        if (v == r.views.end()) return refuse(Refusal::NoSuchObject);
        if (v->second != me) return refuse(Refusal::ForeignObject);
        sync->sender = me;
        // A late joiner then finds the object where it is now, not where it was spawned.
        for (Message& b : r.buffer)
            if (auto* sp = std::get_if<Spawn>(&b); sp && sp->view == sync->view) {
                // The buffered spawn is changed in place, keeping its position ahead of the calls
                // on it. A live view cannot be spawned twice, so the first match is the sole one.
                sp->position = sync->position;
                sp->rotation = sync->rotation;
                break;
            }
        to_others(r, me, m);
    }
    return Refusal::None;
}

// The smaller nonzero limit wins: a creator asking for 8 under a capacity of 2 gets 2, asking for
// 0 also gets 2, and with both 0 there is no cap here. Player numbers are not reused, so a room
// that has used them up to kMaxPlayerId takes nobody more, even with seats free.
bool RoomServer::has_seat(const Room& r) const {
    std::size_t cap = r.max_players;
    if (rules_.room_capacity != 0 && (cap == 0 || cap > rules_.room_capacity)) cap = rules_.room_capacity;
    if (cap != 0 && r.players.size() >= cap) return false;
    return r.players.size() < kMaxPlayersListed && r.next_player <= kMaxPlayerId;
}

bool RoomServer::has_seat(const std::string& room) const {
    auto it = rooms_.find(room);
    return it != rooms_.end() && has_seat(it->second);
}

// Works the state out afresh from the room, so it must run after a change to the players or to
// quick. The directory is told only when the answer differs from before.
void RoomServer::update_waiting(const Room& r) {
    const bool waiting = r.quick && has_seat(r) && !r.players.empty();
    const bool was = waiting_quick_.count(r.name) != 0;
    if (waiting) waiting_quick_.insert(r.name);
    else waiting_quick_.erase(r.name);
    if (directory_ && waiting != was) directory_->set_waiting(r.name, waiting);
}

void RoomServer::join(ClientId from, Client& c, const JoinRequest& j) {
    auto refuse_join = [&](JoinRefusal why) { to(from, JoinFailed{j.room, why}); };
    auto redirect = [&](const std::string& relay) {
        ++stats_.redirects;
        to(from, Redirect{j.room, relay});
    };
    if (!c.room.empty()) return refuse_join(JoinRefusal::AlreadyInRoom);
    // Checked before the name is used as a room key or passed to the directory.
    if (!valid_name(j.room)) return refuse_join(JoinRefusal::BadName);
    auto it = rooms_.end();
    // In a quick match, j.room is merely the name to open if no room waits; a waiting room is
    // taken whatever its name, the first in set order.
    if (j.mode == JoinMode::QuickMatch) {
        // The longest-waiting room first would need a queue; any waiting one serves. None
        // here: one waiting on another relay, before opening one here.
        if (!waiting_quick_.empty()) it = rooms_.find(*waiting_quick_.begin());
        else if (rooms_.count(j.room)) return refuse_join(JoinRefusal::Exists);
        else if (directory_)
            if (std::string there = directory_->waiting_quick(); !there.empty()) return redirect(there);
    } else {
        it = rooms_.find(j.room);
        if (it == rooms_.end() && directory_ && j.mode != JoinMode::Create)
            if (std::string there = directory_->locate(j.room); !there.empty()) return redirect(there);
    }
    if (it == rooms_.end()) {
        if (j.mode == JoinMode::Join) return refuse_join(JoinRefusal::NotFound);
        // The name is ours alone, or another relay's room by it would be hidden.
        if (directory_ && !directory_->claim(j.room)) return refuse_join(JoinRefusal::Exists);
        // No refusal follows the claim, so a claimed name gets its room, and leave releases it
        // once the last player goes.
        Room fresh;
        fresh.name = j.room;
        fresh.max_players = j.max_players;
        fresh.quick = j.mode == JoinMode::QuickMatch;
        it = rooms_.emplace(j.room, std::move(fresh)).first;
    } else {
        if (j.mode == JoinMode::Create) return refuse_join(JoinRefusal::Exists);
        if (!has_seat(it->second)) return refuse_join(JoinRefusal::Full);
    }
    Room& r = it->second;
    // Numbers only go up: if 1 and 2 join and 2 leaves, the next is 3. A newcomer's views
    // therefore cannot clash with objects kept from someone who left.
    PlayerId p = r.next_player++;
    if (r.master == 0) r.master = p;
    r.players.emplace_back(p, from);
    c.room = r.name;
    c.player = p;
    // Needs the new player in the list. With two seats, the first quick-match player makes the
    // room wait and the second takes it off the list.
    update_waiting(r);

    // The reply goes first, so the newcomer knows its number and the master before the replay,
    // which follows in the order sent. The list includes the newcomer itself.
    Joined reply{r.name, p, r.master, {}};
    for (auto& pc : r.players) reply.players.push_back(pc.first);
    to(from, reply);
    for (const Message& m : r.buffer) to(from, m);
    to_others(r, p, PlayerJoined{p});
}

// Serves both a leave request and a lost link. The client's fields are cleared early, so the
// player number is copied first.
void RoomServer::leave(ClientId, Client& c) {
    if (c.room.empty()) return;
    auto it = rooms_.find(c.room);
    const PlayerId p = c.player;
    c.room.clear();
    c.player = 0;
    if (it == rooms_.end()) return;
    Room& r = it->second;
    r.players.erase(std::remove_if(r.players.begin(), r.players.end(), [p](const auto& pc) { return pc.first == p; }),
                    r.players.end());
    if (r.players.empty()) {
        if (directory_) {
            if (waiting_quick_.count(r.name)) directory_->set_waiting(r.name, false);
            directory_->release(r.name);
        }
        // r lives inside the map entry, so everything that needs r.name comes before the erase.
        waiting_quick_.erase(r.name);
        rooms_.erase(it);
        return;
    }
    // The leaver is already out of the list, so the front is the longest-present player left. This
    // must precede the loop below, which gives kept objects to r.master.
    if (r.master == p) r.master = r.players.front().first;
    // The leaver's objects go with it, and so does what it asked to be replayed; the room's own
    // objects (the map) pass to the master client with their spawns.
    std::set<ViewId> kept;
    // Ownership is read from views, not from the spawn's sender, so the map is handed on
    // repeatedly: spawned by 1, it goes to 2 when 1 leaves and to 3 when 2 leaves.
    for (const Message& m : r.buffer)
        if (auto* s = std::get_if<Spawn>(&m); s && r.views.count(s->view) && r.views[s->view] == p &&
                                              rules_.room_objects.count(s->templ))
            kept.insert(s->view);
    for (auto v = r.views.begin(); v != r.views.end();) {
        if (kept.count(v->first)) {
            v->second = r.master;
            ++v;
        } else if (v->second == p) {
            v = r.views.erase(v);
        } else {
            ++v;
        }
    }
    r.buffer.erase(std::remove_if(r.buffer.begin(), r.buffer.end(),
                                  [&](const Message& m) {
                                      // A kept object retains its spawn and other players' calls,
                                      // losing just the leaver's calls.
                                      if (kept.count(view_of(m))) return sender_of(m) == p && !std::holds_alternative<Spawn>(m);
                                      // For the rest, out goes all the leaver sent, even calls on
                                      // others' objects, and all calls on the leaver's own
                                      // objects. If 1 leaves, 2's buffered call on 1's plane goes
                                      // too.
                                      return sender_of(m) == p || owner_of(view_of(m)) == p;
                                  }),
                   r.buffer.end());
    // A match left half-way is no room for a stranger's quick match.
    if (r.quick) {
        // With quick cleared, update_waiting withdraws the room here and in the directory although
        // a seat is free; it can still be joined by name.
        r.quick = false;
        update_waiting(r);
    }
    to_others(r, p, PlayerLeft{p, r.master});
}

}  // namespace sk::net
