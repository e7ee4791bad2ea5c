#include "content/scenes/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "content/art/art.h"
#include "content/meshes/model.h"
#include "content/scenes/scene_kit.h"
#include "content/scenes/water_surface.h"
#include "content/sounds/sounds.h"
#include "platform/core/audio_source.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"

namespace sk::content {

namespace {

constexpr int kMap = 1;       // the loch: water, hills all round, a low overcast that reads well
constexpr int kSkyVariant = 1;
constexpr float kTau = 6.28318531f;

// A flat diamond lying in the XZ plane pointing along +Z: a radar blip that shows heading.
MeshPtr make_blip_mesh(float size) {
    auto m = std::make_shared<Mesh>();
    m->name = "demo_blip";
    auto v = [&](float x, float z) {
        Vertex vx;
        vx.position = Vec3(x, 0, z) * size;
        vx.normal = Vec3(0, 1, 0);
        return vx;
    };
    m->vertices = {v(0, 1), v(0.6f, -0.7f), v(0, -0.3f), v(-0.6f, -0.7f)};
    m->indices = {0, 1, 2, 0, 2, 3};
    m->recompute_bounds();
    return m;
}

// The highest ground under a circle, so that a flight round it clears every hill.
float highest_ground(const Heightfield& field, Vec3 centre, float radius) {
    float top = 0.0f;
    for (int i = 0; i < 72; ++i) {
        float a = kTau * float(i) / 72.0f;
        for (float r : {radius - 20.0f, radius, radius + 20.0f})
            top = std::max(top, field.height_at(centre.x + r * std::sin(a), centre.z + r * std::cos(a)));
    }
    return top;
}

struct Flight {
    int plane;
    float radius;
    float phase;
    float height;  // above the highest ground under the circle
    float speed;
};

void build_demo(Engine& engine) {
    const MapInfo info = map_info(kMap);
    HeightfieldPtr field = make_terrain(kMap);

    // Sky, fog and sun come from the map, as a match sets them.
    RenderSettings& rs = engine.render_settings();
    rs.skybox = make_sky_material(kMap, kSkyVariant);
    const SkyPreset& sky = info.skies[std::size_t(kSkyVariant)];
    rs.fog = true;
    rs.fog_color = sky.fog;
    rs.fog_start = sky.fog_start;
    rs.fog_end = sky.fog_end;
    rs.ambient = info.ambient;
    rs.sun_direction = -info.sun_direction;  // the settings hold where the light goes

    Object& terrain = engine.create("terrain");
    terrain.add<TerrainRenderer>(field, make_terrain_material(kMap));
    build_map_water(engine, terrain, kMap, *field);

    auto livery = make_material("demo_livery", ShaderKind::Lit);
    auto blip_own = make_material("demo_blip_own", ShaderKind::Unlit, Vec4(0.35f, 0.85f, 1.0f, 1.0f));
    auto blip_other = make_material("demo_blip_other", ShaderKind::Unlit, Vec4(1.0f, 0.45f, 0.25f, 1.0f));
    MeshPtr blip = make_blip_mesh(26.0f);

    const Vec3 centre = info.centre;
    // A loose formation: every plane turns at the same rate, so they hold their places. The
    // leader first: the chase camera rides behind it. The turn is to the right, so a plane on
    // an inner ring a little ahead shows to the leader's right.
    const float turn_rate = 0.2f;  // radians per second
    // Where the leader starts: north-west of the centre, heading up the loch with the water in
    // view on the right for the first seconds (the screenshots).
    const float kLeaderPhase = -1.3f;
    const Flight flights[] = {
        {3, 170.0f, kLeaderPhase, 60.0f, 0.0f},
        {7, 148.0f, kLeaderPhase + 0.15f, 66.0f, 0.0f},
        {11, 182.0f, kLeaderPhase + 0.34f, 74.0f, 0.0f},
        {14, 165.0f, kLeaderPhase + 0.55f, 82.0f, 0.0f},
    };
    float top = 0.0f;
    for (const Flight& f : flights) top = std::max(top, highest_ground(*field, centre, f.radius));
    std::vector<Object*> planes;
    for (const Flight& f : flights) {
        ModelPtr model = make_plane_model(f.plane);
        if (!model) continue;
        Object& p = engine.create(plane_model_name(f.plane));
        auto& fly = p.add<CirclingFlight>();
        fly.centre = Vec3(centre.x, top + f.height, centre.z);
        fly.radius = f.radius;
        fly.speed = turn_rate * f.radius;
        fly.phase = f.phase;
        build_model(engine, p, *model, livery);
        spin_propellers(p, 1440.0f);
        Object& b = engine.create("blip", &p);
        b.set_local_position(Vec3(0.0f, 20.0f, 0.0f));
        b.set_layer(kRadarLayer);
        b.add<MeshRenderer>(blip, planes.empty() ? blip_own : blip_other);
        planes.push_back(&p);
    }
    if (planes.empty()) return;
    Object& leader = *planes.front();
    auto& motor = leader.add<AudioSource>(cached_sound("motor"), true, true);
    motor.volume = 0.35f;

    Object& smoke = engine.create("smoke");
    auto& trail = smoke.add<SmokeTrail>();
    // The wingman on the inner ring trails it, so the ribbon curves across the view.
    const std::size_t smoker = planes.size() > 1 ? 1 : 0;
    trail.source = planes[smoker];
    if (ModelPtr m = make_plane_model(flights[smoker].plane)) trail.offset = Vec3(0.0f, 0.3f, m->bounds_min.z - 0.5f);
    auto& line = smoke.add<LineRenderer>();
    line.material = make_material("demo_smoke", ShaderKind::Transparent);
    line.start_width = 0.8f;
    line.end_width = 4.5f;
    line.start_color = Vec4(1.0f, 1.0f, 1.0f, 0.7f);
    line.end_color = Vec4(0.9f, 0.92f, 0.95f, 0.0f);

    Object& cam = engine.create("main camera");
    cam.set_tag("MainCamera");
    auto& c = cam.add<Camera>();
    c.field_of_view = 55.0f;
    c.near_clip = 0.5f;
    c.far_clip = 4000.0f;
    c.culling_mask = ~(1u << kRadarLayer);
    c.background = sky.horizon;
    auto& chase = cam.add<ChaseCamera>();
    chase.target = &leader;

    // The radar: straight down over the circles, in the top-right corner, square on screen.
    Object& radar = engine.create("radar camera");
    // Low over the flight, so that the fog (measured from the camera) leaves the map clear;
    // north up, the leader in the middle.
    radar.set_position(Vec3(centre.x, top + 140.0f, centre.z));
    radar.look_at(Vec3(centre.x, 0.0f, centre.z), kForward);
    radar.add<TopDownFollow>().target = &leader;
    auto& r = radar.add<Camera>();
    r.orthographic = true;
    r.orthographic_size = 260.0f;
    r.near_clip = 1.0f;
    r.far_clip = top + 400.0f;
    r.depth = 1;
    r.draw_sky = false;
    r.background = Vec4(0.04f, 0.08f, 0.12f, 1.0f);
    const Screen& s = engine.screen();
    const float h = 0.3f, w = h * float(s.height) / float(std::max(s.width, 1));
    r.rect = ViewportRect{1.0f - w - 0.02f, 1.0f - h - 0.035f, w, h};

    engine.create("panel").add<DemoPanel>();
}

}  // namespace

void register_demo_scene(Engine& engine) { engine.register_scene(kDemoScene, build_demo); }

void CirclingFlight::update() {
    if (!placed_) {
        angle_ = phase;
        placed_ = true;
    } else {
        angle_ += speed / radius * dt();
    }
    float a = angle_;
    Vec3 pos = centre + Vec3(radius * std::sin(a), bob * std::sin(a * 3.0f), radius * std::cos(a));
    // Moving round with a growing angle is a right turn: heading = angle + 90°, banked right.
    float climb = glm::degrees(std::atan2(bob * 3.0f * std::cos(a * 3.0f), radius));
    object().set_position(pos);
    object().set_rotation(euler(-climb, glm::degrees(a) + 90.0f, -bank));
}

void TopDownFollow::late_update() {
    if (!target) return;
    Vec3 p = object().position(), t = target->position();
    object().set_position(Vec3(t.x, p.y, t.z));
}

void SmokeTrail::start() {
    line_ = object().get<LineRenderer>();
    if (line_) line_->points.clear();
}

void SmokeTrail::late_update() {
    if (!line_ || !source) return;
    Vec3 tail = source->transform_point(offset);
    since_ += dt();
    auto& pts = line_->points;
    if (pts.empty() || since_ >= interval) {
        since_ = 0.0f;
        pts.insert(pts.begin(), tail);  // newest first: the ribbon starts at the plane
        if (int(pts.size()) > points) pts.resize(std::size_t(points));
    } else {
        pts.front() = tail;
    }
    if (pts.size() == 1) pts.push_back(tail);
}

void ChaseCamera::late_update() {
    if (!target) return;
    Object& t = *target;
    // Follow the heading, not the bank: the horizon stays level while the plane leans.
    Vec3 fwd = t.forward();
    fwd.y = 0.0f;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : kForward;
    Vec3 right(fwd.z, 0.0f, -fwd.x);
    Vec3 want = t.position() - fwd * distance + Vec3(0.0f, height, 0.0f) + right * side;
    Object& me = object();
    if (!placed_) {
        me.set_position(want);
        placed_ = true;
    } else {
        float k = 1.0f - std::exp(-stiffness * dt());
        me.set_position(me.position() + (want - me.position()) * k);
    }
    me.look_at(t.position() + fwd * look_ahead + Vec3(0.0f, 2.0f, 0.0f));
}

const std::vector<std::string>& DemoPanel::greetings() {
    static const std::vector<std::string> g = {
        "Good hunting, pilot!",         // English
        "Доброй охоты, пилот!",         // Russian
        "Καλό κυνήγι, πιλότε!",         // Greek
        "صيدًا موفقًا أيها الطيار!",     // Arabic
        "ציד מוצלח, טייס!",             // Hebrew
        "शुभ शिकार, पायलट!",             // Hindi
        "狩猎愉快，飞行员！",            // Chinese
        "良い狩りを、パイロット！",      // Japanese
        "즐거운 사냥 되세요, 조종사!",   // Korean
        "መልካም አደን፣ አብራሪ!",            // Amharic
    };
    return g;
}

void DemoPanel::awake() {
    skin_ = std::make_shared<Skin>();
    skin_->name = "demo";
    const Vec4 text(0.93f, 0.97f, 1.0f, 1.0f);
    skin_->label.normal.text_color = text;
    skin_->label.alignment = TextAnchor::MiddleLeft;
    skin_->button.alignment = TextAnchor::MiddleCenter;
    skin_->button.bold = true;
    skin_->button.normal = StyleState{make_picture("button"), text};
    skin_->button.hover = StyleState{make_picture("button_hover"), Vec4(1.0f)};
    skin_->button.active = StyleState{make_picture("button_pressed"), Vec4(0.85f, 0.92f, 1.0f, 1.0f)};
    skin_->button.border = 18.0f;
    skin_->box.normal = StyleState{make_picture("panel"), Vec4(0.62f, 0.85f, 1.0f, 1.0f)};
    skin_->box.alignment = TextAnchor::UpperCenter;
    skin_->box.bold = true;
    skin_->box.border = 24.0f;
}

void DemoPanel::on_gui() {
    Gui& g = gui();
    const float W = float(screen_width()), H = float(screen_height());
    const int fs = std::max(8, int(H / 25.0f));
    skin_->label.font_size = fs;
    skin_->button.font_size = fs;
    skin_->box.font_size = fs;
    g.skin = skin_;

    const auto& lines = greetings();
    const float row = float(fs) * 1.45f;
    const float pad = float(fs) * 0.8f;
    const float title = float(fs) * 2.3f;  // the title sits inside the frame, under its border
    const float bh = float(fs) * 2.0f;
    const Rect panel{W * 0.02f, H * 0.04f, std::max(W * 0.3f, float(fs) * 13.0f),
                     title + row * float(lines.size()) + pad * 2.0f + bh};
    g.window(1, panel, [&](int) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            g.label(Rect{pad, title + row * float(i), panel.w - 2.0f * pad, row}, lines[i]);
        char text[48];
        std::snprintf(text, sizeof text, "Salute  \xc3\x97%d", presses);
        if (g.button(Rect{pad, title + row * float(lines.size()) + pad * 0.5f, panel.w - 2.0f * pad, bh}, text))
            ++presses;
    }, "FLIGHT DECK");

    // The radar's caption under it.
    GuiStyle small = skin_->label;
    small.font_size = std::max(8, int(H / 40.0f));
    small.alignment = TextAnchor::UpperRight;
    g.label(Rect{W * 0.5f, H * (0.035f + 0.3f) + 6.0f, W * 0.48f, float(small.font_size) * 1.5f}, "RADAR", small);
}

}  // namespace sk::content
