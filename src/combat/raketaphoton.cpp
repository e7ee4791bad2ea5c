#include "combat/raketaphoton.h"

#include <glm/geometric.hpp>

#include "match/avionokret.h"
#include "match/ownership.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

namespace {

float flight_speed(const Object* plane) {
    if (!plane) return 0.0f;
    const auto* fly = plane->get<match::avionokret>();
    return fly ? fly->brz : 0.0f;
}

}  // namespace

raketaphoton::raketaphoton() : nepri(vocab::tag::pray) {}

float raketaphoton::turn_rate(float theta, float d) {
    float l = 50.0f / theta - d / 400.0f;
    if (l > kFastest)
        l = kFastest;
    else if (l < kSlowest)
        l = kSlowest;
    return l;
}

void raketaphoton::awake() {
    photonView = object().get<net::NetworkView>();
    on(std::string(vocab::call::destroy), [this] {
        gone_ = true;
        engine().destroy(&object());
    });
    on(std::string(vocab::call::unis), [this] {
        explode_here();
        gone_ = true;
        engine().destroy(&object());
    });
}

void raketaphoton::explode_here() {
    // The owner's spawn reaches every device; were every copy to spawn one, each device would
    // show one explosion per player in the room.
    if (!match::is_owned(object()) || eks.empty()) return;
    Engine& e = engine();
    net::Network& n = net::network(e);
    if (n.in_room())
        n.spawn(eks, object().position(), object().rotation());
    else if (e.has_template(eks))
        e.instantiate(eks, object().position(), object().rotation());
}

// A call to every copy of `on`. An object that was not spawned through the networking package
// has no other copies: its own handlers run, as the sender's copy always does.
void raketaphoton::call(Object& on, std::string_view name) {
    auto* v = on.get<net::NetworkView>();
    if (v && v->networked() && net::network(engine()).rpc(on, name, net::Target::All)) return;
    for (const auto& comp : on.components()) comp->invoke(name);
}

void raketaphoton::start() {
    if (!match::is_owned(object())) return;
    Engine& e = engine();
    Object& self = object();

    // 1. Score probe.
    if (!rakscor.empty() && e.has_template(rakscor)) e.instantiate(rakscor, self.position(), self.rotation());

    // 2. Launch speed from the local player's plane; while its decoy hides it, from the shooter.
    avs = e.find_first(vocab::tag::player);
    if (!avs) avs = strelac;
    brz = flight_speed(avs.get()) + brz1;

    // 3.
    tim = now();

    // 4. Tags by side: the player's rockets and their smoke in single player are "beba".
    solo = store().get_int(vocab::key::solo);
    if (solo == 1 && dd == 0) {
        self.set_tag(vocab::tag::beba);
        if (Object* smoke = dim.get()) smoke->set_tag(vocab::tag::beba);
    } else {
        self.set_tag(vocab::tag::grana);
    }

    // 5, 6. The count was already lowered by the shot that fired this rocket.
    plus = vocab::stored_int(store(), vocab::key::raketaplus);
    choose_target();

    // 7.
    tims = now();

    // 8. In the tutorial every rocket faces its target exactly; the turn rate stays as chosen.
    if (store().get_int(vocab::key::tutorial) == 0) plus = 1;
}

void raketaphoton::choose_target() {
    const Vec3 pos = object().position();
    const Vec3 fwd = object().forward();
    // The last qualifying object in search order wins.
    for (Object* o : engine().find_all(nepri)) {
        const Vec3 to = o->position() - pos;
        const float theta = angle_between(to, fwd);
        if (theta >= kChoiceCone) continue;
        nep = o;
        look = turn_rate(theta, glm::length(to));
        if (dd == 0 && plus >= 1) look = kSmart;
    }
}

void raketaphoton::update() {
    if (!match::is_owned(object()) || gone_) return;
    Engine& e = engine();
    Object& self = object();
    const float t = now();
    const float step = dt();

    // 1. Lifetime; the rest of the frame still runs.
    if (t > tim + kLifetime) call(self, vocab::call::destroy);

    // 2. Speed and flight.
    brz += (t < tims + kBoostPhase ? brzpoc : kCruiseAcceleration) * step;
    self.translate({0.0f, 0.0f, brz * step}, Space::Self);

    // 3, 4. Guidance and the proximity hit, while anything carries the target tag and the
    // chosen target is still there.
    Object* target = nep.get();
    if (target && !target->destroyed() && e.count_tag(nepri) > 0) {
        const Vec3 to = target->position() - self.position();
        if (angle_between(to, self.forward()) < ang)
            self.set_rotation(slerp(self.rotation(), look_rotation(to, kUp), look * step));
        if (smart()) self.look_at(target->position(), kUp);
        if (glm::length(target->position() - self.position()) < kHitRange) {
            hit(*target);
            return;  // this rocket is gone: no ray, no second explosion
        }
    }

    // 5. Forward ray: terrain, water or anything else in the way.
    if (auto h = raycast(e, self.position(), self.forward(), kRayLength, mask)) {
        const Quat rot = self.rotation();
        gone_ = true;
        net::network(e).destroy(&self);
        if (!self.destroyed()) e.destroy(&self);
        if (h->object && h->object->compare_tag(vocab::tag::vodaa)) {
            if (const TemplateInfo* splash = e.find_template(voda)) e.instantiate(voda, h->point, splash->rotation);
        } else if (e.has_template(eks)) {
            e.instantiate(eks, h->point, rot);
        }
    }
}

void raketaphoton::hit(Object& target) {
    Engine& e = engine();
    // 1. A single-player target drops its skull and goes.
    if (solo == 1 && target.compare_tag(vocab::tag::pray)) target.send_message(vocab::message::destroy);
    // 2. This rocket explodes on every device.
    call(object(), vocab::call::unis);
    // 3. A plane is shot down on every device (unless its shield holds).
    if (auto* v = target.get<net::NetworkView>(); v && v->networked())
        net::network(e).rpc(target, vocab::call::destroy_spaceship, net::Target::All);
    // 4. The player's rockets count on the hit counter and for the player's plane.
    if (dd == 0) {
        if (Object* skor = e.find_first(vocab::tag::skor)) skor->send_message(vocab::message::cc2);
        if (Object* plane = avs ? avs.get() : strelac.get()) call(*plane, vocab::call::cccc);
    }
}

}  // namespace sk::combat
