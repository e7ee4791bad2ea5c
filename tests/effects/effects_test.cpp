// Particles live and die as they should; each blast is timed and sized to what blew up and
// leaves nothing behind; the player's rockets leave the rack ahead of the camera and are never
// drawn into its near view, however distance scaling grows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "combat/ispalaphoton.h"
#include "content/scenes/effects_templates.h"
#include "content/scenes/game_scenes.h"
#include "platform/core/engine.h"
#include "platform/core/particles.h"
#include "platform/core/renderers.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;

void frame(Engine& e) {
    e.input().begin_frame();
    e.step(kDt);
}

// The particle systems under `root` (itself included).
void systems_under(Object& root, std::vector<ParticleSystem*>& out) {
    for (ParticleSystem* p : root.get_all<ParticleSystem>()) out.push_back(p);
    for (Object* c : root.children()) systems_under(*c, out);
}

// ---- the particle system itself ---------------------------------------------------------

TEST(ParticleSystem, BurstLivesItsLifeThenIsFreedAndStreamStopsAfterItsDuration) {
    Engine e;
    Object& o = e.create("fx");
    auto& p = o.add<ParticleSystem>();
    p.burst = 20;
    p.lifetime = {0.5f, 1.0f};
    p.rate = 30.0f;
    p.duration = 0.5f;
    p.speed = {1.0f, 2.0f};
    frame(e);
    EXPECT_GE(p.alive(), 20);
    int most = 0;
    for (int i = 0; i < 30; ++i) {  // half a second: the stream adds about 15
        frame(e);
        most = std::max(most, p.alive());
    }
    EXPECT_GE(most, 30);
    EXPECT_LE(most, 20 + 16);
    EXPECT_FALSE(p.done());
    for (int i = 0; i < 70; ++i) frame(e);  // every particle is at most a second old by now
    EXPECT_EQ(p.alive(), 0);
    EXPECT_TRUE(p.done());
}

TEST(ParticleSystem, NeverHoldsMoreThanItsCap) {
    Engine e;
    auto& p = e.create("fx").add<ParticleSystem>();
    p.burst = 500;
    p.rate = 1000.0f;
    p.duration = 1.0f;
    p.max_particles = 64;
    for (int i = 0; i < 30; ++i) {
        frame(e);
        EXPECT_LE(p.alive(), 64);
    }
    EXPECT_EQ(p.alive(), 64);
}

