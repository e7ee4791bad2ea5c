// A single-player match scene around the player's plane for the firing and rocket tests: the
// plane spawned through the networking package in the offline room with its rack of three
// slots, flight speed and a log of the calls it receives; the refill sphere far away; the text
// catalogue; the hit counter; the rocket, flash, explosion and splash templates. Everything the
// rockets report lands in one ordered log.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "combat/ispalaphoton.h"
#include "combat/raketaphoton.h"
#include "combat/raklaz.h"
#include "localisation/prevod.h"
#include "match/avionokret.h"
#include "match/kill.h"
#include "match/target.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/renderers.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/net/network.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat::testing {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265358979f;

using Log = std::vector<std::string>;

// Writes "<who>:<name>" into the shared log for every listed message or call it receives.
class Listener : public Component {
public:
    Listener(Log* log, std::string who, std::vector<std::string_view> names) : log_(log), who_(std::move(who)), names_(std::move(names)) {}
    void awake() override {
        for (std::string_view n : names_) on(std::string(n), [this, n] { log_->push_back(who_ + ":" + std::string(n)); });
    }

private:
    Log* log_;
    std::string who_;
    std::vector<std::string_view> names_;
};

// Remembers where a template copy was made.
struct Made {
    Vec3 position;
    Quat rotation;
};

// Notes the pose its object was made at (a copy's pose is set before its components wake).
class Mark : public Component {
public:
    explicit Mark(std::vector<Made>* out) : out_(out) {}
    void awake() override { out_->push_back({object().position(), object().rotation()}); }

private:
    std::vector<Made>* out_;
};

// A point `d` units from `from`, `theta` degrees to the right of the +Z axis.
inline Vec3 off_nose(float theta, float d, Vec3 from = Vec3(0.0f)) {
    const float r = theta * kPi / 180.0f;
    return from + Vec3(std::sin(r) * d, 0.0f, std::cos(r) * d);
}

struct FiringSetup {
    int solo = 1;
    int tutorial = 1;
    int raketaplus = 0;
    float plane_speed = 150.0f;
    int width = 1280, height = 720;
    bool rules = false;  // the plane carries the match rules and the scene the hit counter
};

class FiringScene : public ::testing::Test {
protected:
    Engine engine;
    Log log;
    Object* plane = nullptr;
    ispalaphoton* rack = nullptr;
    match::avionokret* flight = nullptr;
    std::vector<Object*> slots;
    Object* sphere = nullptr;
    Object* skor = nullptr;
    MaterialPtr rack_material = make_material("rack", ShaderKind::Lit);
    std::vector<Made> explosions, splashes, flashes;
    int strel = 0;
    // Template settings of the player's rocket.
    std::string rocket_probe;  // score-probe template named by the rocket, if any
    bool rules_ = false;

    TexturePtr target_pic = make_texture("target", Image(2, 2));
    TexturePtr targetc_pic = make_texture("targetc", Image(2, 2));
    TexturePtr raket_pic = make_texture("raket", Image(2, 2));
    TexturePtr raketplus_pic = make_texture("raketplus", Image(2, 2));
    SkinPtr skin = std::make_shared<Skin>(), skin1 = std::make_shared<Skin>();

    static constexpr const char* kPlane = "plane";
    static constexpr const char* kEnemyRocket = "enemy_rocket";
    static constexpr const char* kPreyPlane = "prey_plane";
    const Quat kSplashTurn = euler(90.0f, 0.0f, 0.0f);

    net::Network& net() { return net::network(engine); }
    Store& store() { return engine.store(); }

    void start(const FiringSetup& s = {}) {
        engine.screen().set_resolution(s.width, s.height, true);
        store().set_int(vocab::key::solo, s.solo);
        store().set_int(vocab::key::tutorial, s.tutorial);
        store().set_int(vocab::key::raketaplus, s.raketaplus);
        skin->name = "skin";
        skin1->name = "skin1";
        rules_ = s.rules;
        register_templates(s);
        engine.register_scene("igra", [this](Engine& e) {
            sphere = &e.create("refill sphere");
            sphere->set_tag(vocab::tag::dopuna);
            sphere->set_position({0.0f, 0.0f, -5000.0f});
            struct Strel : Component {
                int* n;
                explicit Strel(int* c) : n(c) {}
                void awake() override { on(std::string(vocab::message::strel), [this] { ++*n; }); }
            };
            sphere->add<Strel>(&strel);
            Object& cat = e.create("catalogue");
            cat.set_tag(vocab::tag::prevod);
            cat.add<localisation::prevod>();
            skor = &e.create("hit counter");
            skor->set_tag(vocab::tag::skor);
            skor->add<Listener>(&log, "skor", std::vector<std::string_view>{vocab::message::cc2});
            if (rules_) skor->add<match::kill>();
        });
        engine.start_scene("igra");
        net().set_offline_mode(true);
        net().create_room(vocab::kOfflineRoom);
        plane = net().spawn(kPlane, Vec3(0.0f), Quat(1, 0, 0, 0));
        ASSERT_NE(plane, nullptr);
        rack = plane->get<ispalaphoton>();
        flight = plane->get<match::avionokret>();
        step();
    }

