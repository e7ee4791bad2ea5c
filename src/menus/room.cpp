/*
 * Offers the two ways to play until one is picked. Either button records the choice under the solo
 * key, 1 alone or 0 with a friend, and the friend path also sets a to 1, which stops the drawing.
 */
#include "menus/room.h"

#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

void room::on_gui() {
    if (a == 1) return;
    Gui& g = gui();
    const int w = screen_width(), h = screen_height();
    g.skin = skin;
    g.current_skin()->button.font_size = h / 15;
    g.draw_texture(Rect{0.0f, 0.0f, float(w), float(h)}, poz);
    g.prefer_focus();
    if (g.button(play_button(w, h), kPlay)) {
        engine().load_scene(vocab::scene::igra);
        store().set_int(vocab::key::solo, 1);
    }
    if (g.button(friend_button(w, h), kPlayWithFriend)) {
        store().set_int(vocab::key::solo, 0);
        // Each reference may be empty; the others are still switched.
        if (Object* f = foton.get()) f->set_active(true);
        if (Object* p = avion.get()) p->set_active(false);
        if (Object* c = cam.get()) c->set_active(true);
        a = 1;
    }
}

}  // namespace sk::menus
