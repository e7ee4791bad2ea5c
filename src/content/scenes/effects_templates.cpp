#include "content/scenes/effects_templates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "world/destr.h"
#include "content/art/art.h"
#include "content/meshes/model.h"
#include "content/scenes/scene_kit.h"
#include "platform/core/particles.h"
#include "platform/core/renderers.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

namespace {

// One material per sprite and blend, shared by every effect: the sprite is drawn once and
// sent to the GPU once, however many explosions a match has.
MaterialPtr sprite_material(const char* picture, ShaderKind blend) {
    MaterialPtr m = make_material(std::string("fx:") + picture, blend, Vec4(1.0f), make_picture(picture));
    m->double_sided = true;
    return m;
}
const MaterialPtr& fire() {
    static const MaterialPtr m = sprite_material("fx_fire", ShaderKind::Additive);
    return m;
}
const MaterialPtr& spark() {
    static const MaterialPtr m = sprite_material("fx_spark", ShaderKind::Additive);
    return m;
}
const MaterialPtr& smoke() {
    static const MaterialPtr m = sprite_material("fx_smoke", ShaderKind::Transparent);
    return m;
}
const MaterialPtr& debris() {
    static const MaterialPtr m = sprite_material("fx_debris", ShaderKind::Transparent);
    return m;
}
const MaterialPtr& spray() {
    static const MaterialPtr m = sprite_material("fx_spray", ShaderKind::Transparent);
    return m;
}
const MaterialPtr& drop() {
    static const MaterialPtr m = sprite_material("fx_drop", ShaderKind::Transparent);
    return m;
}
const MaterialPtr& ring() {
    static const MaterialPtr m = sprite_material("fx_ring", ShaderKind::Transparent);
    return m;
}

ParticleSystem& layer(Engine& engine, Object& root, const char* name, const MaterialPtr& material) {
    Object& o = engine.create(name, &root);
    auto& p = o.add<ParticleSystem>();
    p.material = material;
    return p;
}

// How many particles a blast of this kind throws: big wrecks throw more.
int count_for(Blast kind, int base) {
    switch (kind) {
        case Blast::Rocket: return base;
        case Blast::Bird: return std::max(2, base * 2 / 3);
        case Blast::Plane: return base * 4 / 3;
        case Blast::Bomber: return base * 2;
        case Blast::Airship: return base * 2;
    }
    return base;
}

}  // namespace

float blast_radius(Blast kind) {
    switch (kind) {
        case Blast::Rocket: return 2.5f;
        case Blast::Bird: return 1.6f;
        case Blast::Plane: return 4.0f;
        case Blast::Bomber: return 9.0f;
        case Blast::Airship: return 14.0f;
    }
    return 3.0f;
}

void blast_fit::start() {
    Object& o = object();
    const Vec3 at = o.position();
    float scale = 1.0f;
    // Drawn as much larger with distance as the prey (square root of the distance), so that a
    // far kill still reads as one.
    if (const Object* player = engine().find_first(vocab::tag::player))
        scale = std::max(1.0f, std::sqrt(glm::distance(player->position(), at)));
    // Never wider than a share of the view, however near.
    if (const Camera* cam = main_camera(engine())) {
        const float d = glm::distance(cam->object().position(), at);
        scale = std::min(scale, std::max(0.05f, max_share * d) / std::max(radius, 1e-3f));
    }
    o.set_local_scale(Vec3(scale));
}

void keep_clear::late_update() {
    Object* m = model.get();
    if (!m) return;
    const Camera* cam = main_camera(engine());
    if (!cam) return;
    const float parent_scale = m->parent() ? m->parent()->lossy_scale().x : 1.0f;
    const float d = glm::distance(cam->object().position(), m->position());
    const float drawn = length * std::max(parent_scale, 1e-6f);
    // Never smaller than the rocket itself (as it hung on the rack), never more than the share.
    m->set_local_scale(Vec3(std::min(1.0f, std::max(length, share * d) / drawn)));
}

