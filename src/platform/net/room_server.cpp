#include "platform/net/room_server.h"

#include <algorithm>

namespace sk::net {

RoomServer::ClientId RoomServer::add_client(SendFn send) {
    ClientId id = next_client_++;
    clients_[id] = Client{std::move(send), {}, 0};
    return id;
}

void RoomServer::remove_client(ClientId c) {
    auto it = clients_.find(c);
    if (it == clients_.end()) return;
    leave(c, it->second);
    clients_.erase(it);
}

std::size_t RoomServer::buffered(const std::string& room) const {
    auto it = rooms_.find(room);
    return it == rooms_.end() ? 0 : it->second.buffer.size();
}

void RoomServer::receive(ClientId from, std::span<const std::uint8_t> packet) {
    auto it = clients_.find(from);
    if (it == clients_.end()) return;
    Message m;
    if (decode(packet, m) != DecodeError::None) {
        ++stats_.rejected_packets;
        return;
    }
    handle(from, it->second, m);
}

void RoomServer::to(ClientId c, const Message& m) {
    auto it = clients_.find(c);
    if (it == clients_.end()) return;
    std::vector<std::uint8_t> packet;
    if (!encode(m, packet)) return;
    it->second.send(packet, reliable(m));
}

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
}  // namespace

void RoomServer::drop_view(Room& r, ViewId v) {
    r.views.erase(v);
    r.buffer.erase(std::remove_if(r.buffer.begin(), r.buffer.end(), [v](const Message& m) { return view_of(m) == v; }),
                   r.buffer.end());
}

void RoomServer::handle(ClientId from, Client& c, Message& m) {
    if (auto* j = std::get_if<JoinRequest>(&m)) {
        join(from, c, *j);
        return;
    }
    if (std::holds_alternative<LeaveRequest>(m)) {
        leave(from, c);
        return;
    }
    auto rit = rooms_.find(c.room);
    if (c.room.empty() || rit == rooms_.end()) {
        ++stats_.refused_messages;
        return;
    }
    Room& r = rit->second;
    const PlayerId me = c.player;

    if (auto* s = std::get_if<Spawn>(&m)) {
        if (owner_of(s->view) != me || (s->view & (kViewsPerPlayer - 1)) == 0 || r.views.count(s->view) ||
            r.buffer.size() >= kMaxBuffered) {
            ++stats_.refused_messages;
            return;
        }
        s->sender = me;
        r.views[s->view] = me;
        r.buffer.push_back(*s);
        to_others(r, me, m);
    } else if (auto* d = std::get_if<Destroy>(&m)) {
        auto v = r.views.find(d->view);
        if (v == r.views.end() || (v->second != me && r.master != me)) {
            ++stats_.refused_messages;
            return;
        }
        d->sender = me;
        drop_view(r, d->view);
        to_others(r, me, m);
    } else if (auto* call = std::get_if<Rpc>(&m)) {
        if (!r.views.count(call->view) || (call->target == Target::AllBuffered && r.buffer.size() >= kMaxBuffered)) {
            ++stats_.refused_messages;
            return;
        }
        call->sender = me;
        if (call->target == Target::AllBuffered) r.buffer.push_back(*call);
        to_others(r, me, m);
    } else if (auto* sync = std::get_if<Sync>(&m)) {
        auto v = r.views.find(sync->view);
        if (v == r.views.end() || v->second != me) {
            ++stats_.refused_messages;
            return;
        }
        sync->sender = me;
        // A late joiner then finds the object where it is now, not where it was spawned.
        for (Message& b : r.buffer)
            if (auto* sp = std::get_if<Spawn>(&b); sp && sp->view == sync->view) {
                sp->position = sync->position;
                sp->rotation = sync->rotation;
                break;
            }
        to_others(r, me, m);
    } else {
        // What only a server says (join replies, arrivals, departures) is no client's to send.
        ++stats_.refused_messages;
    }
}

void RoomServer::join(ClientId from, Client& c, const JoinRequest& j) {
    auto refuse = [&](JoinRefusal why) { to(from, JoinFailed{j.room, why}); };
    if (!c.room.empty()) return refuse(JoinRefusal::AlreadyInRoom);
    if (!valid_name(j.room)) return refuse(JoinRefusal::BadName);
    auto it = rooms_.find(j.room);
    if (it == rooms_.end()) {
        if (j.mode == JoinMode::Join) return refuse(JoinRefusal::NotFound);
        Room fresh;
        fresh.name = j.room;
        fresh.max_players = j.max_players;
        it = rooms_.emplace(j.room, std::move(fresh)).first;
    } else {
        if (j.mode == JoinMode::Create) return refuse(JoinRefusal::Exists);
        const Room& r = it->second;
        if (r.max_players != 0 && r.players.size() >= r.max_players) return refuse(JoinRefusal::Full);
        if (r.players.size() >= kMaxPlayersListed || r.next_player > kMaxPlayerId) return refuse(JoinRefusal::Full);
    }
    Room& r = it->second;
    PlayerId p = r.next_player++;
    if (r.master == 0) r.master = p;
    r.players.emplace_back(p, from);
    c.room = r.name;
    c.player = p;

    Joined reply{r.name, p, r.master, {}};
    for (auto& pc : r.players) reply.players.push_back(pc.first);
    to(from, reply);
    for (const Message& m : r.buffer) to(from, m);
    to_others(r, p, PlayerJoined{p});
}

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
    // The leaver's objects go with it, and so does what it asked to be replayed.
    for (auto v = r.views.begin(); v != r.views.end();) {
        if (v->second == p) v = r.views.erase(v);
        else ++v;
    }
    r.buffer.erase(std::remove_if(r.buffer.begin(), r.buffer.end(),
                                  [&](const Message& m) {
                                      return sender_of(m) == p || owner_of(view_of(m)) == p;
                                  }),
                   r.buffer.end());
    if (r.players.empty()) {
        rooms_.erase(it);
        return;
    }
    if (r.master == p) r.master = r.players.front().first;
    to_others(r, p, PlayerLeft{p, r.master});
}

}  // namespace sk::net
