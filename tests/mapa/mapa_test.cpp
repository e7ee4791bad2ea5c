// The map screen, headless, driven frame by frame by input scripts: the shop, the play button
// and where it leads, drags and their bottom strip, the camera's pitch limits, the selection by
// a finger's ray and the arrows.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../common/kept_meshes.h"
#include "content/meshes/reloadable.h"
#include "app/input_script.h"
#include "content/scenes/map_scene.h"
#include "menus/mapa.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk {
namespace {

namespace key = vocab::key;
constexpr float kDt = 1.0f / 60.0f;

// What is stored before the screen opens.
struct Keys {
    int skul = 0;
    int tutorial = 0;
    int mapep = 0;
    std::vector<int> owned = {};  // maps whose i + "mape" is stored as 1
};

class MapScreen : public ::testing::Test {
protected:
    Engine engine;
    std::uint64_t frame_no = 0;

    void open(const Keys& k = {}) {
        content::register_map_scene(engine);
        // The scenes the play button leads to, as bare rooms: only their names matter here.
        for (auto name : {vocab::scene::tutorial, vocab::scene::room})
            engine.register_scene(std::string(name), [](Engine& e) { e.create("next scene"); });
        Store& s = engine.store();
        if (k.skul) s.set_int(key::skul, k.skul);
        if (k.tutorial) s.set_int(key::tutorial, k.tutorial);
        if (k.mapep) s.set_int(key::mapep, k.mapep);
        for (int m : k.owned) s.set_int(key::mape(m), 1);
        engine.start_scene(std::string(vocab::scene::mapa));
    }

    menus::mapa& screen() { return *engine.find("globe")->get<menus::mapa>(); }
    Object& marker(int m) { return *engine.find("marker" + std::to_string(m)); }
    Object& pivot() { return *engine.find("cam"); }
    float H() { return float(engine.screen().height); }

    // Runs `frames` frames with the script's lines, its frames counted from now.
    void play_script(const std::string& text, int frames) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.load_text(text, error)) << error;
        for (int f = 0; f < frames; ++f) {
            script.apply(std::uint64_t(f), engine.input());
            engine.step(kDt);
            ++frame_no;
        }
    }
    void wait(float seconds) { play_script("", int(std::lround(seconds / kDt))); }

    // The rectangle of the first recorded element drawing `texture`, or of the button captioned `text`.
    std::optional<Rect> drawn(const std::string& texture) {
        for (const GuiElement& e : engine.gui().elements())
            if ((e.kind == GuiKind::Texture && e.texture && e.texture->name == texture) ||
                (e.kind == GuiKind::Button && e.text == texture && !texture.empty()))
                return e.rect;
        return std::nullopt;
    }
    // A tap in the middle of what was drawn as `what` in the last frame.
    void tap(const std::string& what) {
        std::optional<Rect> r = drawn(what);
        ASSERT_TRUE(r) << what << " is not on the screen";
        const float x = r->x + r->w / 2, y = H() - (r->y + r->h / 2);
        play_script("{\"frame\": 0, \"tap\": [" + std::to_string(x) + ", " + std::to_string(y) + "]}", 1);
    }
    // Where a marker's picture is on the screen, pixels from the bottom-left.
    Vec2 on_screen(int m) {
        Object& mk = marker(m);
        const Vec3 world = mk.transform_point(mk.get<Collider>()->shape().center);
        const Vec3 p = engine.find("MainCamera")->get<Camera>()->world_to_screen_point(world);
        return {p.x, p.y};
    }
    std::string touch(int id, Vec2 p, const char* phase) {
        return "{\"id\": " + std::to_string(id) + ", \"x\": " + std::to_string(p.x) + ", \"y\": " +
               std::to_string(p.y) + ", \"phase\": \"" + phase + "\"}";
    }
    MaterialPtr marker_material(int m) { return marker(m).find_child("picture")->get<MeshRenderer>()->material; }
};