TEST(ParticleSystem, MovesByItsSpeedDragAndGravityAndFadesToItsEndColour) {
    Engine e;
    Object& o = e.create("fx");
    o.set_position({10.0f, 0.0f, 0.0f});
    auto& p = o.add<ParticleSystem>();
    p.burst = 1;
    p.lifetime = {2.0f, 2.0f};
    p.speed = {5.0f, 5.0f};
    p.direction = {0.0f, 1.0f, 0.0f};
    p.spread = 0.0f;
    p.gravity = {0.0f, -10.0f, 0.0f};
    p.start_color = {1.0f, 1.0f, 1.0f, 1.0f};
    p.end_color = {1.0f, 0.0f, 0.0f, 0.0f};
    p.size = {2.0f, 2.0f};
    p.end_size = 3.0f;
    frame(e);
    ASSERT_EQ(p.alive(), 1);
    for (int i = 0; i < 30; ++i) frame(e);  // half a second: up 5 t - 5 t^2 = 1.25
    const auto& q = p.particles().front();
    EXPECT_NEAR(q.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(q.position.y, 1.25f, 0.15f);
    EXPECT_LT(p.color_of(q).a, 1.0f);
    EXPECT_GT(p.size_of(q), 2.0f);
    EXPECT_LT(p.size_of(q), 6.0f);
}

TEST(ParticleSystem, AnEmptySystemDrawsNothingAndALiveOneDrawsItsParticles) {
    Engine e;
    Object& cam = e.create("MainCamera");
    cam.add<Camera>();
    auto& p = e.create("fx").add<ParticleSystem>();
    p.material = make_material("sprite", ShaderKind::Additive);
    p.burst = 7;
    DrawList list;
    collect_draw_list(e, list);
    EXPECT_TRUE(list.sprite_batches.empty());
    frame(e);
    collect_draw_list(e, list);
    ASSERT_EQ(list.sprite_batches.size(), 1u);
    EXPECT_EQ(list.sprite_batches[0].count, 7u);
    EXPECT_EQ(list.sprites.size(), 7u);
}

// ---- the match's blasts ---------------------------------------------------------------

struct BlastCase {
    const char* name;
    std::string_view templ;
    float life;          // the template's lifetime, s
    content::Blast kind;
};

class Blasts : public ::testing::TestWithParam<BlastCase> {
protected:
    void SetUp() override { content::register_game(engine); }
    Engine engine;
};

// The widest any fireball sprite of the blast gets, measured from the blast's centre.
float fire_reach(Object& blast, const std::vector<ParticleSystem*>& systems) {
    float reach = 0.0f;
    for (ParticleSystem* p : systems) {
        if (p->object().name() != "fire") continue;
        for (const auto& q : p->particles())
            reach = std::max(reach, glm::distance(q.position, blast.position()) + 0.5f * p->size_of(q));
    }
    return reach;
}

TEST_P(Blasts, FadeOutWithinTheirLifetimeAndTheObjectGoesWithThem) {
    const BlastCase& c = GetParam();
    Object* blast = engine.instantiate(c.templ, Vec3(0.0f, 50.0f, 0.0f), Quat(1, 0, 0, 0));
    ASSERT_NE(blast, nullptr);
    ObjectRef ref(blast);
    std::vector<ParticleSystem*> systems;
    systems_under(*blast, systems);
    ASSERT_GE(systems.size(), 4u) << "fire, flash, sparks, smoke and debris";
    frame(engine);
    int most = 0;
    bool all_done = false;
    float t = kDt;
    while (ref && t < c.life + 1.0f) {
        int alive = 0;
        for (ParticleSystem* p : systems) alive += p->alive();
        most = std::max(most, alive);
        all_done = std::all_of(systems.begin(), systems.end(), [](ParticleSystem* p) { return p->done(); });
        frame(engine);
        t += kDt;
    }
    EXPECT_FALSE(ref) << "the blast removes itself";
    EXPECT_NEAR(t, c.life, 2.5f * kDt) << "after the lifetime its template always had";
    EXPECT_TRUE(all_done) << "every particle faded before the blast went";
    EXPECT_GT(most, 20);
}

TEST_P(Blasts, AreAsLargeAsWhatBlewUp) {
    const BlastCase& c = GetParam();
    Object* blast = engine.instantiate(c.templ, Vec3(0.0f, 50.0f, 0.0f), Quat(1, 0, 0, 0));
    ASSERT_NE(blast, nullptr);
    std::vector<ParticleSystem*> systems;
    systems_under(*blast, systems);
    float reach = 0.0f;
    for (int i = 0; i < int(c.life * 60.0f) - 2; ++i) {
        frame(engine);
        reach = std::max(reach, fire_reach(*blast, systems));
    }
    // With nobody near, the blast is drawn at its own size: a fireball a little wider than the
    // object's own radius.
    const float r = content::blast_radius(c.kind);
    EXPECT_GT(reach, 1.2f * r);
    EXPECT_LT(reach, 4.0f * r);
}

INSTANTIATE_TEST_SUITE_P(
    Match, Blasts,
    ::testing::Values(BlastCase{"rocket", vocab::templ::rocket_explosion, 1.5f, content::Blast::Rocket},
                      BlastCase{"plane", vocab::templ::plane_explosion, 2.5f, content::Blast::Plane},
                      BlastCase{"enemy_plane", vocab::templ::enemy_explosion, 2.0f, content::Blast::Plane},
                      BlastCase{"bomber", vocab::templ::bomber_explosion, 2.5f, content::Blast::Bomber},
                      BlastCase{"airship", vocab::templ::airship_explosion, 3.0f, content::Blast::Airship},
                      BlastCase{"bird", vocab::templ::bird_explosion, 1.5f, content::Blast::Bird}),
    [](const ::testing::TestParamInfo<BlastCase>& i) { return std::string(i.param.name); });

TEST(BlastSizes, GrowWithTheObjectThatBlewUp) {
    using content::Blast;
    using content::blast_radius;
    EXPECT_LT(blast_radius(Blast::Bird), blast_radius(Blast::Rocket));
    EXPECT_LT(blast_radius(Blast::Rocket), blast_radius(Blast::Plane));
    EXPECT_LT(blast_radius(Blast::Plane), blast_radius(Blast::Bomber));
    EXPECT_LT(blast_radius(Blast::Bomber), blast_radius(Blast::Airship));
}

// Far from the player a blast is drawn larger, as the prey it belongs to is; close to the
// camera it never grows past a share of the view.
TEST(BlastSizes, FollowTheDistanceScalingOfThePreyAndStayWithinTheView) {
    Engine e;
    content::register_game(e);
    Object& player = e.create("player");
    player.set_tag(vocab::tag::player);
    Object& cam = e.create("MainCamera");
    cam.set_tag(vocab::tag::main_camera);
    cam.add<Camera>();
    cam.set_position({0.0f, 0.0f, -3000.0f});  // far off: the share of the view binds only near it
    Object* far = e.instantiate(vocab::templ::enemy_explosion, Vec3(0.0f, 0.0f, 400.0f), Quat(1, 0, 0, 0));
    Object* bird = e.instantiate(vocab::templ::bird_explosion, Vec3(0.0f, 0.0f, 400.0f), Quat(1, 0, 0, 0));
    Object* near = e.instantiate(vocab::templ::bomber_explosion, Vec3(0.0f, 0.0f, -2990.0f), Quat(1, 0, 0, 0));
    frame(e);
    EXPECT_NEAR(far->local_scale().x, 20.0f, 0.01f);  // the square root of 400
    EXPECT_NEAR(bird->local_scale().x, 20.0f, 0.01f);
    // Ten units from the camera a bomber's blast is a small share of the view.
    const float near_radius = near->local_scale().x * content::blast_radius(content::Blast::Bomber);
    EXPECT_LE(near_radius, 0.15f * 10.0f);
}

// A match's worth of blasts and splashes, one after another: the objects and particles they
// made are all gone once they have faded, and each new one starts from nothing.
TEST(BlastSizes, ManyBlastsLeaveNothingBehind) {
    Engine e;
    content::register_game(e);
    Object& cam = e.create("MainCamera");
    cam.add<Camera>();
    frame(e);
    const std::size_t objects = e.object_count();
    const std::string_view kinds[] = {vocab::templ::rocket_explosion, vocab::templ::water_splash,
                                      vocab::templ::bomber_explosion, vocab::templ::plane_explosion};
    std::size_t most_systems = 0;
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 4; ++k)
            e.instantiate(kinds[k], Vec3(float(k) * 50.0f, 20.0f, 100.0f), Quat(1, 0, 0, 0));
        for (int i = 0; i < 12; ++i) {
            frame(e);
            most_systems = std::max(most_systems, e.registry<ParticleSystem>().size());
        }
    }
    for (int i = 0; i < 60 * 4; ++i) frame(e);
    EXPECT_EQ(e.object_count(), objects);
    EXPECT_TRUE(e.registry<ParticleSystem>().empty());
    // At most the blasts of the last three seconds are alive at once: none is left to pile up.
    EXPECT_LT(most_systems, std::size_t(4 * 6 * 20));
}

