// The match's effects as the GLES back-end draws them: sprites show where their particles are,
// and the refill sphere stays thin and readable with the camera inside it. With SK_EFFECT_SHOTS
// set to a folder, each staged moment is also written there as a 1280x720 PNG (the pictures
// under docs/screenshots/ come from here).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "combat/ispalaphoton.h"
#include "content/scenes/game_scenes.h"
#include "match/avionokret.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/particles.h"
#include "platform/core/renderers.h"
#include "platform/desktop/png_writer.h"
#include "platform/gl/headless_context.h"
#include "platform/gl/renderer.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "platform/text/text_system.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

gl::HeadlessContext* context() {
    static gl::HeadlessContext* ctx = [] {
        auto* c = new gl::HeadlessContext;
        std::string error;
        if (!c->create(error)) {
            delete c;
            return static_cast<gl::HeadlessContext*>(nullptr);
        }
        return c;
    }();
    return ctx;
}

text::TextSystem* fonts() {
    static text::TextSystem* t = new text::TextSystem();
    return t;
}

class Match : public ::testing::Test {
protected:
    void SetUp() override {
        if (!context()) GTEST_SKIP() << "no GLES 3 context";
        std::string error;
        ASSERT_TRUE(renderer.init(error)) << error;
        content::register_game(engine);
    }
    void start(int map) {
        Store& s = engine.store();
        s.set_int(vocab::key::solo, 1);
        s.set_int(vocab::key::tutorial, 1);
        s.set_int(vocab::key::mapep, map);
        s.set_int(vocab::key::avionb, 6);
        engine.screen().width = kW;
        engine.screen().height = kH;
        engine.start_scene(std::string(vocab::scene::igra));
        steps(90);
        plane = engine.find_first(vocab::tag::player);
        ASSERT_NE(plane, nullptr);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            engine.input().begin_frame();
            engine.step(kDt);
        }
    }
    Image draw(const char* shot) {
        DrawList list;
        collect_draw_list(engine, list);
        renderer.render(list, kW, kH, fonts());
        Image img;
        EXPECT_TRUE(renderer.read_pixels(img));
        if (const char* dir = std::getenv("SK_EFFECT_SHOTS")) desktop::write_png(std::string(dir) + "/" + shot + ".png", img);
        return img;
    }
    // The point `ahead` units in front of the plane and `side` to its right.
    Vec3 ahead_of_plane(float ahead, float side = 0.0f, float up = 0.0f) const {
        return plane->position() + plane->rotation() * Vec3(side, up, ahead);
    }

    Engine engine;
    gl::Renderer renderer;
    Object* plane = nullptr;
};

float share_of(const Image& img, bool (*test)(Vec4)) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (test(img.get_pixel(x, y))) ++n;
    return float(n) / float(img.width * img.height);
}

bool fiery(Vec4 c) { return c.r > 0.85f && c.g > 0.45f && c.b < 0.5f * c.r; }
bool band_yellow(Vec4 c) { return c.r > 0.6f && c.g > 0.5f && c.b < 0.45f * c.g; }

// Puts the main camera at `at` looking at `look`, for this frame's drawing only.
void aim_camera(Engine& engine, Vec3 at, Vec3 look) {
    Camera* cam = main_camera(engine);
    ASSERT_NE(cam, nullptr);
    cam->object().set_position(at);
    cam->object().look_at(look);
}

TEST_F(Match, AnExplosionIsAFireballThatFadesAway) {
    start(0);
    Object* blast = engine.instantiate(vocab::templ::rocket_explosion, ahead_of_plane(90.0f, -12.0f, 8.0f), plane->rotation());
    ASSERT_NE(blast, nullptr);
    ObjectRef ref(blast);
    steps(8);
    const Image hot = draw("explosion");
    steps(16);
    draw("explosion_smoke");
    EXPECT_GT(renderer.stats().sprites_drawn, 20);
    const float fire = share_of(hot, fiery);
    EXPECT_GT(fire, 0.002f);
    EXPECT_LT(fire, 0.2f) << "a blast, not a screen of orange";
    steps(100);
    EXPECT_FALSE(ref);
    draw("explosion_after");
    EXPECT_EQ(renderer.stats().sprites_drawn > 200, false);
}

TEST_F(Match, ARocketLeavesTheRackUnderTheWing) {
    start(0);
    auto* rack = plane->get<combat::ispalaphoton>();
    ASSERT_NE(rack, nullptr);
    const int before = rack->left();
    rack->fire();
    steps(9);
    // Seen from behind and beside the wing: the rack's rockets and the one leaving it.
    const Vec3 eye = plane->position() + plane->rotation() * Vec3(-9.0f, 2.5f, -9.0f);
    aim_camera(engine, eye, plane->position() + plane->rotation() * Vec3(-2.0f, -0.5f, 8.0f));
    draw("rocket_rack");
    steps(31);
    draw("rocket_launch");
    EXPECT_EQ(rack->left(), before - 1);
    EXPECT_GT(renderer.stats().sprites_drawn, 0) << "the motor's glow";
}

