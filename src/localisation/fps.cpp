/*
 * Samples the frame rate and watches for the unlocking taps in update, and leaves the results in
 * fields that on_gui draws. The stored scale is read once in start, so a later change to it does
 * not show.
 */
#include "localisation/fps.h"

#include <string>

#include "localisation/frame_rate.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::localisation {

void fps::start() {
    tim = now();
    rez = store().get_int(vocab::key::rezolucija);
}

void fps::update() {
    for (const Touch& t : input().touches)
        if (t.tap_count > taps) a = 1;
    // The timer restarts after a successful measurement, so after a frame of zero length the next
    // one is tried at once. A frame of 0.02 s gives 50.
    if (now() > tim + kEvery) {
        // A frame that took no time measures nothing; the last figure stays until one does.
        if (const auto rate = frame_rate(engine().time().unscaled_dt)) {
            current = *rate;
            tim = now();
        }
    }
}

void fps::on_gui() {
    const int w = screen_width(), h = screen_height();
    gui().skin = skin;
    if (skin) skin->label.font_size = h / 20;
    // The skin is set and sized even while the overlay is locked.
    if (a != 1) return;
    gui().label({float(w / 40), float(h / 2), float(w / 3), float(w / 3)}, std::to_string(current));
    gui().label({float(w / 40), float(h / 3), float(w / 3), float(w / 3)}, std::to_string(rez));
}

}  // namespace sk::localisation
