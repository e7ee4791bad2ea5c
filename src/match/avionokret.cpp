#include "match/avionokret.h"

#include "match/ownership.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/renderers.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "platform/gui/gui.h"
#include "vocabulary/vocabulary.h"

namespace sk::match {

namespace {
constexpr const char* kMouseX = "Mouse X";
constexpr const char* kMouseY = "Mouse Y";
}  // namespace

void avionokret::start() {
    if (!is_owned(object())) return;
    okretanje = store().get_int(vocab::key::okretanje);
    tim = now();
    brz2 = 150.0f + 4.0f * float(vocab::stored_index(store(), vocab::key::avionb, vocab::key::kPlaneCount));
    // The hangar stores up to about 2 and the controls slider 0.5..1.5; NaN steers nothing.
    sensitiv = vocab::stored_float(store(), vocab::key::sensitiv, 0.0f, 10.0f, 0.0f);
    // Every plane starts level, whatever the spawn point's pitch and bank.
    const float heading = object().euler_angles().y;
    yy = yyy = yy1 = heading;
}

void avionokret::update() {
    if (!is_owned(object())) return;
    const float d = dt();
    const InputState& in = input();

    Object* c = engine().find_first(vocab::tag::centar);
    centar = c;
    rend = c ? c->get<MeshRenderer>() : nullptr;

    if (audio) audio->pitch = (brz / 3.0f + 200.0f) / 300.0f;
    brz = lerp(brz, brz1, 2.0f * d);

    if (in.platform != PlatformKind::Android && in.platform != PlatformKind::IOS) steer_by_mouse();
    steer_by_touch();
    if (in.platform == PlatformKind::Android) {
        if (okretanje == 0) {
            xx = lerp(xx, xxx, 3.0f * d);
            yy = lerp(yy, yyy, 2.0f * d);
        } else if (okretanje == 1) {
            const glm::vec3 a = in.acceleration;
            yy += a.x * 200.0f * d * sensitiv;
            xx -= (a.y + 0.65f) * 200.0f * d * sensitiv;  // held at ay = -0.65 the plane flies level
            xrot += a.x * -150.0f * d;
            if (okret == 0) xrot = clamp(xrot, -ang, ang);
        }
    }
    xrot = lerp(xrot, 0.0f, d);  // the bank always eases back toward level

    if (disint == 0) object().set_euler_angles({-xx, yy, xrot});
    object().translate({0.0f, 0.0f, brz * d}, Space::Self);

    avoid_obstacles();
    evasive_roll();

    if (now() < timb + 3.0f && brzi == 1)
        brz1 = 3.0f * brz2;
    else
        brz1 = brz2;
    if (now() > timb + 12.0f) brzi = 0;

    // A game controller has the two flight buttons as buttons of its own; pressed here, after
    // the frame's flight, they act from the next frame on as a press of the button does.
    if (okret == 0 && in.button_down(vbutton::kRoll)) start_roll();
    if (brzi == 0 && in.button_down(vbutton::kBoost)) start_boost();
}

void avionokret::steer_by_mouse() {
    InputState& in = mutable_input();
    if (in.key("space")) in.cursor_locked = true;
    if (in.key("v")) in.cursor_locked = false;
    const float mx = in.axis(kMouseX);
    const float my = in.axis(kMouseY);
    yy1 += 2.0f * mx;
    xx1 += 2.0f * my;
    xrot -= 2.0f * mx;
    if (okret == 0) xrot = clamp(xrot, -ang, ang);
    xx = lerp(xx, xx1, 3.0f * dt());
    yy = lerp(yy, yy1, 3.0f * dt());
}

void avionokret::steer_by_touch() {
    const float w = float(screen_width());
    const float h = float(screen_height());
    if (w <= 0.0f || h <= 0.0f) return;
    const float gain = sensitiv * rotationRatex;
    // Every finger counts, also one that presses a button.
    for (const Touch& t : input().touches) {
        const glm::vec2 dd = t.delta;
        if (screen_width() > screen_height()) {
            xxx += gain * dd.y / h;
            yyy += 1.8f * gain * dd.x / w;
            if (okret == 0) xrot += -1.8f * gain * dd.x / w;
        } else {
            xxx += 1.8f * gain * dd.y / h;
            yyy += gain * dd.x / w;
            xrot -= gain * dd.x / w;
            if (okret == 0) xrot = clamp(xrot, -ang, ang);
        }
    }
}

void avionokret::avoid_obstacles() {
    const Vec3 pos = object().position();
    const Vec3 fwd = object().forward();
    const auto hit = raycast(engine(), pos, fwd, kObstacleRay, mask);
    if (hit && hit->distance < kObstacleNear) {
        disint = 1;
        tim = now();
    }
    if (rend && rend->material) rend->material->set_color("_Color", {1.0f, 0.0f, 0.0f, hit ? 0.5f : 0.0f});

    if (now() <= tim + kTurnHold && disint == 1) {
        if (Object* c = centar.get()) {
            const Vec3 to_centre = c->position() - pos;
            if (glm::dot(to_centre, to_centre) > 0.0f) {
                object().set_rotation(slerp(object().rotation(), look_rotation(to_centre), 1.5f * dt()));
            }
        }
        // The player's input continues from the new orientation.
        const Vec3 e = object().euler_angles();
        yy = yyy = yy1 = e.y;
        xx = xxx = xx1 = -e.x;
    } else if (now() > tim + kTurnHold) {
        disint = 0;
    }
}

void avionokret::evasive_roll() {
    const float d = dt();
    avionox = lerp(avionox, 0.0f, d);
    if (now() < timo + to && okret >= 1) {
        avionox += 500.0f * d;
        if (avionox > 420.0f) {
            // 420 and 60 are the same bank: the jump does not show.
            okret = 0;
            avionox = 60.0f;
        }
        object().translate({-200.0f * d, 0.0f, 0.0f}, Space::Self);
    } else {
        okret = 0;
    }
    if (Object* model = aviono.get()) model->set_local_euler_angles({0.0f, 0.0f, avionox});
}

void avionokret::on_gui() {
    if (!is_owned(object())) return;
    Gui& g = gui();
    g.skin = skin;
    const int w = screen_width(), h = screen_height();
    // The flight buttons take no menu focus: a controller's stick flies the plane meanwhile.
    g.focusable = false;
    if (okret == 0) {
        const Rect r = roll_button(w, h);
        if (g.button(r, "")) start_roll();
        if (okretanj) g.draw_texture(r, okretanj);
    }
    if (brzi == 0) {
        const Rect r = boost_button(w, h);
        if (g.button(r, "")) start_boost();
        if (ubrzanje) g.draw_texture(r, ubrzanje);
    }
    g.focusable = true;
}

void avionokret::start_roll() {
    okret = 1;
    timo = now();
}

void avionokret::start_boost() {
    brzi = 1;
    timb = now();
}

}  // namespace sk::match
