// A headless engine with the start-up scenes registered, stepped frame by frame with input set
// by the test, and look-ups into the GUI pass of the last frame.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "content/scenes/startup_scenes.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/input_state.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::testing {

class SceneDriver : public ::testing::Test {
protected:
    Engine engine;
    static constexpr float kDt = 1.0f / 60.0f;

    SceneDriver() { content::register_startup_scenes(engine); }

    Store& store() { return engine.store(); }
    InputState& in() { return engine.input(); }

    void start(std::string_view scene) { engine.start_scene(std::string(scene)); }

    // One frame: what lasted the last frame is cleared first, then `input` sets this frame's.
    template <class F>
    void step(F&& input, float dt = kDt) {
        in().begin_frame();
        in().touches.clear();
        input(in());
        engine.step(dt);
    }
    void step(float dt = kDt) {
        step([](InputState&) {}, dt);
    }
    void steps(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) step(dt);
    }
    // A click or tap at a point given from the top-left, as the screens place their buttons.
    void tap_at(float x, float y) {
        const float h = float(engine.screen().height);
        step([&](InputState& s) {
            s.pointer = {x, h - y};
            s.pointer_down = s.pointer_up = true;
            s.pointer_held = false;
        });
    }
    void tap(const Rect& r) { tap_at(r.x + r.w / 2.0f, r.y + r.h / 2.0f); }

    // The scene a load asked for: the loaded one, or the name of one nobody registered yet.
    std::string reached() const {
        return engine.missing_scene().empty() ? engine.scene_name() : engine.missing_scene();
    }

    const std::vector<GuiElement>& drawn() { return engine.gui().elements(); }
    const GuiElement* texture(std::string_view picture) {
        for (const GuiElement& e : drawn())
            if (e.kind == GuiKind::Texture && e.texture && e.texture->name == picture) return &e;
        return nullptr;
    }
    std::vector<const GuiElement*> all_texture(std::string_view picture) {
        std::vector<const GuiElement*> out;
        for (const GuiElement& e : drawn())
            if (e.kind == GuiKind::Texture && e.texture && e.texture->name == picture) out.push_back(&e);
        return out;
    }
    const GuiElement* text(GuiKind kind, std::string_view words) {
        for (const GuiElement& e : drawn())
            if (e.kind == kind && e.text == words) return &e;
        return nullptr;
    }
    int count(GuiKind kind) {
        int n = 0;
        for (const GuiElement& e : drawn()) n += e.kind == kind;
        return n;
    }
};

}  // namespace sk::testing