void build_explosion(Engine& engine, Object& root, Blast kind, float life) {
    const float r = blast_radius(kind);
    auto& fit = root.add<blast_fit>();
    fit.radius = r;
    // Near the camera a bigger wreck still makes a bigger blast: a bird's fills a twentieth of
    // the distance, an airship's an eighth.
    fit.max_share = 0.035f * std::sqrt(r);

    // A white flash over everything for a blink.
    ParticleSystem& flash = layer(engine, root, "flash", spark());
    flash.burst = 1;
    flash.lifetime = {0.18f, 0.18f};
    flash.size = {2.6f * r, 2.6f * r};
    flash.end_size = 1.4f;
    flash.start_color = {1.0f, 0.9f, 0.7f, 0.8f};
    flash.end_color = {1.0f, 0.6f, 0.2f, 0.0f};

    // The fireball: puffs thrown out and braked hard, white-hot to red, swelling as they cool.
    ParticleSystem& ball = layer(engine, root, "fire", fire());
    ball.burst = count_for(kind, 10);
    ball.lifetime = {0.35f * life, 0.55f * life};
    ball.speed = {0.6f * r, 3.2f * r};
    ball.drag = 3.0f;
    ball.size = {0.7f * r, 1.3f * r};
    ball.end_size = 2.0f;
    ball.spin = {20.0f, 90.0f};
    ball.emit_radius = 0.35f * r;
    // Added light: a few overlapping puffs already burn white in the middle.
    ball.start_color = {1.0f, 0.68f, 0.32f, 0.7f};
    ball.end_color = {0.7f, 0.16f, 0.03f, 0.0f};

    // Sparks flying far and falling.
    ParticleSystem& sparks = layer(engine, root, "sparks", spark());
    sparks.burst = count_for(kind, 14);
    sparks.lifetime = {0.3f * life, 0.5f * life};
    sparks.speed = {3.5f * r, 7.0f * r};
    sparks.drag = 1.2f;
    sparks.gravity = {0.0f, -2.0f * r, 0.0f};
    sparks.size = {0.25f * r, 0.4f * r};
    sparks.end_size = 0.3f;
    sparks.start_color = {1.0f, 0.9f, 0.6f, 1.0f};
    sparks.end_color = {1.0f, 0.4f, 0.1f, 0.0f};

    // Smoke rising from where the fire was, dark and spreading, gone by the end.
    ParticleSystem& puffs = layer(engine, root, "smoke", smoke());
    puffs.burst = count_for(kind, 9);
    puffs.delay = 0.04f * life;
    puffs.lifetime = {0.6f * life, 0.88f * life};
    puffs.speed = {0.4f * r, 1.0f * r};
    puffs.direction = {0.0f, 1.0f, 0.0f};
    puffs.spread = 80.0f;
    puffs.drag = 1.5f;
    puffs.gravity = {0.0f, 0.35f * r, 0.0f};
    puffs.size = {1.0f * r, 1.5f * r};
    puffs.end_size = 2.4f;
    puffs.spin = {5.0f, 30.0f};
    puffs.emit_radius = 0.5f * r;
    puffs.fade_in = 0.15f;
    puffs.fade_out = 0.6f;
    puffs.start_color = {0.22f, 0.2f, 0.19f, 0.75f};
    puffs.end_color = {0.5f, 0.5f, 0.5f, 0.0f};

    // Wreckage: dark chunks tumbling out and down.
    ParticleSystem& bits = layer(engine, root, "debris", debris());
    bits.burst = count_for(kind, 6);
    bits.lifetime = {0.55f * life, 0.8f * life};
    bits.speed = {4.0f * r, 7.0f * r};
    bits.drag = 0.6f;
    bits.gravity = {0.0f, -3.0f * r, 0.0f};
    bits.size = {0.12f * r, 0.24f * r};
    bits.spin = {180.0f, 540.0f};
    bits.start_color = {1.0f, 1.0f, 1.0f, 1.0f};
    bits.end_color = {1.0f, 1.0f, 1.0f, 0.0f};

    root.add<world::destr>().vre = life;
}

