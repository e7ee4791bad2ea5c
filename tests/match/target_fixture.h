// A single-player (or offline "networked") match around one plane with the match rules: the
// plane spawned through the networking package in the offline room, a respawn point, the main
// camera, and counters for what the rules cause elsewhere (explosions, rack reloads).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "match/avionokret.h"
#include "match/target.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::match::testing {

// Sets up one plane with its match rules and gives tests short calls to drive it. start() writes
// the store, registers the templates and the scene, opens the offline room and spawns the plane,
// whose template fills the pointers that tests read. After that, tests send network calls, place
// tagged objects and step the clock, then look at the rules, the counters or the elements of the
// last GUI pass. start() has to run first, since the pointers are null until then.
constexpr float kDt = 1.0f / 60.0f;

// Stands in for the firing component: counts the "dopunaa" reloads it is sent.
class RackProbe : public Component {
public:
    int reloads = 0;
    void awake() override {
        // The handler listens by message name, so the probe receives whatever reload message the
        // rules send to the plane without the real firing component being present.
        on(std::string(vocab::message::dopunaa), [this] { ++reloads; });
    }
};

// A texture per HUD picture, named, so tests can find what was drawn.
inline TexturePtr picture(const char* name) { return make_texture(name, Image(2, 2)); }

// Tests name just the fields they change, as in {.plane = 4, .rank = 10}. Designated initialisers
// must follow the order of declaration, so reordering these fields breaks callers.
struct MatchSetup {
    int plane = 0;
    int rank = 0;
    // With 0 the match still runs in the offline room, but the rules treat it as networked, for
    // example with four lives whatever the plane.
    int solo = 1;
    bool flight = false;  // give the plane its flight controller (it then flies forward)
    // Copied to the rules; with 1, reaching the kill target does not win the match.
    int tutor = 0;
};

class Match : public ::testing::Test {
protected:
    Engine engine;
    // These pointers refer to objects the engine owns; the fixture never deletes them.
    Object* plane = nullptr;
    target* rules = nullptr;
    Object* model = nullptr;
    Object* flares = nullptr;
    Object* shield_look = nullptr;
    Object* anchor = nullptr;
    Object* spawn_point = nullptr;
    Object* camera = nullptr;
    RackProbe* rack = nullptr;
    int explosions = 0;
    Object* camera_told = nullptr;  // what the camera hand-off received
    Object* camera_follow = nullptr;
    Object* camera_look = nullptr;

    // The spawn point lies 200 above the start, so a respawn can be told from a plane that never
    // moved.
    const Vec3 kSpawnAt{0.0f, 500.0f, 0.0f};
    const Vec3 kStartAt{0.0f, 300.0f, 0.0f};

    net::Network& net() { return net::network(engine); }