TEST(Splash, ThrowsSprayUpAndLaysFlatRingsOnTheWater) {
    Engine e;
    content::register_game(e);
    Object* splash = e.instantiate(vocab::templ::water_splash, Vec3(0.0f, 10.0f, 0.0f), Quat(1, 0, 0, 0));
    ASSERT_NE(splash, nullptr);
    std::vector<ParticleSystem*> systems;
    systems_under(*splash, systems);
    float highest = 0.0f;
    int rings = 0;
    for (ParticleSystem* p : systems)
        if (p->facing == SpriteFacing::Flat) ++rings;
    for (int i = 0; i < 60; ++i) {
        frame(e);
        for (ParticleSystem* p : systems)
            for (const auto& q : p->particles())
                if (p->facing == SpriteFacing::Camera) highest = std::max(highest, q.position.y - 10.0f);
    }
    EXPECT_GE(rings, 1);
    EXPECT_GT(highest, 5.0f);
}

// ---- the player's rockets leave the rack ahead of the camera ----------------------------

class RocketLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        content::register_game(engine);
        Store& s = engine.store();
        s.set_int(vocab::key::solo, 1);
        s.set_int(vocab::key::tutorial, 1);
        s.set_int(vocab::key::mapep, 0);
        s.set_int(vocab::key::avionb, 6);
        engine.start_scene(std::string(vocab::scene::igra));
        for (int i = 0; i < 90; ++i) frame(engine);  // the plane is spawned and the camera behind it
    }
    Engine engine;
};