TEST_F(MapScreen, FirstVisitShowsTheFirstMapOwnedAndPlayLeadsToTheTutorial) {
    engine.set_time_scale(0.0f);  // as a paused screen may have left it
    open();
    wait(0.3f);
    EXPECT_EQ(engine.time_scale(), 1.0f);
    EXPECT_EQ(screen().or_, 0);
    EXPECT_EQ(screen().objas, menus::mapa::descriptions());
    EXPECT_FALSE(drawn("lock"));
    EXPECT_FALSE(drawn("BUY"));
    EXPECT_FALSE(drawn("arrow_left"));
    EXPECT_TRUE(drawn("arrow_right"));
    EXPECT_FALSE(drawn("play")) << "the play button shows only 0.5 s after the start";
    wait(0.3f);
    ASSERT_TRUE(drawn("play"));
    tap("play");
    EXPECT_EQ(engine.scene_name(), vocab::scene::tutorial);
    EXPECT_EQ(engine.store().get_int(key::mapep), 0);
    EXPECT_EQ(engine.store().get_int(key::solo), 1);
    EXPECT_EQ(engine.store().entries().size(), 2u) << "nothing else is stored";
}

struct PlayCase {
    const char* name;
    Keys keys;
    int rights;  // right-arrow presses before play
    std::string_view scene;
    int shown;   // the map selected when the screen opens
    int mapep;   // stored after play
};

class PlayButton : public MapScreen, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayButton, StoresAnOwnedMapAndGoesOnByTheTutorialFlag) {
    const PlayCase& c = GetParam();
    open(c.keys);
    wait(0.1f);
    EXPECT_EQ(screen().or_, c.shown);
    for (int i = 0; i < c.rights; ++i) tap("arrow_right");
    wait(0.6f);
    tap("play");
    EXPECT_EQ(engine.scene_name(), c.scene);
    EXPECT_EQ(engine.store().get_int(key::mapep), c.mapep);
    EXPECT_EQ(engine.store().get_int(key::solo), 1);
}

