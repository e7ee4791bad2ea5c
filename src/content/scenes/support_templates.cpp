#include "content/scenes/support_templates.h"

#include <memory>
#include <string>

#include "combat/destr.h"
#include "combat/lobanja.h"
#include "combat/radar.h"
#include "combat/sferrak.h"
#include "combat/stit.h"
#include "combat/stitovi.h"
#include "combat/targ.h"
#include "combat/trag.h"
#include "combat/trailrenderer1.h"
#include "combat/znakpitanja.h"
#include "content/meshes/model.h"
#include "content/scenes/scene_kit.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui_types.h"
#include "platform/physics/physics_world.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

namespace {

constexpr float kDotLife = 0.6f;  // s: six drops of trace behind a moving target

// The pickups' banner: large yellow letters centred across the screen.
SkinPtr banner_skin() {
    static const SkinPtr skin = [] {
        auto s = std::make_shared<Skin>();
        s->name = "pickup banner";
        s->label.alignment = TextAnchor::UpperCenter;
        s->label.bold = true;
        s->label.normal.text_color = {1.0f, 0.85f, 0.2f, 1.0f};
        return s;
    }();
    return skin;
}

void model_on(Engine& engine, Object& root, const char* model, ShaderKind shader) {
    if (ModelPtr m = make_model(model)) build_model(engine, root, *m, make_material(model, shader));
}

Object& radar_piece(Engine& engine, Object* parent, const char* name, Vec4 colour) {
    Object& o = engine.create(name, parent);
    o.set_layer(kLayerRadar);
    o.add<MeshRenderer>(make_sphere_mesh(0.5f, 1, Vec4(1.0f), "radar_dot"),
                        make_material(name, ShaderKind::Unlit, colour));
    return o;
}

}  // namespace

void build_skull(Engine& engine, Object& root) {
    root.set_tag(vocab::tag::lobanja);
    model_on(engine, root, "skull", ShaderKind::Lit);
    auto& s = root.add<combat::lobanja>();
    s.rast = 0.2f;  // grows in from small
    root.set_local_scale(Vec3(s.rast));
}

void build_health(Engine& engine, Object& root) {
    root.set_tag(vocab::tag::zdravlje);
    // Taken from 100 units away, so drawn large enough to be seen from several times that, as
    // the shield is; the grow-in scales the root around it.
    Object& visible = engine.create("visible", &root);
    visible.set_local_scale(Vec3(6.0f));
    model_on(engine, visible, "health", ShaderKind::Lit);
    auto& h = root.add<combat::znakpitanja>();
    h.rast = 0.2f;
    h.skin = banner_skin();
    root.set_local_scale(Vec3(h.rast));
}

void build_shield(Engine& engine, Object& root) {
    root.set_tag(vocab::tag::stit);
    Object& visible = engine.create("visible", &root);
    visible.set_local_scale(Vec3(6.0f));
    model_on(engine, visible, "shield", ShaderKind::Lit);
    auto& s = root.add<combat::stit>();
    s.stit1 = &visible;
    s.skin = banner_skin();
}

void build_radar_dot(Engine&, Object& root, bool rocket) {
    root.set_layer(kLayerRadar);
    const Vec4 colour = rocket ? Vec4(1.0f, 0.85f, 0.1f, 1.0f) : Vec4(1.0f, 0.15f, 0.1f, 1.0f);
    root.add<MeshRenderer>(make_sphere_mesh(0.5f, 1, Vec4(1.0f), "radar_dot"),
                           make_material(rocket ? "radar_rocket_dot" : "radar_dot", ShaderKind::Unlit, colour));
    root.add<combat::destr>().vre = kDotLife;
}

void register_support_templates(Engine& engine) {
    engine.register_template(std::string(vocab::templ::skull), [&engine](Object& r) { build_skull(engine, r); });
    engine.register_template(std::string(vocab::templ::health), [&engine](Object& r) { build_health(engine, r); });
    engine.register_template(std::string(vocab::templ::shield), [&engine](Object& r) { build_shield(engine, r); });
    engine.register_template(std::string(vocab::templ::radar_dot),
                             [&engine](Object& r) { build_radar_dot(engine, r, false); });
    engine.register_template(std::string(vocab::templ::radar_rocket_dot),
                             [&engine](Object& r) { build_radar_dot(engine, r, true); });
}

