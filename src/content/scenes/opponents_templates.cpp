/*
 * Fills empty root objects with the prey of a match: an enemy plane, a bomber, a night bird and an
 * airship, plus the explosions they leave. Each builder adds a behaviour component, hangs model
 * parts under child objects and hands the component the names of further templates as strings.
 * Those names are the link between the pieces, so each has to be registered with the engine under
 * the same constant. The enemy rocket is registered by the match scene, not here.
 */
#include "content/scenes/opponents_templates.h"

#include <string>

#include "combat/avnep.h"
#include "combat/b2.h"
#include "world/destr.h"
#include "combat/dirizabl.h"
#include "combat/nocnaptica.h"
#include "content/meshes/model.h"
#include "content/scenes/effects_templates.h"
#include "content/scenes/scene_kit.h"
#include "platform/core/renderers.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

namespace {

// Heights the slow targets climb to at start, on top of their own random extra.
constexpr float kBomberHeight = 350.0f;
constexpr float kAirshipHeight = 450.0f;
constexpr float kBirdHeight = 120.0f;

MaterialPtr prey_material() { return make_material("prey", ShaderKind::Lit); }

// The model's parts under a child of `root` named `name`; nullptr for an unknown model.
Object* add_model(Engine& engine, Object& root, const char* model, const char* name) {
    ModelPtr m = make_model(model);
    // Checked before the holder is created, so an unknown model leaves no empty child under the
    // root.
    if (!m) return nullptr;
    Object& holder = engine.create(name, &root);
    build_model(engine, holder, *m, prey_material());
    return &holder;
}

}  // namespace

// Each look that loads gets its own child, and its pointer goes into avioniprom in list order. A
// look without a model is skipped, so the list can hold fewer than three entries but never a null.
void build_enemy_plane(Engine& engine, Object& root) {
    root.set_tag(vocab::tag::pray);
    combat::avnep& ai = root.add<combat::avnep>();
    ai.raketa = std::string(vocab::templ::enemy_rocket);
    ai.eks = std::string(vocab::templ::enemy_explosion);
    ai.lobanja = std::string(vocab::templ::skull);
    // Three looks; the plane shows one of them, drawn at start.
    for (const char* look : {"enemy_fighter", "enemy_jet", "enemy_delta"})
        if (Object* m = add_model(engine, root, look, look)) ai.avioniprom.push_back(m);
}

void build_bomber(Engine& engine, Object& root) {
    root.set_tag(vocab::tag::pray);
    add_model(engine, root, "bomber", "model");
    combat::b2& b = root.add<combat::b2>();
    b.vis = kBomberHeight;
    b.eksplozija = std::string(vocab::templ::bomber_explosion);
    b.lobanja = std::string(vocab::templ::skull);
}

void build_night_bird(Engine& engine, Object& root) {
    root.set_tag(vocab::tag::pray);
    // The model's "wing_left" and "wing_right" parts are found by name and flapped.
    add_model(engine, root, "night_bird", "model");
    combat::nocnaptica& n = root.add<combat::nocnaptica>();
    n.vis = kBirdHeight;
    n.eksplozija = std::string(vocab::templ::bird_explosion);
    n.lobanja = std::string(vocab::templ::skull);
}

void build_airship(Engine& engine, Object& root) {
    // Not prey while it waits: it takes the tag "pray" when it enters play.
    combat::dirizabl& d = root.add<combat::dirizabl>();
    d.vis = kAirshipHeight;
    d.eksplozija = std::string(vocab::templ::airship_explosion);
    d.lobanja = std::string(vocab::templ::skull);
    ModelPtr m = make_model("airship");
    // Without a model the airship keeps its height and template names, but diri, eks and eks1 are
    // not assigned here.
    if (!m) return;
    Object& body = engine.create("diri", &root);
    build_model(engine, body, *m, prey_material());
    body.set_active(false);
    d.diri = &body;
    // The two markers hang from the root, not from the body, so switching the body off does not
    // switch them off.
    Object& front = engine.create("eks", &root);
    // A model without this anchor gets a point on its long axis at 60% of its front bound: with
    // bounds_max.z at 50, the marker stands at z = 30. The back marker mirrors this with
    // bounds_min.z.
    front.set_local_position(m->anchor("eks").value_or(Vec3(0.0f, 0.0f, m->bounds_max.z * 0.6f)));
    d.eks = &front;
    Object& back = engine.create("eks1", &root);
    back.set_local_position(m->anchor("eks1").value_or(Vec3(0.0f, 0.0f, m->bounds_min.z * 0.6f)));
    d.eks1 = &back;
}

void build_enemy_explosion(Engine& engine, Object& root) { build_explosion(engine, root, Blast::Plane, 2.0f); }

void register_opponent_templates(Engine& engine) {
    Engine* e = &engine;
    // The match scene registers this name and b2 again after this call, wrapping the same builders
    // to add turning propellers. In the reverse order these plain versions would replace those.
    engine.register_template(std::string(vocab::templ::nep), [e](Object& r) { build_enemy_plane(*e, r); });
    engine.register_template(std::string(vocab::templ::b2), [e](Object& r) { build_bomber(*e, r); });
    engine.register_template(std::string(vocab::templ::nocnaptica), [e](Object& r) { build_night_bird(*e, r); });
    engine.register_template(std::string(vocab::templ::airship), [e](Object& r) { build_airship(*e, r); });
    engine.register_template(std::string(vocab::templ::enemy_explosion), [e](Object& r) { build_enemy_explosion(*e, r); });
    engine.register_template(std::string(vocab::templ::bomber_explosion),
                             [e](Object& r) { build_explosion(*e, r, Blast::Bomber, 2.5f); });
    engine.register_template(std::string(vocab::templ::airship_explosion),
                             [e](Object& r) { build_explosion(*e, r, Blast::Airship, 3.0f); });
    engine.register_template(std::string(vocab::templ::bird_explosion),
                             [e](Object& r) { build_explosion(*e, r, Blast::Bird, 1.5f); });
}

}  // namespace sk::content