void build_splash(Engine& engine, Object& root, float life) {
    const float r = 4.0f;
    auto& fit = root.add<blast_fit>();
    fit.radius = 2.0f * r;
    fit.max_share = 0.14f;  // a plume of water stands tall

    // The plume: white spray thrown up, falling back and spreading.
    ParticleSystem& plume = layer(engine, root, "spray", spray());
    plume.object().set_local_position({0.0f, 0.4f * r, 0.0f});  // the plume stands on the water
    plume.burst = 16;
    plume.lifetime = {0.5f * life, 0.75f * life};
    plume.speed = {1.5f * r, 7.0f * r};
    plume.direction = {0.0f, 1.0f, 0.0f};
    plume.spread = 12.0f;
    plume.drag = 0.8f;
    plume.gravity = {0.0f, -4.0f * r, 0.0f};
    plume.size = {0.5f * r, 0.9f * r};
    plume.end_size = 2.6f;
    plume.spin = {10.0f, 40.0f};
    plume.emit_radius = 0.3f * r;
    plume.fade_out = 0.5f;
    plume.start_color = {1.0f, 1.0f, 1.0f, 0.95f};
    plume.end_color = {0.9f, 0.95f, 1.0f, 0.0f};

    // Droplets arcing out of the crown.
    ParticleSystem& drops = layer(engine, root, "droplets", drop());
    drops.burst = 28;
    drops.lifetime = {0.45f * life, 0.7f * life};
    drops.speed = {3.0f * r, 6.0f * r};
    drops.direction = {0.0f, 1.0f, 0.0f};
    drops.spread = 45.0f;
    drops.gravity = {0.0f, -8.0f * r, 0.0f};
    drops.size = {0.15f * r, 0.28f * r};
    drops.fade_out = 0.3f;
    drops.start_color = {1.0f, 1.0f, 1.0f, 1.0f};
    drops.end_color = {0.85f, 0.92f, 1.0f, 0.0f};

    // Rings spreading on the water, the second a moment after the first.
    for (int k = 0; k < 2; ++k) {
        ParticleSystem& rings = layer(engine, root, k == 0 ? "ring" : "ring2", ring());
        rings.object().set_local_position({0.0f, 0.15f, 0.0f});  // just above the surface
        rings.facing = SpriteFacing::Flat;
        rings.burst = 1;
        rings.delay = 0.18f * float(k) * life;
        rings.lifetime = {0.8f * life - rings.delay, 0.8f * life - rings.delay};
        rings.size = {1.4f * r, 1.4f * r};
        rings.end_size = 4.5f;
        rings.start_color = {1.0f, 1.0f, 1.0f, 0.85f};
        rings.end_color = {0.9f, 0.95f, 1.0f, 0.0f};
    }

    // Mist hanging low where the plume fell.
    ParticleSystem& mist = layer(engine, root, "mist", smoke());
    mist.burst = 6;
    mist.delay = 0.1f * life;
    mist.lifetime = {0.55f * life, 0.85f * life};
    mist.speed = {0.3f * r, 0.8f * r};
    mist.direction = {0.0f, 1.0f, 0.0f};
    mist.spread = 85.0f;
    mist.drag = 1.5f;
    mist.size = {1.2f * r, 1.8f * r};
    mist.end_size = 2.0f;
    mist.fade_in = 0.2f;
    mist.start_color = {1.0f, 1.0f, 1.0f, 0.5f};
    mist.end_color = {0.95f, 0.97f, 1.0f, 0.0f};

    root.add<world::destr>().vre = life;
}

void dress_rack_rocket(Engine& engine, Object& slot) {
    if (ModelPtr m = make_model("rocket")) {
        Object& visible = engine.create("model", &slot);
        build_model(engine, visible, *m, make_material("rocket", ShaderKind::Lit));
    }
}

void dress_flying_rocket(Engine& engine, Object& root) {
    ModelPtr m = make_model("rocket");
    if (!m) return;
    Object& visible = engine.create("model", &root);
    build_model(engine, visible, *m, make_material("rocket", ShaderKind::Lit));
    // The motor: a hot glow at the nozzle and short-lived flame puffs left behind.
    const Vec3 nozzle = m->anchor("exhaust").value_or(Vec3(0.0f, 0.0f, m->bounds_min.z));
    Object& motor = engine.create("motor", &visible);
    motor.set_local_position(nozzle);
    auto& glow = motor.add<ParticleSystem>();
    glow.material = spark();
    glow.rate = 40.0f;
    glow.duration = 7.0f;
    glow.lifetime = {0.08f, 0.12f};
    glow.size = {0.9f, 1.2f};
    glow.end_size = 0.5f;
    glow.start_color = {1.0f, 0.85f, 0.55f, 1.0f};
    glow.end_color = {1.0f, 0.4f, 0.1f, 0.0f};
    glow.max_particles = 16;
    auto& clear = root.add<keep_clear>();
    clear.model = &visible;
    clear.length = m->bounds_max.z - m->bounds_min.z;
}

void dress_refill_sphere(Engine& engine, Object& sphere) {
    ModelPtr m = make_model("refill_sphere");
    if (!m) return;
    // Each part has a look of its own: the shell glows at its outline, the bands are thin and
    // fade as the camera nears them, the core is a small steady light.
    for (const ModelPart& part : m->parts) {
        Object& o = engine.create(part.name, &sphere);
        o.set_local_position(part.position);
        o.set_local_rotation(part.rotation);
        MaterialPtr mat;
        if (part.name == "shell") {
            mat = make_material("refill shell", ShaderKind::Rim, Vec4(0.45f, 0.85f, 1.0f, 0.7f));
            mat->set_float("_RimBase", 0.06f);
            mat->set_float("_RimPower", 3.0f);
            mat->set_float("_FadeNear", 6.0f);
            mat->set_float("_FadeFar", 40.0f);
        } else if (part.name == "bands") {
            mat = make_material("refill bands", ShaderKind::Rim, Vec4(1.0f, 0.9f, 0.35f, 0.9f));
            mat->set_float("_RimBase", 0.55f);
            mat->set_float("_RimPower", 1.5f);
            mat->set_float("_FadeNear", 10.0f);
            mat->set_float("_FadeFar", 60.0f);
        } else {
            mat = make_material("refill core", ShaderKind::Additive, Vec4(0.22f, 0.3f, 0.34f, 1.0f));
        }
        mat->double_sided = true;
        o.add<MeshRenderer>(part.mesh, mat);
    }
}

}  // namespace sk::content
