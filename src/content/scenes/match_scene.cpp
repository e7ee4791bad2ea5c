#include "content/scenes/match_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "world/destr.h"
#include "content/art/art.h"
#include "content/meshes/model.h"
#include "content/scenes/effects_templates.h"
#include "content/scenes/firing_templates.h"
#include "content/scenes/opponents_templates.h"
#include "content/scenes/scene_kit.h"
#include "content/scenes/support_templates.h"
#include "content/scenes/water_surface.h"
#include "content/sounds/sounds.h"
#include "localisation/fps.h"
#include "match/avionokret.h"
#include "match/kill.h"
#include "match/match_start.h"
#include "match/ownership.h"
#include "match/target.h"
#include "platform/core/audio_source.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"
#include "world/material.h"
#include "world/povecanje.h"
#include "world/smooth_follow.h"

namespace sk::content {

namespace {

constexpr int kSpawnPoints = 6;
// Spawn points stand this far from the map's centre, heading round it with the centre on their
// right: the prey that start there circle to the right (bombers, birds), and circles that
// begin this way stay round the middle of the map instead of running out to its walls.
constexpr float kSpawnRing = 650.0f;
// Along the first stretch of a start, the ground stays at least this far below the plane: it
// sets off into open air, with nothing ahead for its obstacle ray to warn of for the first ten
// seconds or so of level flight.
constexpr float kClearAhead = 1500.0f;
constexpr float kClearBelow = 70.0f;
constexpr int kHealthPickups = 3;
constexpr float kHealthRing = 450.0f;

// The map the starter spawns for a stored index: one outside the maps falls back to the first,
// as the starter's own choice does, so that the scene's sky and centre belong to that map.
int chosen_map(int m) { return m >= 0 && m < kMapCount ? m : 0; }

// Ground height under a world point: the map's terrain stands at its `origin`.
float ground_at(const Heightfield& field, const MapInfo& info, float x, float z) {
    return field.height_at(x - info.origin.x, z - info.origin.z);
}


// The height a plane starting at (x, z) on `heading` (degrees) flies at: `above` the ground
// below it, or higher where the ground ahead rises, so that the first stretch is open air.
float clear_height(const Heightfield& field, const MapInfo& info, float x, float z, float heading, float above) {
    const float a = glm::radians(heading);
    const Vec3 ahead(std::sin(a), 0.0f, std::cos(a));
    float y = ground_at(field, info, x, z) + above;
    for (float d = 0.0f; d <= kClearAhead; d += 10.0f) {
        const Vec3 p = Vec3(x, 0.0f, z) + ahead * d;
        y = std::max(y, ground_at(field, info, p.x, p.z) + kClearBelow);
    }
    return y;
}

// A pickup or the refill sphere flies near (x, z), over open ground: the nearest point whose
// ground within `radius` neither drops into a gorge nor rises into a crag, so that a plane can
// come at it low from any side. It stands `above` the highest ground round it.
Vec3 open_spot(const Heightfield& field, const MapInfo& info, float x, float z, float radius, float above) {
    auto span = [&](float cx, float cz, float& high) {
        float low = 1e9f;
        high = -1e9f;
        for (float dx = -radius; dx <= radius; dx += radius / 4.0f)
            for (float dz = -radius; dz <= radius; dz += radius / 4.0f) {
                const float h = ground_at(field, info, cx + dx, cz + dz);
                low = std::min(low, h);
                high = std::max(high, h);
            }
        return high - low;
    };
    float best_x = x, best_z = z, best_high = 0.0f, best = span(x, z, best_high);
    for (float r = 50.0f; r <= 400.0f && best > 40.0f; r += 50.0f)
        for (int k = 0; k < 16; ++k) {
            const float a = 6.2831853f * float(k) / 16.0f, cx = x + r * std::sin(a), cz = z + r * std::cos(a);
            float high = 0.0f;
            const float v = span(cx, cz, high);
            if (v < best) best = v, best_x = cx, best_z = cz, best_high = high;
        }
    return {best_x, best_high + above, best_z};
}

// The far land as one mesh: the skirt's quads outside the detailed ground (the detailed ground
// covers the rest, and the skirt's samples fall on its edge, so every quad is wholly in or out).
// Drawn as a mesh it leaves out the hidden middle altogether, which a height field could not.
MeshPtr make_skirt_mesh(const Heightfield& skirt, float inner_size) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = skirt.name;
    const int n = skirt.resolution;
    const float sp = skirt.spacing(), offset = 0.5f * (skirt.size - inner_size);
    const float inv = 1.0f / float(n - 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            Vertex v;
            v.position = {float(x) * sp, skirt.sample(x, z) * skirt.height, float(z) * sp};
            v.normal = skirt.normal_at(v.position.x, v.position.z);
            v.uv = {float(x) * inv, float(z) * inv};
            mesh->vertices.push_back(v);
        }
    auto at = [n](int x, int z) { return std::uint32_t(z * n + x); };
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
            const float cx = (float(x) + 0.5f) * sp - offset, cz = (float(z) + 0.5f) * sp - offset;
            if (cx > 0.0f && cz > 0.0f && cx < inner_size && cz < inner_size) continue;
            // Clockwise seen from above in a left-handed frame: front faces up.
            mesh->indices.insert(mesh->indices.end(),
                                 {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)});
        }
    mesh->recompute_bounds();
    return mesh;
}

