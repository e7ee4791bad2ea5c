// A hangar on a 1280 x 720 screen, headless, stepped at 60 frames a second with scripted
// pointer, touch and key input. The map screen it leads to is a stand-in.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "content/scenes/hangar_scene.h"
#include "menus/meniav.h"
#include "platform/ads/house_ads.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::testing {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = 1280, kH = 720;

class Hangar : public ::testing::Test {
public:
    mutable Engine engine;
    Store& store = engine.store();
    ads::HouseAds* house = nullptr;

    Hangar() {
        engine.screen().width = engine.screen().native_width = kW;
        engine.screen().height = engine.screen().native_height = kH;
        content::register_hangar_scene(engine);
        engine.register_scene(std::string(vocab::scene::mapa), [](Engine& e) { e.create("map screen"); });
    }

    // House ads that load `load_delay` seconds after the request (initialised at once).
    void use_house_ads(float load_delay) {
        ads::HouseAdsOptions o;
        o.seed = 7;
        o.init_delay_min = o.init_delay_max = 0.0f;
        o.load_delay_min = o.load_delay_max = load_delay;
        auto p = std::make_unique<ads::HouseAds>(engine, o);
        house = p.get();
        engine.set_ads(std::move(p));
    }

    void enter() {
        engine.start_scene(std::string(vocab::scene::nebodrom));
        step();
    }
    menus::meniav& hangar() { return *engine.find(content::kHangarRig)->get<menus::meniav>(); }
    Object& rig() { return *engine.find(content::kHangarRig); }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.input().begin_frame();
            engine.step(kDt);
        }
    }
    // Steps until the game clock has passed `seconds`.
    void run_until(float seconds) {
        while (engine.now() <= seconds) step();
    }
    // A press and release in one frame at a GUI point (from the top-left).
    void tap(float x, float y) {
        InputState& in = engine.input();
        in.begin_frame();
        in.pointer = {x, float(kH) - y};
        in.pointer_down = in.pointer_up = true;
        in.pointer_held = false;
        engine.step(kDt);
    }
    void tap_centre(const Rect& r) { tap(r.x + r.w * 0.5f, r.y + r.h * 0.5f); }
    void key(const char* name) {
        InputState& in = engine.input();
        in.begin_frame();
        in.keys_down.insert(name);
        engine.step(kDt);
    }

    static Rect r(int x, int y, int w, int h) { return {float(x), float(y), float(w), float(h)}; }
    static Rect left_arrow() { return r(kW / 10, kH / 2, kH / 5, kH / 7); }
    static Rect right_arrow() { return r(9 * kW / 10 - kH / 5, kH / 2, kH / 5, kH / 7); }
    static Rect buy_button() { return r(kW / 2 - kW / 14, 6 * kH / 7, kW / 7, kH / 8); }
    static Rect next_button() { return r(5 * kW / 6, 5 * kH / 6, kW / 7, kH / 7); }
    // Presses of the right arrow (positive) or the left one (negative).
    void arrows(int presses) {
        for (int i = 0; i < std::abs(presses); ++i) tap_centre(presses > 0 ? right_arrow() : left_arrow());
    }

    const std::vector<GuiElement>& drawn() const { return engine.gui().elements(); }
    const GuiElement* texture(std::string_view name) const {
        for (const GuiElement& e : drawn())
            if (e.kind == GuiKind::Texture && e.texture && e.texture->name == name) return &e;
        return nullptr;
    }
    const GuiElement* label(std::string_view text) const {
        for (const GuiElement& e : drawn())
            if (e.kind == GuiKind::Label && e.text == text) return &e;
        return nullptr;
    }
    bool skin_drawn(std::string_view skin) const {
        for (const GuiElement& e : drawn())
            if (e.skin == skin) return true;
        return false;
    }
    bool covered() const { return texture("hangar_black") && label("loading..."); }
};

}  // namespace sk::testing
