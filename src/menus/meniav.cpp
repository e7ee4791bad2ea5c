#include "menus/meniav.h"

#include <string>

#include "localisation/prevod.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

namespace key = vocab::key;

int meniav::price(int plane) const {
    int supplement = plane >= 0 && plane < int(dopuna.size()) ? dopuna[std::size_t(plane)] : 0;
    return supplement + 30 * plane * plane;
}

bool meniav::owned(int plane) const { return store().get_int(key::avionce(plane)) >= 1; }

std::string meniav::figure(int k, int i) const {
    switch (k) {
        case 0: return brzina + " - " + std::to_string(2000 + 100 * i) + " km/h";
        case 1: return brojr + " - " + std::to_string(i + 4);
        case 2: return radar + " - " + std::to_string(i + 15) + " km";
        case 3: return manevar + " - " + std::to_string(200 + 10 * i);
        case 4: return zivoti1 + " - " + std::to_string(i + 3);
        case 5: return mamac + " - " + std::to_string(i + 5);
        default: return {};
    }
}

void meniav::show() {
    if (interstitial && interstitial->is_loaded()) interstitial->show();
}

void meniav::start() {
    Store& s = store();
    objaskraj = s.get_int(key::objaskraj);
    // The scene must hold the catalogue; its texts are already in the chosen language here.
    if (Object* o = engine().find_first(vocab::tag::prevod)) {
        if (auto* c = o->get<localisation::prevod>()) {
            brzina = c->brzina;
            brojr = c->brojr;
            radar = c->radar;
            manevar = c->manevar;
            zivoti1 = c->zivoti1;
            mamac = c->mamac;
            objasl = c->objasl;
        }
    }
    trelo = s.get_int(key::trelo) + 1;
    s.set_int(key::trelo, trelo);
    timad = now();
    ad = 0;

    s.set_int(key::avionce(0), 1);
    skul = s.get_int(key::skul);
    a = s.get_int(key::avionb);
    // A stored choice outside the row would index past the names and show no plane: plane 0,
    // which is always owned, stands in.
    if (a < 0 || a >= kPlanes) a = 0;
    object().set_position(object().position() + Vec3(kSpacing * float(a), 0.0f, 0.0f));
    tim = now();
    s.set_float(key::sensitiv, 1.0f);
    engine().screen().quality_level = s.get_int(key::rezolucija) == 5 ? 2 : 3;

    interstitial = engine().ads().create_interstitial(ad_unit);
    if (interstitial) interstitial->request();
}

void meniav::update() {
    const InputState& in = input();
    const int W = screen_width(), H = screen_height();

    // A press below the top fifth dismisses the hint for good; a press on an ad is the ad's.
    if (in.pointer_held && in.pointer.y < float((8 * H) / 10) && objaskraj == 0 && skul >= kHintSkulls &&
        !ad_covers()) {
        objaskraj = 1;
        store().set_int(key::objaskraj, 1);
    }
    skul = store().get_int(key::skul);

    if (ad == 0 && now() > timad + kAdCover && trelo > 0) {
        ad = 1;
        show();
    }

    if (!in.is_mobile()) {
        if (in.key("space")) mutable_input().cursor_locked = true;
        if (in.key("v")) mutable_input().cursor_locked = false;
        yy1 += 2.0f * in.axis("Mouse X");
        yy = lerp(yy, yy1, 3.0f * dt());
    }
    if (W > 0) {
        const float gain = H < W ? 1.8f : 1.0f;
        for (const Touch& t : in.touches) yyy += sensitiv * gain * t.delta.x * rotationRatex / float(W);
    }
    // iOS follows drags as Android does: a phone has no mouse to turn the plane with.
    if (in.is_mobile()) yy = lerp(yy, yyy, 2.0f * dt());

    Vec3 e = object().euler_angles();
    object().set_euler_angles(Vec3(e.x, yy, e.z));
}

void meniav::arrow(int d) {
    a += d;
    object().set_position(object().position() + Vec3(kSpacing * float(d), 0.0f, 0.0f));
    object().set_euler_angles(Vec3(0.0f));
    // Both yaw targets go with the yaw, so the new plane is shown from the front and stays so.
    yy = yy1 = yyy = 0.0f;
    if (owned(a)) {
        store().set_int(key::avionb, a);
        store().set_float(key::sensitiv, float(a) / 30.0f + 1.0f);
    }
}

