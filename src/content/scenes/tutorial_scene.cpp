#include "content/scenes/tutorial_scene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "combat/sferrak.h"
#include "content/art/art.h"
#include "content/meshes/model.h"
#include "content/scenes/effects_templates.h"
#include "content/scenes/firing_templates.h"
#include "content/scenes/scene_kit.h"
#include "content/scenes/support_templates.h"
#include "content/scenes/tutorial_pictures.h"
#include "content/sounds/sounds.h"
#include "match/avionokret.h"
#include "match/match_start.h"
#include "menus/foton.h"
#include "menus/meta.h"
#include "menus/room.h"
#include "menus/tutorial.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/physics/physics_world.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"
#include "world/povecanje.h"

namespace sk::content {

namespace {

int stored_plane(Engine& engine) {
    return vocab::stored_index(engine.store(), vocab::key::avionb, vocab::key::kPlaneCount);
}

// A flat ring facing -Z (the camera behind the rig), built once.
MeshPtr ring_mesh(float radius, float width) {
    static MeshPtr made;
    if (made) return made;
    auto m = std::make_shared<Mesh>();
    m->name = "krug";
    const int n = 48;
    for (int i = 0; i <= n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        for (float r : {radius - width * 0.5f, radius + width * 0.5f}) {
            Vertex v;
            v.position = Vec3(r * std::cos(a), r * std::sin(a), 0.0f);
            v.normal = Vec3(0.0f, 0.0f, -1.0f);
            v.uv = Vec2(float(i) / float(n), r > radius ? 1.0f : 0.0f);
            m->vertices.push_back(v);
        }
    }
    for (int i = 0; i < n; ++i) {
        const auto k = std::uint32_t(2 * i);
        m->indices.insert(m->indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
    }
    m->recompute_bounds();
    made = m;
    return made;
}

SkinPtr explanation_skin() {
    auto s = std::make_shared<Skin>();
    s->name = "tutorial";
    s->label.word_wrap = true;
    s->label.bold = true;
    s->label.alignment = TextAnchor::UpperLeft;
    s->label.normal.text_color = Vec4(0.09f, 0.14f, 0.26f, 1.0f);
    // The window covers the screen: it dims the nearly frozen view a little, stretched whole.
    s->box.normal.background = make_tutorial_shade();
    s->box.border = 0.0f;
    return s;
}

// The flying viewpoint: the plane seen from behind, as in a match, with its rack (one rocket
// before the tutorial is done), the target pointer and the circle that points it out.
Object& build_rig(Engine& engine, const TutorialLayout& layout) {
    Object& rig = engine.create("tutorial rig");
    rig.set_tag(vocab::tag::player);
    rig.set_position(layout.start);
    rig.set_euler_angles({0.0f, layout.heading, 0.0f});

    const int plane = stored_plane(engine);
    ModelPtr model = make_plane_model(plane);
    Object& visible = engine.create("model", &rig);
    if (model) {
        build_model(engine, visible, *model, make_material("livery", ShaderKind::Lit));
        for (std::size_t i = 0; i < model->rocket_slots.size(); ++i) {
            Object& slot = engine.create("slot" + std::to_string(i), &visible);
            slot.set_local_position(model->rocket_slots[i]);
        }
        spin_propellers(visible, 1800.0f);
    }

    Object& eye = engine.create("MainCamera", &rig);
    eye.set_tag(vocab::tag::main_camera);
    eye.set_local_position({0.0f, 7.0f, -26.0f});
    eye.set_local_rotation(look_rotation(Vec3(0.0f, -4.0f, 60.0f)));
    auto& cam = eye.add<Camera>();
    cam.field_of_view = 60.0f;
    cam.near_clip = 0.5f;
    cam.far_clip = 6000.0f;
    cam.culling_mask = ~layer_bit(kLayerRadar);

    // The pointer is what the first explanation is about: drawn larger than in a match.
    add_target_pointer(engine, rig);
    for (Object* child : rig.children())
        if (child->name().rfind("pointer", 0) == 0) child->set_local_scale(Vec3(2.5f));
    Object& krug = engine.create("krug", &rig);
    krug.set_local_position({0.0f, 4.0f, 14.0f});
    auto red = make_material("krug", ShaderKind::Unlit, Vec4(1.0f, 0.2f, 0.15f, 1.0f));
    red->double_sided = true;
    red->set_float("_NoFog", 1.0f);
    krug.add<MeshRenderer>(ring_mesh(5.0f, 0.7f), red);
    krug.set_active(false);

    add_firing(engine, rig);
    // Rockets take their launch speed from the plane's flight controller. The rig flies itself,
    // so its controller never runs: it only carries the speed.
    auto& speed = rig.add<match::avionokret>();
    speed.brz = menus::tutorial::kPace;
    speed.set_enabled(false);

    auto& scaling = rig.add<world::povecanje>();
    scaling.avv = &rig;

    auto& motor = rig.add<AudioSource>(cached_sound("motor"), true, true);
    motor.volume = 0.6f;

    auto& guide = rig.add<menus::tutorial>();
    guide.captain = make_tutorial_captain();
    guide.ruka = make_picture("hand");
    guide.krug = &krug;
    guide.skin = explanation_skin();
    return rig;
}

void build_tutorial(Engine& engine) {
    // The catalogue first: the explanations are copied from it when the scene starts.
    add_catalogue(engine);
    const TutorialLayout layout;
    apply_map_sky(engine, TutorialLayout::kMap);
    const std::string map(vocab::templ::maps[std::size_t(TutorialLayout::kMap)]);
    if (engine.has_template(map)) engine.instantiate(map);

    build_rig(engine, layout);

    // The prey: a target plane circling slowly ahead and to the right of the first turn.
    Object& prey = engine.create("prey");
    prey.set_tag(vocab::tag::pray);
    prey.set_position(layout.prey);
    prey.set_euler_angles({0.0f, layout.prey_heading, 0.0f});
    if (ModelPtr m = make_model("enemy_fighter")) {
        Object& body = engine.create("model", &prey);
        build_model(engine, body, *m, make_material("prey", ShaderKind::Lit));
        spin_propellers(body, 1800.0f);
    }
    auto& circling = prey.add<menus::meta>();
    circling.brz = 30.0f;
    circling.rot = 5.0f;

    // The skull the rig turns to: it stays (a dropped one would fade before its turn comes).
    Object& skull = engine.create("skull");
    skull.set_tag(vocab::tag::lobanja);
    skull.set_position(layout.skull);
    skull.set_local_scale(Vec3(3.0f));
    if (ModelPtr m = make_model("skull")) build_model(engine, skull, *m, make_material("skull", ShaderKind::Lit));
    skull.add<combat::sferrak>();

    // The refill sphere, with the guide arrow that shows once the single rocket is spent.
    Object& refill = engine.create("dopuna");
    refill.set_tag(vocab::tag::dopuna);
    refill.set_position(layout.sphere);
    dress_refill_sphere(engine, refill);
    Object& arrow = engine.create("strela", &refill);
    arrow.set_local_position({0.0f, 60.0f, 0.0f});
    arrow.set_local_scale(Vec3(4.0f));
    if (ModelPtr m = make_model("arrow")) build_model(engine, arrow, *m, make_material("arrow", ShaderKind::Unlit));
    arrow.set_active(false);
    refill.add<match::disconect>().strela = &arrow;
    face_player(refill);
}

SkinPtr chooser_skin() {
    auto s = std::make_shared<Skin>();
    s->name = "chooser";
    s->button.alignment = TextAnchor::MiddleCenter;
    s->button.bold = true;
    s->button.normal = StyleState{make_picture("button"), Vec4(1.0f)};
    s->button.hover = StyleState{make_picture("button_hover"), Vec4(1.0f)};
    s->button.active = StyleState{make_picture("button_pressed"), Vec4(0.85f, 0.92f, 1.0f, 1.0f)};
    s->button.border = 18.0f;
    return s;
}

menus::PanelLook friend_panel_look() {
    menus::PanelLook look;
    look.cover = make_picture("dark_cover");
    look.skin = chooser_skin();
    look.skin->name = "friend play";
    look.skin->box.normal = StyleState{make_picture("panel"), Vec4(1.0f)};
    look.skin->box.border = 24.0f;
    look.skin->label.normal.text_color = Vec4(1.0f, 0.96f, 0.85f, 1.0f);
    return look;
}

void build_room(Engine& engine) {
    apply_map_sky(engine, 0);

    Object& eye = engine.create("MainCamera");
    eye.set_tag(vocab::tag::main_camera);
    eye.set_position({0.0f, 2.0f, -20.0f});
    eye.look_at({0.0f, -2.5f, 0.0f});
    auto& cam = eye.add<Camera>();
    cam.field_of_view = 50.0f;
    cam.near_clip = 0.3f;

    // The chosen plane, high in the view above the buttons, turned to show its side.
    Object& plane = engine.create("avion");
    plane.set_position({0.0f, 3.2f, 0.0f});
    plane.set_euler_angles({-8.0f, 125.0f, -12.0f});
    if (ModelPtr m = make_plane_model(stored_plane(engine))) {
        build_model(engine, plane, *m, make_material("livery", ShaderKind::Lit));
        spin_propellers(plane, 900.0f);
    }

    // The friend-play part and its own view of the sky, both waiting for the chooser.
    Object& friend_eye = engine.create("friend camera");
    friend_eye.set_position({0.0f, 0.0f, -20.0f});
    friend_eye.set_euler_angles({-20.0f, 40.0f, 0.0f});
    auto& friend_cam = friend_eye.add<Camera>();
    friend_cam.depth = 1;
    friend_eye.set_active(false);

    Object& part = engine.create("foton");
    part.add<menus::foton>().look = friend_panel_look();
    part.set_active(false);

    Object& chooser = engine.create("room");
    auto& r = chooser.add<menus::room>();
    r.poz = make_chooser_backdrop();
    r.skin = chooser_skin();
    r.foton = &part;
    r.avion = &plane;
    r.cam = &friend_eye;
}

}  // namespace

void register_tutorial_scenes(Engine& engine) {
    engine.register_scene(std::string(vocab::scene::tutorial), build_tutorial);
    engine.register_scene(std::string(vocab::scene::room), build_room);
}

}  // namespace sk::content