Object& build_radar(Engine& engine) {
    Object& rig = engine.create("radar");
    // The camera sits on the rig (100 below sea level) and looks straight down at the dots 2900
    // further down; the terrain is behind it. Its top is the plane's heading.
    Object& eye = engine.create("radar camera", &rig);
    eye.set_local_euler_angles({90.0f, 0.0f, 0.0f});
    auto& cam = eye.add<Camera>();
    cam.orthographic = true;
    cam.near_clip = 1.0f;
    cam.far_clip = 4000.0f;
    cam.depth = 1;
    cam.culling_mask = layer_bit(kLayerRadar);
    cam.background = {0.05f, 0.16f, 0.08f, 1.0f};
    cam.draw_sky = false;
    const float dots_below = combat::radar::kDotHeight - combat::radar::kRigHeight;
    Object& you = radar_piece(engine, &rig, "radar plane", {0.2f, 1.0f, 0.3f, 1.0f});
    you.set_local_position({0.0f, dots_below + 10.0f, 0.0f});  // just above the dots
    Object& ring = radar_piece(engine, &rig, "radar ring", {0.2f, 0.5f, 0.25f, 1.0f});
    ring.set_local_position({0.0f, dots_below - 10.0f, 0.0f});
    auto& r = rig.add<combat::radar>();
    r.cam = &cam;
    r.lopta = vocab::templ::radar_dot;
    r.loptar = vocab::templ::radar_rocket_dot;
    r.plane = &you;
    r.loppley = &ring;
    return rig;
}

Object& build_shield_placer(Engine& engine) {
    Object& o = engine.create("stitovi");
    o.add<combat::stitovi>().stit = vocab::templ::shield;
    return o;
}

void face_player(Object& refill_sphere) { refill_sphere.add<combat::sferrak>(); }

void add_target_pointer(Engine& engine, Object& plane) {
    auto& t = plane.add<combat::targ>();
    for (int i = 0; i < 3; ++i) {
        Object& p = engine.create("pointer" + std::to_string(i), &plane);
        p.set_local_position({0.0f, 4.0f, 14.0f});
        if (i == 0) model_on(engine, p, "arrow", ShaderKind::Unlit);
        p.set_active(false);
        t.target.emplace_back(&p);
    }
}

Object& build_swing_trail(Engine& engine, Object& parent, Vec3 at, int points, float spacing, float brz,
                          float width, Vec4 colour) {
    Object& trail = engine.create("trail", &parent);
    trail.set_local_position(at);
    auto& line = trail.add<LineRenderer>();
    line.start_width = width;
    line.end_width = width * 0.2f;
    line.start_color = colour;
    line.end_color = Vec4(colour.r, colour.g, colour.b, 0.0f);
    line.material = make_material("trail", ShaderKind::Transparent);
    auto& t = trail.add<combat::trag>();
    t.brz = brz;
    for (int i = 0; i < points; ++i) {
        Object& p = engine.create("trail point", &trail);
        p.set_local_position({0.0f, 0.0f, -spacing * float(i)});
        t.cube.emplace_back(&p);
    }
    return trail;
}

Object& build_smoke_trail(Engine& engine, Object& follow, float width, Vec4 colour, int max_points) {
    Object& smoke = engine.create("smoke trail");
    auto& line = smoke.add<LineRenderer>();
    line.start_width = width;  // the oldest smoke has spread and faded
    line.end_width = width * 0.3f;
    line.start_color = Vec4(colour.r, colour.g, colour.b, 0.0f);
    line.end_color = colour;
    line.material = make_material("smoke", ShaderKind::Transparent);
    auto& t = smoke.add<combat::trailrenderer1>();
    t.objToFollow = &follow;
    t.limitTrailLength = max_points > 0;
    if (max_points > 0) t.maxPositions = max_points;
    t.distIncrement = 2.0f;
    return smoke;
}

}  // namespace sk::content
