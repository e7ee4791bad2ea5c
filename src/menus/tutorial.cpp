#include "menus/tutorial.h"

#include "localisation/prevod.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

int tutorial::text_of(int step) {
    switch (step) {
        case 1: return 0;
        case 3: return 1;
        case 5: return 2;
        case 8: return 3;
        case 10: return 4;
        default: return -1;
    }
}

double tutorial::clock() const { return engine().time().now; }

// A tap that goes down and up within one frame counts as a press too, and so do a game
// controller's confirm and fire buttons and the keyboard's Enter.
bool tutorial::pressed() const {
    const InputState& in = input();
    return in.pointer_held || in.pointer_down || in.button_down(vbutton::kSubmit) || in.button_down(vbutton::kFire);
}

void tutorial::freeze(bool nearly) { engine().set_time_scale(nearly ? kNearlyFrozen : 1.0f); }

float tutorial::turn_to(const Object& at) {
    Object& rig = object();
    const Vec3 way = at.position() - rig.position();
    if (glm::length(way) > 1e-4f) rig.set_rotation(slerp(rig.rotation(), look_rotation(way), dt()));
    return angle_between(rig.forward(), at.position() - rig.position());
}

void tutorial::start() {
    tim = clock();
    windowRect = Rect{0.0f, 0.0f, float(screen_width()), float(screen_height())};
    objas.resize(localisation::prevod::kTutorialSteps);
    if (Object* cat = engine().find_first(vocab::tag::prevod))
        if (auto* texts = cat->get<localisation::prevod>())
            for (std::size_t i = 0; i < objas.size() && i < texts->objas.size(); ++i) objas[i] = texts->objas[i];
}

void tutorial::update() {
    Engine& e = engine();
    Object& rig = object();

    // 1. Forward along the rig's own axis.
    rig.set_position(rig.position() + rig.forward() * (kPace * dt()));

    // 2. The first explanation.
    if (clock() > tim + kFirstPause && a == 0) {
        freeze(true);
        tim = clock();
        a = 1;
    }

    // 3. The circle blinks round the target pointer while the first explanation shows.
    if (Object* k = krug.get()) k->set_active(d == 1 && a == 1);

    // 4.
    if (a == 1 && pressed()) {
        a = 2;
        if (Object* k = krug.get()) k->set_active(false);
        freeze(false);
    }

    // 5. Turn to the prey. The weapons are live, so the player may already have shot it: with
    // none left the flight goes on to the next explanation instead of waiting for ever.
    if (a == 2 && clock() > tim + kTurnDelay) {
        Object* prey = e.find_first(vocab::tag::pray);
        if (!prey || turn_to(*prey) < kFacing) {
            a = 3;
            tim = clock();
            freeze(true);
        }
    }

    // 6. Only a press over the fire control, in the left tenth of the screen.
    const InputState& in = input();
    const bool fire_pressed = ((in.pointer_held || in.pointer_down) && in.pointer.x < float(screen_width()) / 10.0f) ||
                              in.button_down(vbutton::kFire);
    if (a == 3 && fire_pressed) {
        a = 4;
        if (Object* k = krug.get()) k->set_active(false);
        freeze(false);
    }

    // 7.
    if (a == 4 && clock() > tim + kFlight) {
        a = 5;
        freeze(true);
    }

    // 8.
    if (a == 5 && pressed()) {
        a = 6;
        if (Object* k = krug.get()) k->set_active(false);
        freeze(false);
        tim = clock();
    }

    // 9. Turn to the first skull found, if any; the timing goes on either way.
    if (a == 6) {
        if (Object* skull = e.find_first(vocab::tag::lobanja)) turn_to(*skull);
        if (clock() > tim + kSkullTurn) a = 7;
    }

    // 10. Turn to the refill sphere, until 10 s after the skull's turn began.
    if (a == 7) {
        if (Object* sphere = e.find_first(vocab::tag::dopuna)) turn_to(*sphere);
        if (clock() > tim + kSphereTurn) {
            a = 8;
            freeze(true);
        }
    }

    // 11.
    if (a == 8 && pressed()) {
        a = 9;
        freeze(false);
        tim = clock();
    }

    // 12.
    if (a == 9 && clock() > tim + kFlight) {
        a = 10;
        freeze(true);
    }

    // 13. The first match; the keys are stored before the match scene starts.
    if (a == 10 && pressed()) {
        a = 11;
        e.load_scene(vocab::scene::igra);
        store().set_int(vocab::key::solo, 1);
        store().set_int(vocab::key::tutorial, 1);
        freeze(false);
    }

    // 14. Blink clock: 0.4 ms on in every 0.6 ms of game time, which is 0.4 s in 0.6 s of real
    // time while nearly frozen (at normal speed it stays off).
    d = clock() < tim1 + kBlinkOn ? 1 : 0;
    if (clock() > tim1 + kBlinkCycle) tim1 = clock();
}

void tutorial::on_gui() {
    Gui& g = gui();
    const int w = screen_width(), h = screen_height();
    const float fh = float(h);
    g.skin = skin;
    g.current_skin()->button.font_size = h / 24;
    const int text = text_of(a);
    if (text < 0) return;
    windowRect = g.window(0, windowRect, [&](int) {
        g.skin = skin;
        g.current_skin()->button.font_size = h / 28;
        g.current_skin()->label.font_size = h / 25;
        g.draw_texture(Rect{float(w - (3 * h) / 2), float(h / 4), float((3 * h) / 2), float((3 * h) / 4)}, captain);
        if (a == 3 && d == 1) g.draw_texture(Rect{float(w / 60), fh / 2.1f, float(h / 5), float(h / 5)}, ruka);
        const std::size_t i = std::size_t(text);
        g.label(Rect{float(w) - 1.4f * fh, fh / 1.23f, fh, float((3 * h) / 4)}, i < objas.size() ? objas[i] : std::string());
    });
}

}  // namespace sk::menus
