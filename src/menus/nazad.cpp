#include "menus/nazad.h"

#include <array>

#include "menus/pauza.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

namespace {

namespace scene = vocab::scene;

// Where the back key leads. The round of screens is rank screen -> hangar -> map screen ->
// tutorial or chooser -> match -> rank screen; the controls screen comes between the language
// picker and the rank screen at launch.
constexpr std::array kRoutes{
    BackRoute{scene::kontrole, BackAction::Previous, scene::jezik},
    BackRoute{scene::ranks, BackAction::AskToQuit, {}},
    BackRoute{scene::nebodrom, BackAction::Previous, scene::ranks},
    BackRoute{scene::mapa, BackAction::Previous, scene::nebodrom},
    BackRoute{scene::tutorial, BackAction::Previous, scene::mapa},
    BackRoute{scene::room, BackAction::Previous, scene::mapa},
    BackRoute{scene::igra, BackAction::Pause, {}},
};

}  // namespace

std::span<const BackRoute> back_routes() { return kRoutes; }

const BackRoute* back_route(std::string_view name) {
    for (const BackRoute& r : kRoutes)
        if (r.scene == name) return &r;
    return nullptr;
}

void add_back_key(Engine& engine, const PanelLook& look) {
    const BackRoute* route = back_route(engine.scene_name());
    if (!route) return;
    Object& o = engine.create("back key");
    if (route->action == BackAction::Pause)
        o.add<pauza>().look = look;
    else
        o.add<nazad>().look = look;
}

void nazad::ask(bool open) {
    a = open ? 1 : 0;
    engine().hold_input(open);
}

void nazad::update() {
    Engine& e = engine();
    if (!e.real_input().key_down("escape")) return;
    if (a == 1) {  // the key again: the question is answered "no"
        ask(false);
        return;
    }
    int handled = 0;
    e.for_each_object([&](Object& o) {
        if (&o != &object() && !o.destroyed() && o.active()) handled += o.send_message(kBackMessage);
    });
    if (handled > 0) return;
    const BackRoute* route = back_route(e.scene_name());
    if (!route) return;
    if (route->action == BackAction::AskToQuit) {
        ask(true);
    } else if (route->action == BackAction::Previous) {
        // A screen left while the tutorial held the game nearly frozen must not pass that on.
        e.set_time_scale(1.0f);
        e.load_scene(route->previous);
    }
}

void nazad::on_gui() {
    if (a != 1) return;
    switch (draw_panel(gui(), look, screen_width(), screen_height(), kQuitTitle, {}, kQuitYes, kQuitNo,
                       PanelChoice::Second)) {
        case PanelChoice::First: engine().request_quit(); break;
        case PanelChoice::Second: ask(false); break;
        case PanelChoice::None: break;
    }
}

void nazad::on_destroy() {
    if (a == 1) ask(false);
}

}  // namespace sk::menus
