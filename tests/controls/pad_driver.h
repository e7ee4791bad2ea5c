// A player with a game controller and nothing else: buttons, the stick, hot-plugging, fed
// through the same ControllerInput the window and the input script use, frame by frame into the
// engine's input. Helpers read the GUI recorder: the focus ring, the focused button, and a walk
// of the focus (directions only) to a button.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/input/controller.h"
#include "platform/input/input_state.h"

namespace sk::test {

inline constexpr float kDt = 1.0f / 60.0f;

class PadPlayer {
public:
    explicit PadPlayer(Engine& engine, std::int32_t id = 0) : engine_(engine), id_(id) {}

    // One frame: `events` change the controller before it runs.
    void frame(const std::function<void(ControllerInput&, InputState&)>& events = {}) {
        InputState& in = engine_.real_input();
        in.begin_frame();
        if (events) events(pads_, in);
        pads_.end_frame(in, kDt);
        engine_.step(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void plug() { frame([this](ControllerInput& p, InputState& in) { p.connect(in, id_); }); }
    void unplug() { frame([this](ControllerInput& p, InputState& in) { p.disconnect(in, id_); }); }
    void plug_as(std::int32_t id) {
        id_ = id;
        plug();
    }
    // Down for one frame, then up (and one more frame for what it started).
    void press(PadButton b) {
        frame([&](ControllerInput& p, InputState& in) { p.button(in, id_, b, true); });
        frame([&](ControllerInput& p, InputState& in) { p.button(in, id_, b, false); });
    }
    void hold(PadButton b, bool down) {
        frame([&](ControllerInput& p, InputState& in) { p.button(in, id_, b, down); });
    }
    void stick(PadAxis a, float v) {
        frame([&](ControllerInput& p, InputState& in) { p.axis(in, id_, a, v); });
    }
    // Frames until the scene is `name` (false after `limit`).
    bool until_scene(std::string_view name, int limit = 60 * 30) {
        for (int i = 0; i < limit && engine_.scene_name() != name; ++i) frame();
        return engine_.scene_name() == name;
    }

    const GuiElement* ring() const {
        for (const GuiElement& e : engine_.gui().elements())
            if (e.kind == GuiKind::Focus) return &e;
        return nullptr;
    }
    const GuiElement* focused() const {
        for (const GuiElement& e : engine_.gui().elements())
            if (e.kind == GuiKind::Button && e.focused) return &e;
        return nullptr;
    }
    static glm::vec2 centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

    // Moves the focus with the d-pad, one step at a time toward the button `want` picks, until it
    // is focused (false when it never is within `steps`). The first step only shows the focus.
    bool focus(const std::function<bool(const GuiElement&)>& want, int steps = 40) {
        for (int i = 0; i < steps; ++i) {
            const GuiElement* f = focused();
            if (f && want(*f)) return true;
            const GuiElement* target = nullptr;
            for (const GuiElement& e : engine_.gui().elements())
                if (e.kind == GuiKind::Button && want(e) && !target) target = &e;
            PadButton dir = PadButton::DpadDown;
            if (f && target) {
                const glm::vec2 d = centre(target->rect) - centre(f->rect);
                if (std::abs(d.x) > std::abs(d.y)) dir = d.x > 0 ? PadButton::DpadRight : PadButton::DpadLeft;
                else dir = d.y > 0 ? PadButton::DpadDown : PadButton::DpadUp;
            }
            press(dir);
        }
        const GuiElement* f = focused();
        return f && want(*f);
    }
    bool focus_text(const std::string& text) {
        return focus([&](const GuiElement& e) { return e.text == text; });
    }
    bool focus_rect(const Rect& r) {
        return focus([&](const GuiElement& e) { return e.rect == r; });
    }

    ControllerInput& pads() { return pads_; }

private:
    Engine& engine_;
    ControllerInput pads_;
    std::int32_t id_;
};

}  // namespace sk::test