TEST_F(Match, TheRefillSphereStaysThinWithTheCameraInsideIt) {
    start(0);
    Object* sphere = engine.find_first(vocab::tag::dopuna);
    ASSERT_NE(sphere, nullptr);
    steps(2);
    // A point on one band (the one in the sphere's own XY plane) and the way it runs there.
    const Mat4 m = sphere->world_matrix();
    const Vec3 centre = sphere->position();
    const Vec3 on_band = Vec3(m * glm::vec4(42.0f, 0.0f, 0.0f, 1.0f));
    const Vec3 along = glm::normalize(Vec3(m * glm::vec4(0.0f, 1.0f, 0.0f, 0.0f)));
    const Vec3 inward = glm::normalize(centre - on_band);
    // From afar the bands read as a gyroscope round the shell.
    aim_camera(engine, centre - inward * 220.0f + along * 30.0f, centre);
    const Image far = draw("refill_sphere_far");
    EXPECT_GT(share_of(far, band_yellow), 0.001f) << "the bands show from afar";
    // Three units from a band, looking along it: a band that did not fade would run across the
    // middle of the view as a thick yellow bar (its tube alone would span some twenty degrees).
    aim_camera(engine, on_band + inward * 3.0f, on_band + inward * 3.0f + along * 50.0f);
    const Image close = draw("refill_sphere_band");
    EXPECT_LT(share_of(close, band_yellow), 0.02f) << "no thick bands across the view";
}

// The refill sphere as a player flying through it to reload sees it.
TEST_F(Match, FlyingThroughTheRefillSphere) {
    start(0);
    Object* sphere = engine.find_first(vocab::tag::dopuna);
    ASSERT_NE(sphere, nullptr);
    auto* flight = plane->get<match::avionokret>();
    ASSERT_NE(flight, nullptr);
    flight->set_enabled(false);  // held in place while the chase camera settles behind it
    const Vec3 away = glm::normalize(Vec3(1.0f, 0.1f, 0.4f));
    plane->set_position(sphere->position() - away * 12.0f);
    plane->look_at(sphere->position() + away * 100.0f);
    steps(119);
    flight->set_enabled(true);
    steps(1);
    const Image close = draw("refill_sphere_close");
    EXPECT_LT(share_of(close, band_yellow), 0.05f);
}

TEST_F(Match, ARocketInTheLochSplashes) {
    start(1);
    const Object* water = nullptr;
    for (Object* o : engine.find_all(vocab::tag::voda)) water = o;
    for (Object* o : engine.find_all(vocab::tag::vodaa)) water = o;
    ASSERT_NE(water, nullptr);
    const MeshRenderer* surface = water->get<MeshRenderer>();
    ASSERT_NE(surface, nullptr);
    const float level = Vec3(water->world_matrix() * glm::vec4(surface->mesh->bounds_max, 1.0f)).y;
    // The deepest water on rings round the map's centre, and the way towards it over water.
    const Object* centre = engine.find_first(vocab::tag::centar);
    ASSERT_NE(centre, nullptr);
    auto depth_at = [&](Vec3 p) {
        const auto hit = raycast(engine, Vec3(p.x, 3000.0f, p.z), Vec3(0, -1, 0), 6000.0f, layer_bit(kLayerDefault));
        return hit ? level - hit->point.y : -1.0f;
    };
    Vec3 spot(0.0f);
    float deepest = 0.0f;
    for (int ring = 1; ring < 30; ++ring)
        for (int k = 0; k < 24; ++k) {
            const float a = 6.2831853f * float(k) / 24.0f;
            const Vec3 p = centre->position() + Vec3(std::sin(a), 0.0f, std::cos(a)) * (50.0f * float(ring));
            const float d = depth_at(p);
            if (d > deepest) {
                deepest = d;
                spot = Vec3(p.x, level, p.z);
            }
        }
    ASSERT_GT(deepest, 8.0f) << "the loch has open water";
    Vec3 from(0.0f);
    float best = -1.0f;
    for (int k = 0; k < 16; ++k) {
        const float a = 6.2831853f * float(k) / 16.0f;
        const Vec3 dir(std::sin(a), 0.0f, std::cos(a));
        float wet = 0.0f;
        for (int i = 1; i <= 6; ++i) wet += std::min(depth_at(spot - dir * (25.0f * float(i))), 10.0f);
        if (wet > best) {
            best = wet;
            from = dir;
        }
    }
    auto* flight = plane->get<match::avionokret>();
    ASSERT_NE(flight, nullptr);
    flight->set_enabled(false);  // held low over the water while the chase camera settles
    // Flying past it, a little to its side, so that the splash shows beside the plane.
    const Vec3 side = glm::normalize(glm::cross(Vec3(0.0f, 1.0f, 0.0f), from)) * 22.0f;
    plane->set_position(spot - from * 40.0f + side + Vec3(0.0f, 16.0f, 0.0f));
    plane->look_at(spot + side + Vec3(0.0f, 20.0f, 0.0f));
    steps(120);
    engine.instantiate(vocab::templ::water_splash, spot, Quat(1, 0, 0, 0));
    steps(29);
    flight->set_enabled(true);  // and flying again for the last frame, its controls on screen
    steps(1);
    draw("water_splash");
    EXPECT_GT(renderer.stats().sprites_drawn, 20);
}

}  // namespace
}  // namespace sk
