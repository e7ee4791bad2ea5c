/*
 * Measures one frame at a known screen size and turns the result into a stored scale. It relies on
 * the launch scene having stored the display size beforehand; start applies that size, and update
 * waits, measures, saves and leaves.
 */
#include "localisation/resolution1.h"

#include "localisation/frame_rate.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::localisation {

void resolution1::start() {
    Store& s = store();
    rezx = s.get_int(vocab::key::rezx);
    rezy = s.get_int(vocab::key::rezy);
    tim = now();
    // The floor keeps a small or zero scale from asking for a tiny or empty screen.
    if (aa < 3) aa = 3;
    engine().screen().set_resolution(rezx * aa / 10, rezy * aa / 10, true);
}

void resolution1::update() {
    if (!(now() > tim + kSettle)) return;
    // A frame that took no time measures nothing: the next one is taken instead.
    const auto rate = frame_rate(engine().time().unscaled_dt);
    if (!rate) return;
    current = *rate;
    tim = now();
    // 27 frames per second gives 5, 28 gives 7.
    aa = scale_for(current);
    store().set_int(vocab::key::rezolucija, aa);
    // Tells the launch scene to skip this test from now on.
    store().set_int(vocab::key::rezac, 1);
    engine().load_scene(vocab::scene::jezik);
}

void resolution1::on_gui() {
    gui().draw_texture({0.0f, 0.0f, float(screen_width()), float(screen_height())}, poz, ScaleMode::ScaleAndCrop);
}

}  // namespace sk::localisation
