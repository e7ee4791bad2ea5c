#include "content/scenes/friend_scene.h"

#include "content/art/art.h"
#include "menus/foton.h"
#include "platform/gui/gui_types.h"

namespace sk::content {

namespace {
SkinPtr friend_skin() {
    auto s = std::make_shared<Skin>();
    s->name = "friend";
    const Vec4 text(0.93f, 0.97f, 1.0f, 1.0f);
    s->label.normal.text_color = text;
    s->label.bold = true;
    s->button.alignment = TextAnchor::MiddleCenter;
    s->button.bold = true;
    s->button.normal = StyleState{make_picture("button"), text};
    s->button.hover = StyleState{make_picture("button_hover"), Vec4(1.0f)};
    s->button.active = StyleState{make_picture("button_pressed"), Vec4(0.85f, 0.92f, 1.0f, 1.0f)};
    s->button.border = 18.0f;
    return s;
}
}  // namespace

Object& add_foton(Engine& engine, bool active) {
    Object& o = engine.create("foton");
    auto& f = o.add<menus::foton>();
    f.skin = friend_skin();
    f.poz = make_picture("background_menu");
    f.panel = make_picture("panel");
    o.set_active(active);
    return o;
}

void register_friend_scene(Engine& engine) {
    engine.register_scene("friend", [](Engine& e) { add_foton(e, true); });
}

}  // namespace sk::content
