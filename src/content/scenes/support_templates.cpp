#include "content/scenes/support_templates.h"

#include <memory>
#include <string>

#include "world/destr.h"
#include "combat/lobanja.h"
#include "combat/radar.h"
#include "world/rotmad.h"
#include "combat/sferrak.h"
#include "combat/stit.h"
#include "combat/stitovi.h"
#include "combat/targ.h"
#include "combat/trag.h"
#include "combat/trailrenderer1.h"
#include "combat/znakpitanja.h"
#include "content/art/art.h"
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

// A flat square lying in the XZ plane, seen by the radar camera from above: the face, the dots
// and the halo are pictures on it.
MeshPtr make_radar_card(const char* name, float size) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    const float h = 0.5f * size;
    auto v = [&](float x, float z, float u, float w) {
        Vertex vx;
        vx.position = Vec3(x, 0.0f, z);
        vx.uv = Vec2(u, w);
        return vx;
    };
    m->vertices = {v(-h, -h, 0, 0), v(-h, h, 0, 1), v(h, h, 1, 1), v(h, -h, 1, 0)};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->recompute_bounds();
    return m;
}

// The player's marker: an arrow pointing along +Z, the plane's heading, which is the radar's top.
MeshPtr make_radar_arrow() {
    auto m = std::make_shared<Mesh>();
    m->name = "radar_arrow";
    auto v = [](float x, float z) {
        Vertex vx;
        vx.position = Vec3(x, 0.0f, z);
        return vx;
    };
    m->vertices = {v(0.0f, 0.7f), v(0.45f, -0.55f), v(0.0f, -0.28f), v(-0.45f, -0.55f)};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->recompute_bounds();
    return m;
}

// Radar pieces glow in their own colours whatever the map's fog: they are far below the terrain
// and would otherwise take the fog of thousands of units of distance.
MaterialPtr radar_material(const char* name, ShaderKind shader, Vec4 colour, const char* picture) {
    MaterialPtr m = make_material(name, shader, colour, picture ? make_picture(picture) : nullptr);
    m->set_float("_NoFog", 1.0f);
    m->double_sided = true;
    return m;
}

// A dot shows only inside the radar's round face: the camera's view is square and its corners
// show the world behind, where a dot of a far prey would float beside the radar.
class RadarDotClip : public Component {
public:
    float margin = 0.0f;  // half the dot's drawn size: it stays whole inside the rim

    void start() override { clip(); }
    void update() override { clip(); }

private:
    ObjectRef rig_;
    void clip() {
        if (!rig_) rig_ = engine().find("radar");
        const combat::radar* r = rig_ ? rig_->get<combat::radar>() : nullptr;
        auto* shown = object().get<MeshRenderer>();
        if (!r || !shown) return;
        const Vec3 d = object().position() - rig_->position();
        const float limit = 0.9f * combat::radar::range(r->xx) - margin * object().local_scale().x;
        shown->set_enabled(d.x * d.x + d.z * d.z <= limit * limit);
    }
};

Object& radar_piece(Engine& engine, Object* parent, const char* name, MeshPtr mesh, MaterialPtr material) {
    Object& o = engine.create(name, parent);
    o.set_layer(kLayerRadar);
    o.add<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// Vapour and smoke lines: soft across their width, and thinning out within a few units of the
// camera: smoke stays where it was laid while the chase camera flies on through it, and a line
// that did not fade would sweep a wide band across the view.
MaterialPtr soft_line_material(const char* name) {
    static const TexturePtr soft = make_picture("fx_trail");
    MaterialPtr m = make_material(name, ShaderKind::Rim, Vec4(1.0f), soft);
    m->set_float("_RimBase", 1.0f);
    m->set_float("_FadeNear", 8.0f);
    m->set_float("_FadeFar", 40.0f);
    return m;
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
    // Prey red, rockets yellow: a glowing round dot, a little larger than the template's scale
    // so that its core reads at the radar's size.
    static const MeshPtr card = make_radar_card("radar_dot", 1.6f);
    static const MaterialPtr prey = radar_material("radar_dot", ShaderKind::Transparent, Vec4(1.0f), "radar_dot_red");
    static const MaterialPtr rockets =
        radar_material("radar_rocket_dot", ShaderKind::Transparent, Vec4(1.0f), "radar_dot_yellow");
    root.add<MeshRenderer>(card, rocket ? rockets : prey);
    root.add<world::destr>().vre = kDotLife;
    root.add<RadarDotClip>().margin = 0.25f;  // the dot's glowing core and a little of its glow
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
    // No clear: the round face is drawn over the world and the square's corners show the view
    // behind, so the radar covers less of the player's own plane in a turn.
    cam.clear_color = false;
    cam.draw_sky = false;
    const float dots_below = combat::radar::kDotHeight - combat::radar::kRigHeight;
    // The face fills the camera's square exactly: its range follows the chosen plane as the
    // camera's does.
    const int plane = vocab::stored_index(engine.store(), vocab::key::avionb, vocab::key::kPlaneCount);
    static const MeshPtr unit_card = make_radar_card("radar_face", 1.0f);
    Object& face = radar_piece(engine, &rig, "radar face", unit_card,
                               radar_material("radar_face", ShaderKind::Transparent, Vec4(1.0f), "radar_back"));
    face.set_local_position({0.0f, dots_below - 40.0f, 0.0f});
    face.set_local_scale(Vec3(2.0f * combat::radar::range(plane)));
    // The sweep turns over the face, a round every three seconds, so that the screen reads as a
    // working radar; it is a picture on its own card just above the face.
    Object& sweep = radar_piece(engine, &rig, "radar sweep", unit_card,
                                radar_material("radar_sweep", ShaderKind::Transparent, Vec4(1.0f), "radar_sweep"));
    sweep.set_local_position({0.0f, dots_below - 30.0f, 0.0f});
    sweep.set_local_scale(face.local_scale());
    auto& spin = rig.add<world::rotmad>();
    spin.propeler = &sweep;
    spin.brz = 100.0f;
    Object& you = radar_piece(engine, &rig, "radar plane", make_radar_arrow(),
                              radar_material("radar_plane", ShaderKind::Unlit, {0.55f, 1.0f, 0.75f, 1.0f}, nullptr));
    // Under the dots, so that a prey or rocket close to the player still shows over the arrow.
    you.set_local_position({0.0f, dots_below - 10.0f, 0.0f});
    Object& ring = radar_piece(engine, &rig, "radar ring", make_radar_card("radar_halo", 2.6f),
                               radar_material("radar_ring", ShaderKind::Transparent, Vec4(1.0f), "radar_halo"));
    ring.set_local_position({0.0f, dots_below - 15.0f, 0.0f});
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
    line.material = soft_line_material("trail");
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
    line.material = soft_line_material("smoke");
    auto& t = smoke.add<combat::trailrenderer1>();
    t.objToFollow = &follow;
    t.limitTrailLength = max_points > 0;
    if (max_points > 0) t.maxPositions = max_points;
    t.distIncrement = 2.0f;
    return smoke;
}

}  // namespace sk::content
