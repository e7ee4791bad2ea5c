#include "combat/ispalaphoton.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "combat/raketaphoton.h"
#include "localisation/prevod.h"
#include "match/ownership.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

namespace {

const Vec4 kSmartRack{0.0f, 0.0f, 0.0f, 1.0f};
const Vec4 kPlainRack{0.8f, 0.8f, 0.8f, 1.0f};
const std::string kColor = "_Color";

MeshRenderer* slot_renderer(Object* slot) { return slot ? slot->get_in_children<MeshRenderer>() : nullptr; }

}  // namespace

void ispalaphoton::awake() {
    photonView = object().get<net::NetworkView>();
    on(std::string(vocab::message::dopunaa), [this] {
        if (match::is_owned(object())) reload(false);
    });
}

void ispalaphoton::start() {
    if (!match::is_owned(object())) return;
    Engine& e = engine();
    if (Object* cat = e.find_first(vocab::tag::prevod))
        if (auto* texts = cat->get<localisation::prevod>()) dopunastring = texts->dopuna;
    dopunax = vocab::stored_int(store(), vocab::key::dopunax);
    raketaplus = vocab::stored_int(store(), vocab::key::raketaplus);
    // Before the tutorial is done the plane carries one rocket, fired from the last slot.
    if (store().get_int(vocab::key::tutorial) == 0) a = std::max(0, static_cast<int>(polozaj.size()) - 1);
    own_materials();
}

void ispalaphoton::own_materials() {
    // The rack's colour is this plane's own: slot models may share a material with other planes
    // (the opponent's copy among them), so each slot gets its own copy before it is tinted.
    for (const ObjectRef& s : polozaj)
        if (MeshRenderer* r = slot_renderer(s.get()); r && r->material)
            r->material = std::make_shared<Material>(*r->material);
}

void ispalaphoton::late_update() {
    if (!match::is_owned(object())) return;
    Engine& e = engine();
    const float t = now();

    // 1. Banner timeout.
    if (t > tim1 + kBannerTime && cc == 1) cc = 0;

    // 2. Every other player's plane is prey for this one.
    for (Object* p : e.find_all(vocab::tag::player))
        if (p != &object()) p->set_tag(vocab::tag::pray);

    // 3. Rack colour: black while smart rockets are owned, light grey otherwise.
    colour_rack();

    // 4. (The editor's secondary-button shortcut has no place outside the editor.)

    // 5. Lock-on scan.
    scan();

    // 6. Refill sphere: inside its reach the rack is full again every frame.
    Object* sphere = e.find_first(vocab::tag::dopuna);
    if (sphere && glm::length(sphere->position() - object().position()) < kRefillReach) reload(true);

    // 7. Empty rack: the sphere shows its guide arrow.
    if (left() < 1 && sphere) sphere->send_message(vocab::message::strel);

    // 8. First finger (or the mouse) on the fire area.
    const InputState& in = input();
    const int w = screen_width(), h = screen_height();
    if (left() > 0 && in.pointer_down && in_fire_area(in.pointer.x, in.pointer.y, w, h)) fire();

    // 9. A second finger landing on the fire area while the first is held.
    if (left() > 0 && in.touches.size() == 2 && in.touches[1].phase == TouchPhase::Began &&
        in_fire_area(in.touches[1].position.x, in.touches[1].position.y, w, h))
        fire();

    // 10. A game controller's fire button (its A or right trigger).
    if (left() > 0 && in.button_down(vbutton::kFire)) fire();
}

void ispalaphoton::colour_rack() {
    const Vec4 c = raketaplus >= 1 ? kSmartRack : kPlainRack;
    for (const ObjectRef& s : polozaj)
        if (MeshRenderer* r = slot_renderer(s.get()); r && r->material) r->material->set_color(kColor, c);
}

void ispalaphoton::scan() {
    angle2 = kNoLock;
    const Vec3 pos = object().position();
    const Vec3 fwd = object().forward();
    // The last prey inside the cone in search order, not the nearest to the nose.
    for (Object* p : engine().find_all(vocab::tag::pray)) {
        const float theta = angle_between(p->position() - pos, fwd);
        if (theta < kLockCone) angle2 = theta;
    }
}

bool ispalaphoton::in_fire_area(float x, float y, int w, int h) {
    (void)w;
    const float fh = float(h);
    const float top = fh - fh / 2.8f;  // the band's upper edge, from the bottom
    return x < fh / 4.7f && y < top && y > top - float(h / 6);
}

void ispalaphoton::fire() {
    if (left() < 1 || a < 0) return;
    Engine& e = engine();
    Object* slot = polozaj[static_cast<std::size_t>(a)].get();
    const Vec3 at = slot ? slot->position() : object().position();
    const Quat slot_rot = slot ? slot->rotation() : object().rotation();

    // 1. The flash rides with the plane.
    if (!raklaz.empty() && e.has_template(raklaz))
        if (Object* flash = e.instantiate(raklaz, at, slot_rot)) flash->set_parent(&object(), true);

    // 2. The rocket, on every device, with the plane's heading.
    net::Network& n = net::network(e);
    Object* rocket = nullptr;
    if (n.in_room())
        rocket = n.spawn(raketa, at, object().rotation());
    else if (e.has_template(raketa))
        rocket = e.instantiate(raketa, at, object().rotation());
    if (rocket)
        if (auto* r = rocket->get_in_children<raketaphoton>()) r->strelac = &object();

    // 3, 4.
    if (slot) slot->set_active(false);
    ++a;

    // 5. The rocket reads the stored count at its launch, already lowered by this shot.
    if (raketaplus > 0) {
        --raketaplus;
        store().set_int(vocab::key::raketaplus, raketaplus);
    }
}

void ispalaphoton::reload(bool with_banner) {
    a = 0;
    for (const ObjectRef& s : polozaj)
        if (Object* o = s.get()) o->set_active(true);
    if (with_banner) cc = 1;
    tim1 = now();
    if (dopunax < 3) {
        store().set_int(vocab::key::dopunax, kRefilledMarker);
        dopunax = kRefilledMarker;
    }
}

void ispalaphoton::on_gui() {
    if (!match::is_owned(object())) return;
    Gui& g = gui();
    const int w = screen_width(), h = screen_height();

    g.skin = skin;
    if (left() > 0) g.draw_texture(fire_button(w, h), raketaplus >= 1 ? raketplus : raket);

    if (angle2 < kSmallest) angle2 = kSmallest;
    if (angle2 > kRedBelow && angle2 < kLockCone)
        g.draw_texture(aim_circle(w, h, angle2), target);
    else if (angle2 <= kRedBelow)
        g.draw_texture(aim_circle(w, h, angle2), targetc);

    g.current_skin()->label.font_size = h / 12;
    g.draw_texture(rack_icon(w, h), raketaplus >= 1 ? raketplus : raket);
    g.label(rack_count(w, h), std::to_string(left()));

    g.current_skin()->label.font_size = h / 25;
    if (raketaplus > 0) g.label(smart_count(w, h), std::to_string(raketaplus));

    g.skin = skin1;
    g.current_skin()->label.font_size = h / 9;
    if (cc == 1) g.label(banner(w, h), dopunastring);
}

}  // namespace sk::combat
