#include "combat/ispala.h"

#include "combat/raketa.h"
#include "match/avionokret.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

void ispala::late_update() {
    if (left() > 0 && input().key_down(std::string(kSecondaryButton))) fire();
    // With no prey about, the circle behaves as if nothing were in front.
    Object* prey = engine().find_first(vocab::tag::pray);
    angle = prey ? angle_between(prey->position() - object().position(), object().forward()) : kNoPrey;
}

void ispala::fire() {
    if (left() < 1 || a < 0) return;
    Object* slot = polozaj[static_cast<std::size_t>(a)].get();
    Engine& e = engine();
    if (slot && e.has_template(raketa))
        if (Object* rocket = e.instantiate(raketa, slot->position(), slot->rotation()))
            // The rocket starts at the speed of the plane tagged "Player"; while none is (the
            // decoy is burning), at the speed of the plane that fired it.
            if (auto* r = rocket->get_in_children<combat::raketa>()) r->avio = object().get<match::avionokret>();
    if (slot) slot->set_active(false);
    ++a;
}

void ispala::on_gui() {
    Gui& g = gui();
    const int w = screen_width(), h = screen_height();
    if (left() > 0 && g.button(fire_button(w, h), "")) fire();
    if (angle < kSmallest) angle = kSmallest;
    if (angle < kCone) g.draw_texture(aim_circle(w, h, angle), target);
}

}  // namespace sk::combat
