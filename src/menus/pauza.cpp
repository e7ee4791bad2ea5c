#include "menus/pauza.h"

#include "platform/audio/audio_device.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

void pauza::open() {
    Engine& e = engine();
    a = 1;
    solo = store().get_int(vocab::key::solo);
    scale = e.time_scale();
    if (solo == 1) {
        e.set_time_scale(0.0f);
        e.audio().set_paused_all(true);
    }
    e.hold_input(true);
    // The pointer is needed for the panel: a mouse the flight had captured is let go.
    zakljucan = e.real_input().cursor_locked;
    e.real_input().cursor_locked = false;
}

void pauza::resume() {
    if (a != 1) return;
    Engine& e = engine();
    a = 0;
    if (solo == 1) {
        e.set_time_scale(scale);
        e.audio().set_paused_all(false);
    }
    e.hold_input(false);
    e.real_input().cursor_locked = zakljucan;
}

void pauza::leave() {
    resume();
    engine().set_time_scale(1.0f);
    // The match starter leaves for the rank screen on the first frame without a connection; the
    // rules book a match only at its end screen, so an unfinished one leaves no trace.
    net::network(engine()).disconnect();
}

void pauza::update() {
    Engine& e = engine();
    if (e.real_input().key_down("escape")) {
        if (a == 0)
            open();
        else
            resume();
    }
    // A window that lost and regained focus meanwhile has let the sound go on.
    if (a == 1 && solo == 1) e.audio().set_paused_all(true);
}

void pauza::on_gui() {
    if (a != 1) return;
    switch (draw_panel(gui(), look, screen_width(), screen_height(), kPauseTitle, {}, kResume, kLeave)) {
        case PanelChoice::First: resume(); break;
        case PanelChoice::Second: leave(); break;
        case PanelChoice::None: break;
    }
}

void pauza::on_destroy() {
    // The scene going while paused (the window's own quit, a test) leaves the game running.
    resume();
}

}  // namespace sk::menus