// The world corners of a mesh renderer's bounds.
std::vector<Vec3> corners(const MeshRenderer& r) {
    std::vector<Vec3> out;
    const Mat4 m = r.object().world_matrix();
    const Vec3 lo = r.mesh->bounds_min, hi = r.mesh->bounds_max;
    for (int i = 0; i < 8; ++i)
        out.push_back(Vec3(m * glm::vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f)));
    return out;
}

void renderers_under(Object& o, std::vector<MeshRenderer*>& out) {
    for (MeshRenderer* r : o.get_all<MeshRenderer>()) out.push_back(r);
    for (Object* c : o.children()) renderers_under(*c, out);
}

TEST_F(RocketLaunch, RocketsLeaveFromTheRackAheadOfTheCameraAndNeverCutTheView) {
    Object* plane = engine.find_first(vocab::tag::player);
    ASSERT_NE(plane, nullptr);
    auto* rack = plane->get<combat::ispalaphoton>();
    ASSERT_NE(rack, nullptr);
    ASSERT_GE(rack->left(), 2);
    Camera* cam = main_camera(engine);
    ASSERT_NE(cam, nullptr);
    const int w = engine.screen().width, h = engine.screen().height;
    const Rect button = combat::ispalaphoton::fire_button(w, h);
    // A touch on the fire button, as a player presses it (pointer from the bottom-left).
    const glm::vec2 press(button.x + button.w * 0.5f, float(h) - (button.y + button.h * 0.5f));
    ASSERT_TRUE(combat::ispalaphoton::in_fire_area(press.x, press.y, w, h));

    for (int shot = 0; shot < 2; ++shot) {
        const std::vector<Object*> before = engine.find_all(vocab::tag::beba);
        engine.input().begin_frame();
        engine.input().pointer = press;
        engine.input().pointer_down = true;
        engine.input().pointer_held = true;
        engine.step(kDt);
        engine.input().pointer_held = false;
        Object* rocket = nullptr;
        for (int i = 0; i < 3 && !rocket; ++i) {
            frame(engine);
            for (Object* o : engine.find_all(vocab::tag::beba))
                if (std::find(before.begin(), before.end(), o) == before.end() && o->get<content::keep_clear>()) rocket = o;
        }
        ASSERT_NE(rocket, nullptr) << "shot " << shot;
        ObjectRef ref(rocket);
        // Spawned on the rack under the wing: within the wing's span of the plane, below it.
        const Vec3 local = glm::inverse(plane->rotation()) * (rocket->position() - plane->position());
        EXPECT_LT(std::fabs(local.x), 8.0f);
        EXPECT_LT(local.y, 0.5f);
        float grown = 1.0f;
        for (int i = 0; i < 150 && ref; ++i) {
            const Mat4 view = cam->view_matrix();
            std::vector<MeshRenderer*> parts;
            renderers_under(*rocket, parts);
            ASSERT_FALSE(parts.empty());
            for (MeshRenderer* r : parts)
                for (const Vec3& p : corners(*r)) {
                    const Vec3 in_view = Vec3(view * glm::vec4(p, 1.0f));
                    // Every drawn corner lies well ahead of the camera's near plane...
                    ASSERT_GT(in_view.z, 5.0f) << "shot " << shot << " frame " << i;
                }
            // ... and the drawn rocket is a small share of its distance from the camera.
            const float d = glm::distance(cam->object().position(), rocket->position());
            float extent = 0.0f;
            for (MeshRenderer* r : parts) {
                const auto c = corners(*r);
                extent = std::max(extent, glm::distance(c[0], c[7]));
            }
            EXPECT_LT(extent, 0.12f * d) << "frame " << i;
            grown = std::max(grown, rocket->local_scale().x);
            frame(engine);
        }
        // The distance scaling still grows the rocket as the rules say; only what is drawn is held.
        EXPECT_GT(grown, 5.0f);
    }
}

}  // namespace
}  // namespace sk
