/*
 * Each frame the plane steers for the refill sphere if it must, moves, fires, hunts, tests for a
 * crash and only then avoids terrain. These steps share one turn rate, uspor, so two of them
 * steering in the same frame build it up twice. The stored progress is read once, at start, and
 * stays fixed for the plane's life.
 */
#include "combat/avnep.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "combat/drop.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/net/network.h"
#include "platform/store/store.h"

namespace sk::combat {

void avnep::awake() {
    on(std::string(vocab::message::destroy), [this] {
        // Two rockets can report in the same frame; the plane leaves one skull.
        if (object().destroyed()) return;
        engine().destroy(&object());
        drop(engine(), lobanja, object().position());
    });
}

void avnep::start() {
    Store& s = store();
    skul = vocab::stored_int(s, vocab::key::skul);
    // Plane index 2, for example, gives 150 + 3 x 2 = 156 units/s.
    brz = 150.0f + 3.0f * float(vocab::stored_index(s, vocab::key::avionb, vocab::key::kPlaneCount));
    if (!avioniprom.empty()) {
        const int shown = random().range(int(avioniprom.size()));
        for (std::size_t i = 0; i < avioniprom.size(); ++i)
            if (Object* m = avioniprom[i].get()) m->set_active(int(i) == shown);
    }
    const int r = vocab::stored_int(s, vocab::key::rank);
    // Whole tens of the uncapped rank count here: rank 25 adds 2. The cone and the hunting
    // intervals use the rank capped at 10.
    look += float(r / 10);
    rank = std::min(r, 10);
    poraz = -vocab::stored_int(s, vocab::key::rank10);
    dopuna = engine().find_first(vocab::tag::dopuna);
    // With the default ran of 8, the first hunt begins about 3 s after start.
    tim = now() - 5.0f;
    vreme -= float(rank);
    const float bound = 5.0f * float(poraz) - 0.8f * float(rank);
    // The bound may be negative, hence the ordering of the limits. A handicap of 2 at rank 5 gives
    // 10 - 4 = 6, a roll between 0 and 6.
    olaksanje = random().range(std::min(0.0f, bound), std::max(0.0f, bound));
    if (olaksanje > 15.0f) olaksanje = float(random().range(15));
}

void avnep::steer_towards(Vec3 point, int times) {
    Object& o = object();
    uspor = lerp(uspor, look, 2.0f * dt());
    const Quat goal = look_rotation(point - o.position());
    // Each pass starts from the rotation the last one left: at uspor x dt = 0.02, two passes close
    // 3.96% of the angle.
    for (int i = 0; i < times; ++i) o.set_rotation(slerp(o.rotation(), goal, uspor * dt()));
}

void avnep::hold_pitch() {
    Object& o = object();
    const Vec3 e = o.euler_angles();
    // Angles above 180 are read as negative, so 340 becomes -20 and is held at -10 instead of
    // jumping to +10.
    const float pitch = e.x > 180.0f ? e.x - 360.0f : e.x;
    const float held = clamp(pitch, -kPitchLimit, kPitchLimit);
    if (held != pitch) o.set_euler_angles({held, e.y, e.z});
}

void avnep::update() {
    Object& o = object();
    const float d = dt();

    if (rank <= 1) hold_pitch();
    uspor = lerp(uspor, 0.0f, 0.3f * d);

    // Back to the sphere when too high or out of rockets; without rockets it turns twice as hard.
    if (Object* sphere = dopuna.get()) {
        if (o.position().y > sphere->position().y + kCeiling || a < 1)
            steer_towards(sphere->position(), a < 1 ? 2 : 1);
        if (glm::length(sphere->position() - o.position()) < kReloadReach) a = kRack;
    }

    // While no plane carries "Player" (its decoy runs, or it was shot down) the enemy goes on
    // flying, weaving, reloading and avoiding terrain; it only neither fires nor hunts.
    Object* player = engine().find_first(vocab::tag::player);

    o.translate({0.0f, 0.0f, brz * d}, Space::Self);
    o.rotate({0.0f, 10.0f * d, 25.0f * d}, Space::Self);

    if (player) fire(*player);

    // At rank 10 vreme is down from 5 to -5, so ran is never above zero and the interval restarts
    // each frame: the hunt doesn't pause.
    if (now() > tim + ran) {
        tim = now();
        ran = random().range(vreme, vreme + 5.0f);
    }
    if (player && now() < tim + kHuntTime && a >= 1) steer_towards(player->position());

    // The plane is already destroyed here, so nothing more may steer it.
    if (crash()) return;
    avoid_terrain(player);
}

void avnep::fire(Object& player) {
    Object& o = object();
    const float theta = angle_between(player.position() - o.position(), o.forward());
    if (!(theta < cone(rank) && a >= 1 && now() > tim3 + kShotInterval)) return;
    // A held shot still uses up a rocket and the interval.
    --a;
    // Counted before the spawn, so with two in flight a third still goes out.
    brraketa = int(engine().count_tag(vocab::tag::grana));
    tim3 = now();
    if (skul >= 1 && olaksanje < kHoldFireBelow && brraketa <= kMaxRocketsInFlight)
        net::network(engine()).spawn(raketa, o.position(), o.rotation());
}

bool avnep::crash() {
    Object& o = object();
    const auto hit = raycast(engine(), o.position(), o.forward(), kCrashRay, kDefaultRaycastMask);
    if (!hit) return false;
    engine().destroy(&o);
    net::network(engine()).spawn(eks, hit->point, o.rotation());
    return true;
}

void avnep::avoid_terrain(Object* player) {
    Object& o = object();
    const float d = dt();
    if (raycast(engine(), o.position(), o.forward(), kTerrainRay, kDefaultRaycastMask)) {
        // Renewed while terrain is ahead, so the turn lasts 2.2 s past the last sighting. c keeps
        // the initial tim2 of 0 from counting as one.
        tim2 = now();
        c = 2;
    }
    if (now() < tim2 + kAvoidTime && c >= 1) {
        o.rotate({0.0f, 70.0f * d, 60.0f * d}, Space::Self);
        if (player) steer_towards(player->position());
    } else {
        c = 0;
    }
}

}  // namespace sk::combat