// Everything the maps share: the terrain with its collider and, on a map with water, the
// water surface.
void build_map(Engine& engine, Object& root, int m) {
    // The map stays when the master client who spawned it leaves; it never moves.
    auto& view = root.add<net::NetworkView>();
    view.sync_transform = false;
    view.stays_with_room = true;
    const MapInfo info = map_info(m);
    HeightfieldPtr field = make_terrain(m);
    MaterialPtr ground = make_terrain_material(m);
    root.add<TerrainRenderer>(field, ground);
    root.add<Collider>(Collider::terrain(field));
    // The control texture is rebuilt from the map's picture after the start; the picture itself
    // is the fourth layer, spread once over the whole map.
    TexturePtr picture = make_map_picture(m);
    auto& texturing = root.add<world::material>();
    texturing.mapa1 = picture;
    texturing.mapa = picture;
    Image control(std::max(1, picture->width() / 2), std::max(1, picture->width() / 2));
    texturing.splat = make_texture("control", std::move(control));
    texturing.splat->wrap = TextureWrap::Clamp;
    texturing.mat = ground;
    for (const std::string& grass : info.grass_candidates)
        if (TexturePtr t = make_texture_by_name(grass)) texturing.zeleno.push_back(t);
    root.set_layer(kLayerDefault);
    // The far land to the horizon; nothing flies over it, so it needs no collider.
    Object& skirt = engine.create("skirt", &root);
    const float margin = 0.5f * (kSkirtSize - info.size);
    skirt.set_local_position({-margin, 0.0f, -margin});
    skirt.add<MeshRenderer>(make_skirt_mesh(*make_skirt(m), info.size), make_skirt_material(m));
    build_map_water(engine, root, m, *field);
}

