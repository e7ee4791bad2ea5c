/*
 * Makes the friend-play screen object and a scene that shows it alone. That scene and outside
 * callers share add_foton, whose flag decides whether the object starts shown; friend_look
 * supplies the skin and pictures in both cases.
 */
#include "content/scenes/friend_scene.h"

#include "content/art/art.h"
#include "menus/foton.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui_types.h"

namespace sk::content {

namespace {
menus::PanelLook friend_look() {
    menus::PanelLook look;
    look.cover = make_picture("dark_cover");
    // A new skin is made on each call, so two screens never share one.
    auto s = std::make_shared<Skin>();
    s->name = "friend play";
    s->label.normal.text_color = Vec4(1.0f, 0.96f, 0.85f, 1.0f);
    s->label.bold = true;
    s->button.alignment = TextAnchor::MiddleCenter;
    s->button.bold = true;
    s->button.normal = StyleState{make_picture("button"), Vec4(1.0f)};
    s->button.hover = StyleState{make_picture("button_hover"), Vec4(1.0f)};
    s->button.active = StyleState{make_picture("button_pressed"), Vec4(0.85f, 0.92f, 1.0f, 1.0f)};
    s->button.border = 18.0f;
    s->box.normal = StyleState{make_picture("panel"), Vec4(1.0f)};
    s->box.border = 24.0f;
    look.skin = s;
    return look;
}
}  // namespace

Object& add_foton(Engine& engine, bool active) {
    Object& o = engine.create("foton");
    o.add<menus::foton>().look = friend_look();
    // The look is set before the active state, so an object made inactive is already complete when
    // it is switched on.
    o.set_active(active);
    return o;
}

void register_friend_scene(Engine& engine) {
    engine.register_scene("friend", [](Engine& e) {
        // The sky behind the screen, as the chooser's own view of it.
        Object& eye = e.create("friend camera");
        eye.set_euler_angles({-20.0f, 40.0f, 0.0f});
        eye.add<Camera>();
        e.render_settings().skybox = make_sky_material(0, 0);
        add_foton(e, true);
    });
}

}  // namespace sk::content