    void start(const MatchSetup& m = {}) {
        // The expected HUD positions are worked out for this size, such as the flying skull's
        // 360-wide square (720 / 2).
        engine.screen().set_resolution(1280, 720, true);
        Store& s = engine.store();
        // The keys written here replace what a test stored earlier under the same names. Others,
        // such as skul or rank2, keep the values a test set before start().
        s.set_int(vocab::key::avionb, m.plane);
        s.set_int(vocab::key::rank, m.rank);
        s.set_int(vocab::key::rankplus, m.rank);
        s.set_int(vocab::key::solo, m.solo);
        s.set_float(vocab::key::sensitiv, 1.0f);
        engine.register_template(std::string(vocab::templ::plane_explosion), [this](Object&) { ++explosions; });
        // The setup is captured by value because the callback is kept by the engine, while the
        // argument may be a temporary.
        engine.register_template("plane", [this, m](Object& root) {
            root.set_tag(vocab::tag::player);
            model = &engine.create("model", &root);
            flares = &engine.create("flares", &root);
            // The flares and the shield start hidden, so a test that finds them active knows the
            // rules switched them on.
            flares->set_active(false);
            shield_look = &engine.create("shield", &root);
            shield_look->set_active(false);
            anchor = &engine.create("anchor", &root);
            rack = &root.add<RackProbe>();
            // Without the flight controller the plane stays where it was put, which lets tests
            // compare positions exactly.
            if (m.flight) root.add<avionokret>().aviono = model;
            target& t = root.add<target>();
            t.avion = model;
            t.mamac = flares;
            t.avstit = shield_look;
            t.targa = anchor;
            t.eks = std::string(vocab::templ::plane_explosion);
            t.tutor = m.tutor;
            t.stit1 = "SHIELD";
            t.zivoti = "LIVES COMPLETED";
            t.skin = std::make_shared<Skin>();
            t.skin->name = "skin";
            t.skin1 = std::make_shared<Skin>();
            t.skin1->name = "skin1";
            // Each picture is named after its field, and drawn() looks it up by that name.
            t.viktori = picture("viktori");
            t.defeat = picture("defeat");
            t.newrank = picture("newrank");
            t.ranklose = picture("ranklose");
            t.crveno = picture("crveno");
            t.bar = picture("bar");
            t.zeleno = picture("zeleno");
            t.barz = picture("barz");
            t.lobanja = picture("lobanja");
            t.mamact = picture("mamact");
            t.banner_skin = std::make_shared<Skin>();
            t.banner_skin->name = "banner";
            t.victory_words = {"VICTORY", Vec4(1.0f), 0.7f, 0.2f};
            t.defeat_words = {"DEFEAT", Vec4(1.0f), 0.7f, 0.2f};
            t.newrank_words = {"NEW RANK", Vec4(1.0f), 0.47f, 0.3f};
            t.ranklose_words = {"RANK LOST", Vec4(1.0f), 0.47f, 0.3f};
            // Records the arguments in place of a real camera, so a test can check who was handed
            // over.
            t.hand_to_camera = [this](Object& cam, Object* follow, Object* look) {
                camera_told = &cam;
                camera_follow = follow;
                camera_look = look;
            };
        });
        engine.register_scene("igra", [this](Engine& e) {
            spawn_point = &e.create("spawn point");
            spawn_point->set_tag(vocab::tag::spawn);
            spawn_point->set_position(kSpawnAt);
            // Turned to face +X while the plane starts out facing +Z, so the heading also shows
            // whether a respawn took place.
            spawn_point->set_euler_angles({0.0f, 90.0f, 0.0f});
            camera = &e.create("camera");
            camera->set_tag(vocab::tag::main_camera);
        });
        engine.start_scene("igra");
        net().set_offline_mode(true);
        net().create_room(vocab::kOfflineRoom);
        plane = net().spawn("plane", kStartAt, Quat(1, 0, 0, 0));
        // A failed ASSERT returns from start() at once, before the null plane is used on the next
        // line.
        ASSERT_NE(plane, nullptr);
        rules = plane->get<target>();
        step();
    }

    void step() {
        engine.input().begin_frame();
        engine.step(kDt);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    // Steps until `seconds` of game time have passed since `from`.
    void run_until(float from, float seconds) {
        while (engine.now() < from + seconds) step();
    }
    // Goes through the networking package, as a call from another player would. In the offline
    // room it takes effect at once, so tests can check the rules before the next step.
    void call(std::string_view name) { net().rpc(*plane, name, net::Target::All); }
    void shoot_down() { call(vocab::call::destroy_spaceship); }
    void score() { call(vocab::call::cccc); }
    // Shot down and waits for the respawn.
    void die_and_respawn() {
        shoot_down();
        // The respawn comes three seconds after the hit; the extra 0.05 s is three frames of
        // margin. After the last life there is no respawn to wait for.
        run_until(engine.now(), 3.05f);
    }

    // The rules may destroy a pickup when it is taken, so a test that checks for this holds an
    // ObjectRef instead of the plain reference.
    Object& place(std::string_view tag, Vec3 at) {
        Object& o = engine.create(std::string(tag));
        o.set_tag(tag);
        o.set_position(at);
        return o;
    }

    // ---- what the last GUI pass drew
    const GuiElement* drawn(const char* picture_name) {
        // Returns the first match. The pointer leads into the GUI's own list, so use it before the
        // next step draws again.
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Texture && e.texture && e.texture->name == picture_name) return &e;
        return nullptr;
    }
    const GuiElement* label_with(const std::string& text) {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Label && e.text == text) return &e;
        return nullptr;
    }
    bool button_at(const Rect& r) {
        // The rectangles are compared exactly, so a test must work out the same numbers as the
        // drawing code.
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Button && e.rect == r) return true;
        return false;
    }
    void click(const Rect& r) {
        InputState& in = engine.input();
        in.begin_frame();
        // GUI rectangles count Y from the top and the pointer from the bottom: on a 720-high
        // screen, a button at y 100 with height 40 has its middle at 600.
        in.pointer = {r.x + r.w / 2, float(engine.screen().height) - (r.y + r.h / 2)};
        // Press and release fall in one frame, making a whole click. The engine is stepped
        // directly, because step() would begin a new input frame after the press was set.
        in.pointer_down = in.pointer_up = true;
        engine.step(kDt);
        in.pointer_down = in.pointer_up = false;
    }
};

}  // namespace sk::match::testing