// A player's plane: flight, the visible model that rolls, the camera anchor, a rocket slot for
// each rocket the hangar lists (plane i carries i + 4), the decoy flares and the shield bubble.
void build_plane(Engine& engine, Object& root, int index) {
    root.set_tag(vocab::tag::player);
    // The other player's copy is drawn a tenth of a second behind, between updates.
    root.add<net::NetworkView>().interpolation_delay = 0.1f;
    ModelPtr model = make_plane_model(index);
    auto livery = make_material("livery", ShaderKind::Lit);

    Object& visible = engine.create("model", &root);
    if (model) build_model(engine, visible, *model, livery);

    Object& anchor = engine.create("targa", &root);
    anchor.set_local_position({0.0f, 6.0f, -24.0f});

    if (model) {
        for (std::size_t i = 0; i < model->rocket_slots.size(); ++i) {
            Object& slot = engine.create("slot" + std::to_string(i), &visible);
            slot.set_local_position(model->rocket_slots[i]);
        }
    }

    Object& flares = engine.create("mamac", &root);
    if (ModelPtr flare = make_model("decoy_flare")) build_model(engine, flares, *flare, make_material("flare", ShaderKind::Additive));
    flares.set_local_position({0.0f, -1.0f, -8.0f});
    flares.set_active(false);

    Object& shield = engine.create("stit", &root);
    auto bubble = make_material("shield_bubble", ShaderKind::Transparent, Vec4(0.45f, 0.8f, 1.0f, 0.25f));
    bubble->double_sided = true;
    shield.add<MeshRenderer>(make_sphere_mesh(11.0f, 2, Vec4(1.0f), "shield_bubble"), bubble);
    shield.set_active(false);

    auto& motor = root.add<AudioSource>(cached_sound("motor"), true, true);
    motor.volume = 0.6f;

    // Far prey and rockets are drawn larger, so that they stay readable on a phone.
    auto& scaling = root.add<world::povecanje>();
    scaling.avv = &root;
    scaling.view = [&root] { return match::is_owned(root); };

    // The match rules and the HUD.
    auto& rules = root.add<match::target>();
    rules.targa = &anchor;
    rules.avion = &visible;
    rules.eks = vocab::templ::plane_explosion;
    rules.mamac = &flares;
    rules.avstit = &shield;
    rules.stit1 = vocab::kTranslatedTexts[11];   // "SHIELD"
    rules.zivoti = vocab::kTranslatedTexts[12];  // "LIVES COMPLETED"
    rules.viktori = make_picture("victory");
    rules.defeat = make_picture("defeat");
    rules.newrank = make_picture("rank_banner");
    rules.ranklose = make_picture("rank_banner_lost");
    // The ribbons' middles and heights as the pictures draw them (the band bows up in the middle).
    rules.banner_skin = std::make_shared<Skin>();
    rules.banner_skin->name = "end banner";
    rules.victory_words = {"VICTORY", {1.0f, 1.0f, 1.0f, 1.0f}, 0.70f, 0.22f};
    rules.defeat_words = {"DEFEAT", {1.0f, 0.93f, 0.9f, 1.0f}, 0.70f, 0.22f};
    rules.newrank_words = {"NEW RANK", {0.3f, 0.16f, 0.02f, 1.0f}, 0.48f, 0.18f};
    rules.ranklose_words = {"RANK LOST", {1.0f, 1.0f, 1.0f, 1.0f}, 0.48f, 0.18f};
    rules.crveno = make_picture("bar_health");
    rules.bar = make_picture("bar_frame");
    rules.zeleno = make_picture("bar_kills");
    rules.barz = make_picture("bar_frame");
    rules.lobanja = make_picture("skull");
    rules.mamact = make_picture("decoy_button");
    // Notices and the skull gain span the screen's width: centred, warm white.
    auto notices = std::make_shared<Skin>();
    notices->name = "notices";
    notices->label.alignment = TextAnchor::UpperCenter;
    notices->label.normal.text_color = Vec4(1.0f, 0.96f, 0.85f, 1.0f);
    notices->label.bold = true;
    rules.skin1 = notices;
    rules.hand_to_camera = [](Object& camera, Object* follow, Object* look_at) {
        if (auto* rig = camera.get<world::SmoothFollow>()) {
            rig->target = follow;
            rig->targ = look_at;
        }
    };

    auto& fly = root.add<match::avionokret>();
    fly.aviono = &visible;
    fly.audio = &motor;
    // The ground, and the boundary dome round the play area (which ignores every other ray).
    fly.mask = layer_bit(kLayerDefault) | layer_bit(kLayerIgnoreRaycast);
    fly.okretanj = make_picture("roll_button");
    fly.ubrzanje = make_picture("boost_button");

    add_firing(engine, root);
    add_target_pointer(engine, root);
    spin_propellers(visible, 1800.0f);
    // Vapour from the wing tips.
    if (model) {
        const float span = std::max(std::abs(model->bounds_min.x), std::abs(model->bounds_max.x));
        for (float side : {-1.0f, 1.0f})
            build_swing_trail(engine, visible, {side * span * 0.95f, 0.0f, 0.0f}, 12, 2.0f, 150.0f, 0.35f,
                              Vec4(1.0f, 1.0f, 1.0f, 0.45f));
    }
}

