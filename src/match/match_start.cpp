/*
 * Sets up a match and keeps it supplied. The stored settings are read first, and a solo match
 * opens an offline room, so the same network spawn path serves solo and networked play. The
 * per-frame updates wait for the room, then spawn the map and the plane once each and, in a solo
 * match, top up the prey. Flags and time stamps keep one-time steps from repeating and time the
 * delayed ones.
 */
#include "match/match_start.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::match {

namespace {

// A stored index outside the array it picks from (a damaged store file, a plane the build
// no longer has) falls back to the first entry instead of reading past the end.
template <class T>
const T* pick(const std::vector<T>& v, int i) {
    if (v.empty()) return nullptr;
    return &v[(i >= 0 && std::size_t(i) < v.size()) ? std::size_t(i) : 0];
}

}  // namespace

void pocins::awake() {
    dd = store().get_int(vocab::key::solo);
    if (dd == 1 && !magla.empty()) {
        // One draw picks both, so fog and sky stay a pair; with fewer skies than fogs the scene's
        // own sky can remain.
        const int k = random().range(int(magla.size()));
        RenderSettings& rs = engine().render_settings();
        if (std::size_t(k) < skybox.size()) rs.skybox = skybox[std::size_t(k)];
        rs.fog_color = magla[std::size_t(k)];
    }
}

void pocins::start() {
    Store& s = store();
    if (s.get_int(vocab::key::music) == 1 && muzika) muzika->set_enabled(false);
    rank = std::min(vocab::stored_int(s, vocab::key::rank), kRankCap);
    // Without a measured scale the screen keeps its size. The ranges keep the products small.
    const int scale = vocab::stored_int(s, vocab::key::rezolucija);
    // The scale counts tenths and is multiplied in first: 5 with a width of 1920 gives 9600 / 10 =
    // 960.
    engine().screen().set_resolution(scale * vocab::stored_int(s, vocab::key::rezx) / 10,
                                     scale * vocab::stored_int(s, vocab::key::rezy) / 10, true);
    engine().screen().sleep_timeout = -1;
    engine().screen().quality_level = 2;
    tim1 = now();
    or_ = s.get_int(vocab::key::mapep);
    b = s.get_int(vocab::key::avionb);
    dd = s.get_int(vocab::key::solo);
    if (dd == 1) {
        net::Network& n = net::network(engine());
        n.set_offline_mode(true);
        n.create_room(vocab::kOfflineRoom);
    }
}

void pocins::update() {
    net::Network& n = net::network(engine());
    // target ends a decided match by disconnecting; the change of scene follows from that here.
    if (!n.connected()) engine().load_scene(vocab::scene::ranks);
    if (!n.in_room()) return;

    // c is set only on the device that spawns the map, so after ten seconds the window keeps a
    // player who becomes master from adding a second one.
    if (now() < tim1 + kMapWindow && c == 0 && (n.is_master_client() || dd == 1)) {
        if (const std::string* map = pick(zemlje, or_)) {
            const TemplateInfo* t = engine().find_template(*map);
            n.spawn(*map, t ? t->position : Vec3(0.0f), t ? t->rotation : Quat(1, 0, 0, 0));
        }
        c = 1;
    }

    if (a == 0 && n.connected()) {
        // Set before the attempt, so a missing plane or spawn point is not tried again every
        // frame.
        a = 1;
        const int i = random().range(int(spawn.size()));
        const std::string* plane = pick(avion, b);
        Object* point = std::size_t(i) < spawn.size() ? spawn[std::size_t(i)].get() : nullptr;
        if (plane && point) avi = n.spawn(*plane, point->position(), point->rotation());
    }

    if (dd == 1) spawn_prey();
}

void pocins::spawn_prey() {
    const int count = int(engine().count_tag(vocab::tag::pray));
    // At rank 3 a spawn is armed while at most 3 prey are left, so the population aims at 4.
    if (count <= rank && gg == 0) {
        gg = 1;
        tim = now();
        randd = random().range(rank + 4);
        randd1 = random().range(2);
    }
    if (count <= rank + 1 && now() > tim + kPreyDelay && gg == 1) {
        const int i = random().range(int(spawn.size()));
        // Two of the rank + 4 draws give a special prey: half of them at rank 0, one in eight at
        // rank 12.
        const std::string& which = randd < 2 ? (randd1 == 0 ? b2 : nocnaptica) : nep;
        Object* point = std::size_t(i) < spawn.size() ? spawn[std::size_t(i)].get() : nullptr;
        if (point) engine().instantiate(which, point->position(), point->rotation());
        gg = 0;
    }
}

void off::start() {
    net::Network& n = net::network(engine());
    n.set_offline_mode(true);
    n.create_room(vocab::kOfflineRoom);
}

void off::update() {
    net::Network& n = net::network(engine());
    if (n.in_room() && a == 0) {
        const TemplateInfo* t = engine().find_template(av);
        n.spawn(av, t ? t->position : Vec3(0.0f), t ? t->rotation : Quat(1, 0, 0, 0));
        a = 1;
    }
}

void resp::update() {
    if (!engine().find_first(vocab::tag::player) && a == 0) {
        a = 1;
        tim = now();
    }
    if (now() > tim + 3.0f && a == 1) {
        const TemplateInfo* t = engine().find_template(avion);
        if (Object* o = engine().instantiate(avion, t ? t->position : Vec3(0.0f), t ? t->rotation : Quat(1, 0, 0, 0)))
            o->set_name(std::string(vocab::object_name::respawned_plane));
        // Cleared even when nothing was created, so a failed attempt is repeated after another
        // three seconds.
        a = 0;
    }
}

void disconect::awake() {
    on(std::string(vocab::message::strel), [this] {
        if (Object* s = strela.get()) s->set_active(true);
    });
}

void disconect::update() {
    Object* p = engine().find_first(vocab::tag::player);
    Object* s = strela.get();
    if (!p || !s) return;  // no plane in the air: the arrow keeps its heading
    if (glm::distance(p->position(), object().position()) < dis) s->set_active(false);
    s->look_at(p->position());
    // look_at also tilts the arrow up or down; keeping only the local heading lays it flat again.
    s->set_local_euler_angles({0.0f, s->local_euler_angles().y, 0.0f});
}

}  // namespace sk::match