INSTANTIATE_TEST_SUITE_P(
    MapScreen, PlayButton,
    ::testing::Values(
        PlayCase{"TutorialNotDone", {}, 0, vocab::scene::tutorial, 0, 0},
        PlayCase{"TutorialDone", {.tutorial = 1, .owned = {}}, 0, vocab::scene::room, 0, 0},
        PlayCase{"TutorialFlagOtherThanOne", {.tutorial = 2, .owned = {}}, 0, vocab::scene::tutorial, 0, 0},
        PlayCase{"OwnedMapChosen", {.tutorial = 1, .mapep = 0, .owned = {2}}, 2, vocab::scene::room, 0, 2},
        PlayCase{"MapNotOwnedKeepsTheLastChoice", {.tutorial = 1, .mapep = 2, .owned = {2}}, 1, vocab::scene::room, 2, 2},
        PlayCase{"StoredChoiceOutsideTheMapsReadsAsTheFirst", {.mapep = 7, .owned = {}}, 0, vocab::scene::tutorial, 0, 0},
        PlayCase{"NegativeStoredChoiceReadsAsTheFirst", {.mapep = -3, .owned = {}}, 0, vocab::scene::tutorial, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

struct BuyCase {
    const char* name;
    int skulls;
    bool bought;
};

class Purchase : public MapScreen, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(Purchase, BuysWithEnoughSkullsAndRefusesSilentlyWithTooFew) {
    const BuyCase& c = GetParam();
    const int price = content::map_offers()[1].price;
    open({.skul = c.skulls});
    wait(0.1f);
    tap("arrow_right");
    ASSERT_EQ(screen().or_, 1);
    ASSERT_TRUE(drawn("lock"));
    ASSERT_NE(marker_material(1), screen().matz);
    EXPECT_EQ(std::to_string(price), [&] {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Label && e.skin == "map_figures" && e.font_size == int(H()) / 8) return e.text;
        return std::string();
    }()) << "the price is shown under the lock";

    tap("BUY");
    const int left = c.bought ? c.skulls - price : c.skulls;
    EXPECT_EQ(engine.store().get_int(key::skul), left);
    EXPECT_EQ(engine.store().get_int(key::mape(1)), c.bought ? 1 : 0);
    EXPECT_EQ(screen().mapeo[1], c.bought ? 1 : 0);
    EXPECT_EQ(marker_material(1) == screen().matz, c.bought);
    // The lock goes with the very next frame, and the balance shown follows the store.
    wait(kDt);
    EXPECT_EQ(bool(drawn("lock")), !c.bought);
    EXPECT_EQ(bool(drawn("BUY")), !c.bought);
    EXPECT_EQ(screen().sku, left);
}

INSTANTIATE_TEST_SUITE_P(MapScreen, Purchase,
                         ::testing::Values(BuyCase{"ExactlyThePrice", 250, true}, BuyCase{"OneSkullShort", 249, false},
                                           BuyCase{"NoSkulls", 0, false}, BuyCase{"MoreThanEnough", 1000, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MapScreen, OwnedKeysPaintTheirMarkersAtTheStart) {
    open({.owned = {3}});
    wait(kDt);
    EXPECT_EQ(marker_material(3), screen().matz);
    EXPECT_NE(marker_material(2), screen().matz);
    EXPECT_EQ(screen().mapeo, (std::vector<int>{1, 0, 0, 1}));
}

// Drags on a phone: (phase, y, dx) per frame for one finger, and the yaw target after them.
struct DragCase {
    const char* name;
    struct Step {
        const char* phase;
        float y;
        float dx;
    };
    std::vector<Step> steps;
    float yy_per_pixel;  // expected yy in units of one pixel of horizontal movement
};

class Drag : public MapScreen, public ::testing::WithParamInterface<DragCase> {};

TEST_P(Drag, SpinsFromTheLatestMoveAboveTheBottomStrip) {
    const DragCase& c = GetParam();
    open();
    wait(0.1f);
    std::string script = "{\"frame\": 0, \"platform\": \"android\"}\n";
    float x = 600.0f;
    for (std::size_t f = 0; f < c.steps.size(); ++f) {
        x += c.steps[f].dx;
        script += "{\"frame\": " + std::to_string(f) + ", \"touches\": [" + touch(0, {x, c.steps[f].y}, c.steps[f].phase) + "]}\n";
    }
    play_script(script, int(c.steps.size()));
    const float one_pixel = screen().rotationRatex / float(engine.screen().width);
    EXPECT_NEAR(screen().yy, c.yy_per_pixel * one_pixel, 1e-5f);
}

// H is 720: the strip is the bottom 36 pixels.
INSTANTIATE_TEST_SUITE_P(
    MapScreen, Drag,
    ::testing::Values(
        DragCase{"FirstMoveAfterTheTouchBeganIsSkipped", {{"began", 300, 0}, {"moved", 300, 30}}, 0},
        DragCase{"SecondMoveSetsTheSpin", {{"began", 300, 0}, {"moved", 300, 30}, {"moved", 300, 12}}, 12},
        DragCase{"SpeedIsSetNotAdded", {{"began", 300, 0}, {"moved", 300, 30}, {"moved", 300, 40}, {"moved", 300, -8}}, -8},
        DragCase{"MovesInsideTheStripNeverSpin", {{"began", 20, 0}, {"moved", 20, 30}, {"moved", 30, 40}}, 0},
        DragCase{"TouchFromTheStripSpinsFromItsFirstMoveAbove", {{"began", 20, 0}, {"moved", 25, 30}, {"moved", 90, 40}}, 40},
        DragCase{"MoveDownIntoTheStripIsIgnored", {{"began", 300, 0}, {"moved", 300, 5}, {"moved", 200, 20}, {"moved", 30, 50}}, 20},
        DragCase{"LiftingTheFingerClearsTheTarget", {{"began", 300, 0}, {"moved", 300, 5}, {"moved", 300, 20}, {"ended", 300, 0}}, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MapScreen, SpinRunsDownAfterTheFingerLiftsAndAStillFingerStopsIt) {
    open();
    wait(0.1f);
    const float yaw0 = engine.find("globe")->euler_angles().y;
    std::string script = "{\"frame\": 0, \"platform\": \"android\"}\n{\"frame\": 0, \"touches\": [" +
                         touch(0, {600, 300}, "began") + "]}\n";
    for (int f = 1; f <= 30; ++f) script += "{\"frame\": " + std::to_string(f) + ", \"touches\": [" + touch(0, {600.0f + 20.0f * float(f), 300}, "moved") + "]}\n";
    script += "{\"frame\": 31, \"touches\": [" + touch(0, {1220, 300}, "ended") + "]}\n";
    play_script(script, 32);
    const float speed = screen().yyy;
    EXPECT_GT(speed, 0.0f);
    EXPECT_EQ(screen().yy, 0.0f);
    EXPECT_GT(std::abs(delta_angle(yaw0, engine.find("globe")->euler_angles().y)), 0.0f) << "the globe turned";
    wait(0.5f);
    EXPECT_GT(screen().yyy, 0.0f) << "still turning";
    EXPECT_LT(screen().yyy, speed) << "and slowing";
    // A finger held still stops the spin at once.
    play_script("{\"frame\": 0, \"touches\": [" + touch(0, {5, 700}, "began") + "]}\n{\"frame\": 1, \"touches\": [" +
                    touch(0, {5, 700}, "stationary") + "]}",
                2);
    EXPECT_EQ(screen().yyy, 0.0f);
    EXPECT_EQ(screen().xxx, 0.0f);
}

TEST_F(MapScreen, MouseSpinsOnlyOnTheDesktopWithItsPitchTargetClamped) {
    open();
    wait(0.1f);
    const float gain = kDt * screen().speed;
    play_script("{\"frame\": 0, \"axes\": {\"Mouse X\": 0.5, \"Mouse Y\": 0.02}}", 1);
    EXPECT_NEAR(screen().yy, 0.5f * gain, 1e-4f);
    EXPECT_NEAR(screen().xx, 0.02f * gain, 1e-4f);
    play_script("{\"frame\": 0, \"axes\": {\"Mouse X\": -3, \"Mouse Y\": -400}}", 1);
    EXPECT_NEAR(screen().yy, -3.0f * gain, 1e-3f);
    EXPECT_EQ(screen().xx, -70.0f);
    // A phone's pointer axes come from its fingers; the screen reads the fingers themselves.
    play_script("{\"frame\": 0, \"platform\": \"android\"}\n{\"frame\": 1, \"axes\": {\"Mouse X\": 5, \"Mouse Y\": 5}}", 2);
    EXPECT_FLOAT_EQ(screen().yy, -3.0f * gain);
    EXPECT_EQ(screen().xx, -70.0f);
}

TEST(MapPitch, LimitsKeepTheCameraAboveOrBelowAsTheDisplayAlwaysHad) {
    const std::vector<std::pair<float, float>> cases = {
        {0, 0},     {30, 30},   {65, 65},   {66, 65},   {70, 65},   {72, 65},  {72.5f, 300},
        {80, 300},  {200, 300}, {279, 300}, {290, 300}, {300, 300}, {330, 330}, {359.5f, 359.5f}};
    for (auto [in, out] : cases) EXPECT_EQ(menus::mapa::limit_pitch(in), out) << in;
}

TEST_F(MapScreen, CameraPitchSnapsAndLosesItsRollEveryFrame) {
    open();
    wait(1.6f);  // the swing to the first map is over
    struct Case {
        Vec3 set;
        float x;
    };
    for (Case c : {Case{{70, 30, 0}, 65}, Case{{80, 30, 0}, 300}, Case{{20, 30, 25}, 20}, Case{{330, 30, 0}, 330}}) {
        pivot().set_euler_angles(c.set);
        wait(kDt);
        const Vec3 e = pivot().euler_angles();
        EXPECT_NEAR(e.x, c.x, 0.05f) << c.set.x;
        EXPECT_NEAR(std::abs(delta_angle(0.0f, e.z)), 0.0f, 0.05f) << "no roll";
        EXPECT_NEAR(std::abs(delta_angle(30.0f, e.y)), 0.0f, 0.05f) << "the heading stays";
    }
}

TEST_F(MapScreen, StillFingerOnAMarkerSelectsItAndTheCameraSwingsToIt) {
    open({.tutorial = 1, .owned = {}});
    wait(1.6f);
    const Vec2 one = on_screen(1);
    const Vec2 far_side = on_screen(2);  // behind the globe from here
    // A still finger on the sea, on a marker hidden behind the globe, or off the globe: no change.
    for (Vec2 p : {Vec2(640, 360) + (one - Vec2(640, 360)) * 0.6f, far_side, Vec2(40, 360)}) {
        play_script("{\"frame\": 0, \"platform\": \"android\", \"touches\": [" + touch(0, p, "began") +
                        "]}\n{\"frame\": 1, \"touches\": [" + touch(0, p, "stationary") + "]}\n{\"frame\": 2, \"touches\": [" +
                        touch(0, p, "ended") + "]}",
                    3);
        EXPECT_EQ(screen().or_, 0) << p.x << "," << p.y;
    }
    // Two fingers: the first (which the pointer follows) rests off the globe, the second on
    // marker 1. The ray goes where the second finger is.
    const Vec2 off(40, 360);
    play_script("{\"frame\": 0, \"touches\": [" + touch(0, off, "began") + ", " + touch(1, one, "began") +
                    "]}\n{\"frame\": 1, \"touches\": [" + touch(0, off, "stationary") + ", " + touch(1, one, "stationary") + "]}",
                2);
    EXPECT_EQ(screen().or_, 1);
    EXPECT_NEAR(screen().tim, engine.now(), 1e-4f);
    play_script("{\"frame\": 0, \"touches\": [" + touch(0, off, "ended") + ", " + touch(1, one, "ended") + "]}", 1);
    wait(1.6f);
    const Vec2 now_at = on_screen(1);
    EXPECT_NEAR(now_at.x, 640.0f, 20.0f) << "the camera faces the chosen marker";
    EXPECT_NEAR(now_at.y, 360.0f, 20.0f);
}

TEST_F(MapScreen, ArrowsStepThroughTheMapsAndVanishAtTheEnds) {
    open();
    wait(0.1f);
    EXPECT_FALSE(drawn("arrow_left"));
    for (int m = 1; m <= 3; ++m) {
        tap("arrow_right");
        EXPECT_EQ(screen().or_, m);
    }
    wait(kDt);
    EXPECT_FALSE(drawn("arrow_right")) << "no right arrow on the last map";
    EXPECT_TRUE(drawn("arrow_left"));
    // The rings follow the selection; the camera swings round to the last map.
    wait(1.6f);
    for (int m = 0; m < 4; ++m) EXPECT_EQ(marker(m).find_child("ring")->active_self(), m == 3) << m;
    const Vec2 p = on_screen(3);
    EXPECT_NEAR(p.x, 640.0f, 20.0f);
    EXPECT_NEAR(p.y, 360.0f, 20.0f);
    tap("arrow_left");
    EXPECT_EQ(screen().or_, 2);
}

TEST(CameraRay, PassesThroughThePointThatProjectsThere) {
    Engine engine;
    Object& o = engine.create("camera");
    o.set_position({3.0f, 2.0f, -10.0f});
    o.set_euler_angles({12.0f, -20.0f, 0.0f});
    Camera& cam = o.add<Camera>();
    for (Vec3 world : {Vec3(0, 0, 0), Vec3(1, 3, 5), Vec3(-4, 1, 2)}) {
        const Vec3 s = cam.world_to_screen_point(world);
        const Camera::Ray ray = cam.screen_point_to_ray({s.x, s.y});
        const Vec3 to = world - ray.origin;
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(glm::cross(ray.direction, to)) / glm::length(to), 0.0f, 1e-4f);
        EXPECT_GT(glm::dot(ray.direction, to), 0.0f);
    }
}

// The globe, its stand, the markers' frames and the selection ring are built once and kept for
// the next visit: none may hold its CPU triangles through the match that follows.
TEST_F(MapScreen, WhatOutlivesTheVisitCanLetItsTrianglesGo) {
    open();
    for (int i = 0; i < 3; ++i) engine.step(kDt);
    const auto shown = testing::meshes_shown(engine);
    ASSERT_FALSE(shown.empty());
    engine.start_scene(std::string(vocab::scene::room));
    content::release_unshown_meshes();  // what the game runs as every scene is built
    EXPECT_EQ(testing::resident_kept_meshes(shown), std::vector<std::string>{});
    for (int i = 0; i < 2; ++i) engine.step(kDt);
    EXPECT_GE(testing::check_kept_meshes_reload(shown), 4) << "globe, stand, frame and ring at least";
}

}  // namespace
}  // namespace sk