void build_match(Engine& engine) {
    Store& store = engine.store();
    const int m = chosen_map(store.get_int(vocab::key::mapep));
    const MapInfo info = map_info(m);
    HeightfieldPtr field = make_terrain(m);

    apply_map_sky(engine, m);

    // The map's centre is the world's origin. The point planes turn back toward stands over
    // the highest ground of the play area, so that a plane turned back climbs clear of every
    // hill on its way to it.
    float top = 0.0f;
    for (float x = -kPlayHalf; x <= kPlayHalf; x += 25.0f)
        for (float z = -kPlayHalf; z <= kPlayHalf; z += 25.0f) top = std::max(top, ground_at(*field, info, x, z));
    const Vec3 centre(0.0f, std::max(ground_at(*field, info, 0.0f, 0.0f) + info.spawn_height + 60.0f, top + 60.0f), 0.0f);

    // The point planes turn back toward, and the surface that warns of terrain ahead: a dome
    // round the play area seen from inside, clear until the flight controller tints it. It is
    // also the play area's limit: its collider, on the layer other rays ignore, stands in the
    // flight controller's obstacle ray, which turns a plane flying at it back to the centre.
    Object& centar = engine.create("centar");
    centar.set_tag(vocab::tag::centar);
    centar.set_position(centre);
    auto warning = make_material("warning", ShaderKind::Transparent, Vec4(1.0f, 0.0f, 0.0f, 0.0f));
    warning->double_sided = true;
    warning->set_float("_NoFog", 1.0f);
    warning->set_float("_Overlay", 1.0f);
    MeshPtr dome = make_sphere_mesh(kBoundary, 3, Vec4(1.0f), "warning");
    centar.add<MeshRenderer>(dome, warning);
    centar.set_layer(kLayerIgnoreRaycast);
    centar.add<Collider>(Collider::mesh(dome));

    // Spawn points round the centre, each heading on round the ring (the centre on its right).
    auto ring_pose = [&](Object& p, float radius, float angle_deg, float above) {
        const float a = glm::radians(angle_deg);
        const float x = radius * std::sin(a), z = radius * std::cos(a);
        const float heading = angle_deg + 90.0f;
        p.set_position({x, clear_height(*field, info, x, z, heading, above), z});
        p.set_euler_angles({0.0f, heading, 0.0f});
    };
    std::vector<ObjectRef> points;
    for (int i = 0; i < kSpawnPoints; ++i) {
        Object& p = engine.create("spawn" + std::to_string(i));
        ring_pose(p, kSpawnRing, 360.0f * float(i) / float(kSpawnPoints), info.spawn_height);
        points.emplace_back(&p);
    }
    // The respawn point: on the ring halfway between two spawn points, likewise clear ahead.
    Object& respawn = engine.create("spawn");
    respawn.set_tag(vocab::tag::spawn);
    ring_pose(respawn, kSpawnRing, 180.0f / float(kSpawnPoints), info.spawn_height + 40.0f);

    // Health pickups inside the ring, between the spawn points: a player who has lost lives finds
    // one whichever way the match took him. Each is taken once.
    for (int i = 0; i < kHealthPickups; ++i) {
        const float a = glm::radians(360.0f * (float(2 * i) + 1.5f) / float(kSpawnPoints));
        const float x = kHealthRing * std::sin(a), z = kHealthRing * std::cos(a);
        engine.instantiate(vocab::templ::health, open_spot(*field, info, x, z, 100.0f, info.spawn_height), Quat(1, 0, 0, 0));
    }

    // The refill sphere with its guide arrow, near the centre.
    Object& refill = engine.create("dopuna");
    refill.set_tag(vocab::tag::dopuna);
    refill.set_position(open_spot(*field, info, 260.0f, 180.0f, 120.0f, info.spawn_height));
    dress_refill_sphere(engine, refill);
    Object& arrow = engine.create("strela", &refill);
    arrow.set_local_position({0.0f, 60.0f, 0.0f});
    arrow.set_local_scale(Vec3(4.0f));
    if (ModelPtr model = make_model("arrow")) build_model(engine, arrow, *model, make_material("arrow", ShaderKind::Unlit));
    arrow.set_active(false);
    refill.add<match::disconect>().strela = &arrow;
    face_player(refill);

    // The scene's text catalogue: banners and notices read their wording from it.
    add_catalogue(engine);

    Object& score = engine.create("skor");
    score.set_tag(vocab::tag::skor);
    auto& counter = score.add<match::kill>();
    counter.zeleno = make_picture("bar_kills");
    counter.barz = make_picture("bar_frame");

    Object& camera = engine.create("MainCamera");
    camera.set_tag(vocab::tag::main_camera);
    camera.set_position(centre + Vec3(0.0f, 30.0f, -kSpawnRing));
    auto& cam = camera.add<Camera>();
    cam.field_of_view = 60.0f;
    cam.near_clip = 0.5f;
    cam.far_clip = 6000.0f;
    cam.culling_mask = ~layer_bit(kLayerRadar);
    auto& follow = camera.add<world::SmoothFollow>();
    follow.distance = 22.0f;
    follow.rotationDamping = 3.0f;
    // Never inside a hill or under the water: the rig keeps above the ground and clear of it.
    follow.ground = layer_bit(kLayerDefault) | layer_bit(kLayerWater);
    follow.clearance = 6.0f;

    Object& music_object = engine.create("music");
    auto& music = music_object.add<AudioSource>(cached_sound("music"), true, true);
    music.volume = 0.45f;

    Object& starter_object = engine.create("pocins");
    auto& starter = starter_object.add<match::pocins>();
    for (int i = 0; i < vocab::key::kPlaneCount; ++i) starter.avion.push_back(vocab::templ::plane(i));
    for (std::string_view name : vocab::templ::maps) starter.zemlje.emplace_back(name);
    starter.spawn = points;
    starter.nep = vocab::templ::nep;
    starter.b2 = vocab::templ::b2;
    starter.nocnaptica = vocab::templ::nocnaptica;
    for (int v = 0; v < 2; ++v) {
        starter.skybox.push_back(make_sky_material(m, v));
        starter.magla.push_back(info.skies[std::size_t(v)].fog);
    }
    starter.muzika = &music;

    build_radar(engine);
    build_shield_placer(engine);

    // The hidden frame-rate overlay, unlocked by many quick taps.
    auto overlay_skin = std::make_shared<Skin>();
    overlay_skin->name = "fps";
    overlay_skin->label.bold = true;
    overlay_skin->label.normal.text_color = Vec4(1.0f, 1.0f, 0.6f, 1.0f);
    engine.create("fps").add<localisation::fps>().skin = overlay_skin;

    // The airship over the map's centre; in two matches of three it leaves at once.
    engine.instantiate(vocab::templ::airship, centre + Vec3(0.0f, 120.0f, 0.0f), Quat(1, 0, 0, 0));
}

}  // namespace

