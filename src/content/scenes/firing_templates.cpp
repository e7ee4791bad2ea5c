/*
 * Builds the objects that shooting needs. register_firing_templates ties a builder to each
 * template name; the rocket builders store the names of the explosion and splash templates in
 * their components, so a rocket is linked to its effects by name, not by pointer. Both networked
 * rockets go through networked_rocket and differ only in the enemy's two extra settings.
 * add_firing is not a template: it works on a plane whose slots must already exist.
 */
#include "content/scenes/firing_templates.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/destr.h"
#include "combat/ispalaphoton.h"
#include "combat/raketa.h"
#include "combat/raketaphoton.h"
#include "combat/raketskor.h"
#include "combat/raklaz.h"
#include "content/art/art.h"
#include "content/meshes/model.h"
#include "content/scenes/effects_templates.h"
#include "content/scenes/scene_kit.h"
#include "platform/core/renderers.h"
#include "platform/net/network.h"
#include "platform/physics/physics_world.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

namespace {

// What a rocket's forward ray stops on: the ground and the water.
constexpr std::uint32_t kRocketMask = layer_bit(kLayerDefault) | layer_bit(kLayerWater);

void rocket_model(Engine& engine, Object& root) { dress_flying_rocket(engine, root); }

SkinPtr hud_skin(const char* name) {
    auto s = std::make_shared<Skin>();
    s->name = name;
    s->label.alignment = TextAnchor::UpperLeft;
    return s;
}

void networked_rocket(Engine& engine, Object& root, bool enemy) {
    // A rocket's path bends slowly: ten poses a second, carried on between them, keep the other
    // device's copy on it at half a plane's traffic.
    auto& view = root.add<net::NetworkView>();
    // At ten sends a second poses leave 0.1 s apart, so a delay of 0.1 s holds the copy one
    // interval back, with normally a newer pose to move towards; change the two values together.
    view.send_rate = 10.0f;
    view.interpolation_delay = 0.1f;
    rocket_model(engine, root);
    auto& r = root.add<combat::raketaphoton>();
    r.eks = std::string(vocab::templ::rocket_explosion);
    r.voda = std::string(vocab::templ::water_splash);
    r.mask = kRocketMask;
    if (enemy) {
        r.nepri = std::string(vocab::tag::player);
        r.dd = 1;
    }
}

// Slots anywhere under `o`, named "slot" followed by their index.
void collect_slots(Object& o, std::vector<ObjectRef>& out) {
    // The walk is depth first: a match is stored before the slots below it, and siblings keep
    // their child order. The number in the name is not read, so slots must be created in the order
    // they are to be used.
    for (Object* ch : o.children()) {
        if (ch->name().rfind("slot", 0) == 0) out.emplace_back(ch);
        collect_slots(*ch, out);
    }
}

}  // namespace

void add_firing(Engine& engine, Object& plane_root) {
    auto& f = plane_root.add<combat::ispalaphoton>();
    f.raketa = std::string(vocab::templ::player_rocket);
    f.raklaz = std::string(vocab::templ::launch_flash);
    // Must come before the loop below, which walks the list filled here; slots added to the plane
    // later get neither an entry nor a rocket.
    collect_slots(plane_root, f.polozaj);
    // Each slot carries a visible rocket of its own material, tinted by the rack colour.
    for (const ObjectRef& s : f.polozaj)
        if (Object* slot = s.get()) dress_rack_rocket(engine, *slot);
    f.target = make_picture("aim_circle");
    f.targetc = make_picture("aim_circle_red");
    f.raket = make_picture("rocket_icon");
    f.raketplus = make_picture("smart_rocket_icon");
    f.skin = hud_skin("weapons");
    f.skin1 = hud_skin("weapons_banner");
    // hud_skin makes a new Skin on each call, so this change leaves f.skin at the upper left.
    f.skin1->label.alignment = TextAnchor::UpperCenter;
}

void build_player_rocket(Engine& engine, Object& root) { networked_rocket(engine, root, false); }

void build_enemy_rocket(Engine& engine, Object& root) { networked_rocket(engine, root, true); }

void build_simple_rocket(Engine& engine, Object& root) {
    // No NetworkView is added, so nothing here sends this rocket's poses to the other device.
    rocket_model(engine, root);
    root.add<combat::raketa>().eks = std::string(vocab::templ::rocket_explosion);
}

void build_launch_flash(Engine& engine, Object& root) {
    Object& glow = engine.create("glow", &root);
    glow.add<MeshRenderer>(make_sphere_mesh(0.6f, 1, Vec4(1.0f, 0.8f, 0.4f, 1.0f), "launch_flash"),
                           make_material("launch_flash", ShaderKind::Additive));
    root.add<combat::raklaz>();
}

void build_rocket_explosion(Engine& engine, Object& root) { build_explosion(engine, root, Blast::Rocket, 1.5f); }

void build_water_splash(Engine& engine, Object& root) { build_splash(engine, root, 2.0f); }

void build_score_probe(Engine&, Object& root) { root.add<combat::raketskor>(); }

void register_firing_templates(Engine& engine) {
    // The lambdas hold a copy of this pointer, so the engine has to outlive the templates it
    // stores.
    Engine* e = &engine;
    engine.register_template(std::string(vocab::templ::player_rocket), [e](Object& r) { build_player_rocket(*e, r); });
    engine.register_template(std::string(vocab::templ::enemy_rocket), [e](Object& r) { build_enemy_rocket(*e, r); });
    engine.register_template(std::string(vocab::templ::simple_rocket), [e](Object& r) { build_simple_rocket(*e, r); });
    engine.register_template(std::string(vocab::templ::launch_flash), [e](Object& r) { build_launch_flash(*e, r); });
    engine.register_template(std::string(vocab::templ::rocket_explosion), [e](Object& r) { build_rocket_explosion(*e, r); });
    engine.register_template(std::string(vocab::templ::water_splash), [e](Object& r) { build_water_splash(*e, r); });
    engine.register_template(std::string(vocab::templ::score_probe), [e](Object& r) { build_score_probe(*e, r); });
}

}  // namespace sk::content