    void register_templates(const FiringSetup& s) {
        engine.register_template(kPlane, [this, s](Object& root) {
            root.set_tag(vocab::tag::player);
            // The flight controller is there for its speed only: off, the plane stays put.
            auto& fly = root.add<match::avionokret>();
            fly.brz = s.plane_speed;
            fly.set_enabled(false);
            root.add<Listener>(&log, "plane", std::vector<std::string_view>{vocab::call::cccc, vocab::call::destroy_spaceship});
            if (s.rules) root.add<match::target>();
            auto& r = root.add<ispalaphoton>();
            r.raketa = std::string(vocab::templ::player_rocket);
            r.raklaz = std::string(vocab::templ::launch_flash);
            r.target = target_pic;
            r.targetc = targetc_pic;
            r.raket = raket_pic;
            r.raketplus = raketplus_pic;
            r.skin = skin;
            r.skin1 = skin1;
            slots.clear();
            for (int i = 0; i < 3; ++i) {
                Object& slot = engine.create("slot" + std::to_string(i), &root);
                slot.set_local_position({-3.0f + 3.0f * float(i), -1.0f, 0.5f});
                slot.set_local_rotation(euler(0.0f, 0.0f, 10.0f * float(i + 1)));  // a slot's own tilt
                Object& model = engine.create("model", &slot);
                model.add<MeshRenderer>(nullptr, rack_material);
                r.polozaj.push_back(&slot);
                slots.push_back(&slot);
            }
        });
        auto rocket = [this](Object& root, bool enemy) {
            auto& rp = root.add<raketaphoton>();
            rp.eks = std::string(vocab::templ::rocket_explosion);
            rp.voda = std::string(vocab::templ::water_splash);
            if (enemy) {
                rp.nepri = std::string(vocab::tag::player);
                rp.dd = 1;
            } else {
                rp.rakscor = rocket_probe;
                Object& smoke = engine.create("smoke");
                rp.dim = &smoke;
            }
            root.add<Listener>(&log, enemy ? "enemy rocket" : "rocket", std::vector<std::string_view>{vocab::call::unis});
        };
        engine.register_template(std::string(vocab::templ::player_rocket), [rocket](Object& root) { rocket(root, false); });
        engine.register_template(kEnemyRocket, [rocket](Object& root) { rocket(root, true); });
        engine.register_template(std::string(vocab::templ::launch_flash), [this](Object& root) {
            root.add<raklaz>();
            root.add<Mark>(&flashes);
        });
        engine.register_template(std::string(vocab::templ::rocket_explosion), [this](Object& root) { root.add<Mark>(&explosions); });
        engine.register_template(
            std::string(vocab::templ::water_splash), [this](Object& root) { root.add<Mark>(&splashes); },
            Vec3(0.0f), kSplashTurn);
        // Another player's plane, or any networked prey: it takes "DestroySpaceship" and the
        // single-player "destroy" message.
        engine.register_template(kPreyPlane, [this](Object& root) {
            root.set_tag(vocab::tag::pray);
            root.add<Listener>(&log, "prey plane",
                               std::vector<std::string_view>{vocab::message::destroy, vocab::call::destroy_spaceship});
        });
    }

    // A local prey (an enemy plane of a single-player match), taking the "destroy" message.
    Object& prey(Vec3 at, const std::string& who = "prey") {
        Object& o = engine.create(who);
        o.set_tag(vocab::tag::pray);
        o.set_position(at);
        o.add<Listener>(&log, who, std::vector<std::string_view>{vocab::message::destroy});
        return o;
    }

    // Input for one frame, set by `script` after the one-frame state is cleared.
    template <class F>
    void step(F&& script) {
        engine.input().begin_frame();
        engine.input().touches.clear();
        script(engine.input());
        engine.step(kDt);
    }
    void step() {
        step([](InputState&) {});
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }

    // ---- what the last GUI pass drew
    const GuiElement* drawn(const TexturePtr& t) {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Texture && e.texture == t) return &e;
        return nullptr;
    }
    const GuiElement* label_at(const Rect& r) {
        for (const GuiElement& e : engine.gui().elements())
            if (e.kind == GuiKind::Label && e.rect == r) return &e;
        return nullptr;
    }
    std::vector<Object*> rockets() const { return tagged_rockets(); }
    std::vector<Object*> tagged_rockets() const {
        std::vector<Object*> out;
        for (std::string_view t : {vocab::tag::beba, vocab::tag::grana})
            for (Object* o : engine.find_all(t))
                if (o->get<raketaphoton>()) out.push_back(o);
        return out;
    }
};

}  // namespace sk::combat::testing