void register_match_scene(Engine& engine) {
    for (int m = 0; m < kMapCount; ++m)
        engine.register_template(std::string(vocab::templ::maps[std::size_t(m)]),
                                 [&engine, m](Object& root) { build_map(engine, root, m); }, map_info(m).origin);
    for (int i = 0; i < vocab::key::kPlaneCount; ++i)
        engine.register_template(vocab::templ::plane(i), [&engine, i](Object& root) { build_plane(engine, root, i); });
    // The kits first; the match's own variants below replace some of their templates.
    register_firing_templates(engine);
    register_opponent_templates(engine);
    register_support_templates(engine);
    // Rockets draw a smoke line behind them that fades after they are gone.
    auto smoky = [&engine](void (*build)(Engine&, Object&), Vec4 colour) {
        return [&engine, build, colour](Object& root) {
            build(engine, root);
            Object& smoke = build_smoke_trail(engine, root, 0.8f, colour, 60);
            smoke.add<Outlive>().watched = &root;
        };
    };
    engine.register_template(std::string(vocab::templ::player_rocket), smoky(build_player_rocket, Vec4(0.92f, 0.92f, 0.9f, 0.7f)));
    engine.register_template(std::string(vocab::templ::enemy_rocket), smoky(build_enemy_rocket, Vec4(0.75f, 0.7f, 0.65f, 0.7f)));
    engine.register_template(std::string(vocab::templ::simple_rocket), smoky(build_simple_rocket, Vec4(0.92f, 0.92f, 0.9f, 0.7f)));
    // The prey's propellers turn as well.
    engine.register_template(std::string(vocab::templ::nep), [&engine](Object& root) {
        build_enemy_plane(engine, root);
        spin_propellers(root, 1800.0f);
    });
    engine.register_template(std::string(vocab::templ::b2), [&engine](Object& root) {
        build_bomber(engine, root);
        spin_propellers(root, 1200.0f);
    });
    engine.register_template(std::string(vocab::templ::plane_explosion),
                             [&engine](Object& root) { build_explosion(engine, root, Blast::Plane, 2.5f); });
    engine.register_scene(std::string(vocab::scene::igra), build_match);
}

}  // namespace sk::content
