/*
 * Builds one panel look when the hook is installed and passes that same look, with its shared
 * skin, to menus::add_back_key each time the hook runs.
 */
#include "content/scenes/back_keys.h"

#include <memory>

#include "content/art/art.h"
#include "menus/nazad.h"
#include "platform/core/engine.h"

namespace sk::content {

namespace {

menus::PanelLook panel_look() {
    menus::PanelLook look;
    look.cover = make_picture("dark_cover");
    auto s = std::make_shared<Skin>();
    s->name = "back panel";
    s->box.normal = StyleState{make_picture("panel"), Vec4(1.0f)};
    s->box.border = 24.0f;
    s->label.normal.text_color = Vec4(1.0f, 0.96f, 0.85f, 1.0f);
    s->button.alignment = TextAnchor::MiddleCenter;
    s->button.bold = true;
    s->button.normal = StyleState{make_picture("button"), Vec4(1.0f)};
    s->button.hover = StyleState{make_picture("button_hover"), Vec4(1.0f)};
    // The colour in a StyleState is the text's, not a tint on the picture: a pressed caption turns
    // pale blue.
    s->button.active = StyleState{make_picture("button_pressed"), Vec4(0.85f, 0.92f, 1.0f, 1.0f)};
    s->button.border = 18.0f;
    look.skin = s;
    return look;
}

}  // namespace

void install_back_keys(Engine& engine) {
    // The capture calls panel_look() now, not per scene, so a change to the skin would carry over
    // into later scenes.
    engine.add_scene_hook([look = panel_look()](Engine& e) { menus::add_back_key(e, look); });
}

}  // namespace sk::content
