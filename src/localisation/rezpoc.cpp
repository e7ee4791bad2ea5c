/*
 * Stores the display size for the frame-rate test, then waits briefly before choosing the next
 * scene. The choice rests on a flag read in start, while update also watches the touches for the
 * hidden bonus.
 */
#include "localisation/rezpoc.h"

#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::localisation {

void rezpoc::start() {
    Store& s = store();
    aa = s.get_int(vocab::key::rezac);
    tim = now();
    // The display's own size: what the render scale is taken of, whatever the game renders at.
    const Screen& screen = engine().screen();
    s.set_int(vocab::key::rezx, screen.native_width);
    s.set_int(vocab::key::rezy, screen.native_height);
    s.set_int(vocab::key::modpoc, 0);
}

void rezpoc::update() {
    if (now() > tim + kStay) {
        // 0 means the frame-rate test has not stored its result yet.
        if (aa == 0) {
            engine().load_scene(vocab::scene::rez_provera);
        } else {
            engine().load_scene(vocab::scene::jezik);
            store().set_int(vocab::key::rezac, 1);
        }
    }
    const int w = screen_width(), h = screen_height();
    for (const Touch& t : input().touches) {
        // Touch positions count upwards, so the larger y is the upper half. At 1920 by 1080 the
        // area is x below 320 and y above 540.
        if (t.position.x < float(w / 6) && t.position.y > float(h / 2) && t.tap_count >= taps) {
            // A touch can keep its tap count over several frames; the flag set below makes the
            // bonus count once.
            if (a == 0) store().set_int(vocab::key::skul, store().get_int(vocab::key::skul) + kBonus);
            a = 1;
        }
    }
}

void rezpoc::on_gui() {
    gui().skin = skin;
    if (skin) skin->label.font_size = screen_height() / 20;
}

}  // namespace sk::localisation