void meniav::buy() {
    const int p = price(a);
    if (skul < p) return;
    Store& s = store();
    // The skulls go and the plane comes in one write: never spent without the plane.
    StoreBatch batch(s);
    s.set_int(key::avionce(a), 1);
    skul -= p;
    s.set_int(key::skul, skul);
    s.set_int(key::avionb, a);
    s.set_float(key::sensitiv, float(a) / 15.0f + 1.0f);
}

void meniav::on_gui() {
    Gui& g = gui();
    const int W = screen_width(), H = screen_height();
    const float w = float(W), h = float(H);

    g.skin = skin;
    skin->label.font_size = H / 16;
    skin->button.font_size = H / 30;

    if (a > 0) {
        const Rect r{float(W / 10), float(H / 2), float(H / 5), float(H / 7)};
        if (g.button(r, "")) arrow(-1);
        g.draw_texture(r, dugl);
    }
    if (a <= kPlanes - 2) {
        const Rect r{float(9 * W / 10 - H / 5), float(H / 2), float(H / 5), float(H / 7)};
        if (g.button(r, "")) arrow(+1);
        g.draw_texture(r, dugd);
    }
    if (!owned(a)) {
        g.draw_texture(Rect{0, 0, w, h}, pozcrn);
        g.draw_texture(Rect{float(W / 2 - H / 6), float(H / 3), float(H / 3), float(H / 3)}, loc);
        g.draw_texture(Rect{float(W / 2 - H / 6), float(2 * H / 3), float(H / 6), float(H / 6)}, lobanja);
        skin->label.font_size = H / 8;
        g.label(Rect{float(W / 2), float(2 * H / 3 + H / 48), h, float(H / 6)}, std::to_string(price(a)));
        g.skin = skin1;
        skin1->button.font_size = H / 14;
        if (g.button(Rect{float(W / 2 - W / 14), float(6 * H / 7), float(W / 7), float(H / 8)}, "BUY")) buy();
    }
    g.skin = skin;
    skin->label.font_size = H / 16;

    const Rect next{float(5 * W / 6), float(5 * H / 6), float(W / 7), float(H / 7)};
    if (now() > tim + kNextDelay) {
        g.prefer_focus();
        if (g.button(next, "")) engine().load_scene(vocab::scene::mapa);
    }
    g.draw_texture(next, dugme);

    g.draw_texture(Rect{0, float(H / 80), float(4 * W / 5), float(H / 12)}, pozav);
    if (a >= 0 && a < int(avioni.size())) g.label(Rect{float(W / 12), float(H / 70), w, h}, avioni[std::size_t(a)]);

    skin->label.font_size = H / 30;
    for (int k = 0; k < 6; ++k) g.label(Rect{float(W / 40), float(H / 8 + (k * H) / 26), w, h}, figure(k, a));

    skin->label.font_size = H / 18;
    g.draw_texture(Rect{8.3f * w / 10.0f, float(H / 60), float(H / 12), float(H / 12)}, lobanja);
    g.label(Rect{8.3f * w / 10.0f + float(H / 12), float(H / 60), h, float(H / 12)}, std::to_string(skul));

    if (objaskraj == 0 && skul > kHintSkulls - 1) {
        g.draw_texture(Rect{0, float(H / 4), float(2 * W / 3), float(W / 3)}, cap);
        g.draw_texture(Rect{float(9 * W / 10 - H / 5), float(H / 2 + H / 10), float(H / 4), float(H / 4)}, ruka);
        g.skin = skin2;
        // The size belongs to the skin that draws the hint (the "BUY" skin has no label here).
        skin2->label.font_size = H / 22;
        g.label(Rect{w / 6.0f, h / 2.7f, w / 4.2f, h}, objasl);
    }

    if (ad == 0 && now() < timad + kAdCover && trelo > 0) {
        g.draw_texture(Rect{0, 0, w, h}, crna);
        g.label(Rect{float(W / 9), float(H / 2), h, float(H / 12)}, "loading...");
    }
}

void meniav::on_destroy() {
    // The visit's ad goes with the hangar.
    interstitial.reset();
}

}  // namespace sk::menus
