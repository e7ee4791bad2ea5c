/*
 * Turns controller events into the state the game reads from InputState: buttons and triggers
 * become held and newly pressed keys, sticks become axes. Events update a per-controller record
 * first, and the shared keys and axes are then worked out across the connected controllers, so
 * letting go on one does not release what another still holds. Once a frame, end_frame reads those
 * records to add steering to the mouse axes and to produce navigation steps with auto-repeat. It
 * needs that frame's events to be in already, and it keeps the held direction and repeat timing
 * between calls.
 */
#include "platform/input/controller.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace sk {

namespace {

// Indexed by the PadButton value, so the order must follow the enum. The asserts below catch a
// wrong count but not two swapped names.
constexpr const char* kButtonNames[] = {"a",     "b",         "x",          "y",            "back",
                                        "guide", "start",     "leftstick",  "rightstick",   "leftshoulder",
                                        "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"};
constexpr const char* kAxisNames[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
// The axes as the game reads them, y turned up.
constexpr const char* kAxisKeys[] = {"Pad LeftX", "Pad LeftY", "Pad RightX", "Pad RightY", "Pad LeftTrigger",
                                     "Pad RightTrigger"};
static_assert(std::size(kButtonNames) == std::size_t(PadButton::Count));
static_assert(std::size(kAxisNames) == std::size_t(PadAxis::Count));

// Rescales what lies beyond the dead zone so the result grows from 0 at its edge to 1 at full
// tilt, with no jump. Were the dead zone 0.2, an input of 0.6 would give (0.6 - 0.2) / 0.8 = 0.5.
float dead_zoned(float v) {
    if (!std::isfinite(v) || std::abs(v) < ControllerInput::kDeadZone) return 0.0f;
    v = std::clamp(v, -1.0f, 1.0f);
    return (v - std::copysign(ControllerInput::kDeadZone, v)) / (1.0f - ControllerInput::kDeadZone);
}

bool is_back(PadButton b) { return b == PadButton::B || b == PadButton::Back || b == PadButton::Start; }

}  // namespace

const char* pad_button_name(PadButton b) {
    const int i = int(b);
    return i >= 0 && i < int(PadButton::Count) ? kButtonNames[i] : nullptr;
}

// Count stands for "no such button"; set_key relies on it to tell trigger names from buttons.
PadButton pad_button_from_name(const std::string& name) {
    for (int i = 0; i < int(PadButton::Count); ++i)
        if (name == kButtonNames[i]) return PadButton(i);
    return PadButton::Count;
}

const char* pad_axis_name(PadAxis a) {
    const int i = int(a);
    return i >= 0 && i < int(PadAxis::Count) ? kAxisNames[i] : nullptr;
}

PadAxis pad_axis_from_name(const std::string& name) {
    for (int i = 0; i < int(PadAxis::Count); ++i)
        if (name == kAxisNames[i]) return PadAxis(i);
    return PadAxis::Count;
}

// The first event from an unknown id registers that controller, so events may arrive before
// connect. The count is updated only on a real insertion.
ControllerInput::Pad& ControllerInput::pad(InputState& in, std::int32_t id) {
    auto [it, added] = pads_.try_emplace(id);
    if (added) in.pads = int(pads_.size());
    return it->second;
}

void ControllerInput::connect(InputState& in, std::int32_t id) { pad(in, id); }

void ControllerInput::disconnect(InputState& in, std::int32_t id) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    Pad& p = it->second;
    // Let go of what it held, unless another controller still holds the same.
    const std::set<PadButton> held = p.held;
    // Walks a copy because button() erases from the live set. The controller must stay in the map
    // until these loops end, since button() and axis() would otherwise register it again.
    for (PadButton b : held) button(in, id, b, false);
    for (int a = 0; a < int(PadAxis::Count); ++a) axis(in, id, PadAxis(a), 0.0f);
    pads_.erase(it);
    in.pads = int(pads_.size());
    // Run again after the erase: with no controller left, this removes the axis entries instead of
    // leaving them at zero.
    refresh_axes(in);
    refresh_escape(in);
}

// Callers update the controller's own record before calling this with down false; otherwise the
// loop would find the key still held and never release it. A key already held gets no second
// press.
void ControllerInput::set_key(InputState& in, const std::string& key, bool down) {
    if (down) {
        if (!in.keys_held.count(key)) in.keys_down.insert(key);
        in.keys_held.insert(key);
        return;
    }
    // Another controller may still hold the same.
    const std::string name = key.substr(std::string(kPadPrefix).size());
    const PadButton b = pad_button_from_name(name);
    for (const auto& [id, p] : pads_) {
        (void)id;
        if (name == "lefttrigger" && p.left_trigger) return;
        if (name == "righttrigger" && p.right_trigger) return;
        if (b != PadButton::Count && p.held.count(b)) return;
    }
    in.keys_held.erase(key);
}

void ControllerInput::button(InputState& in, std::int32_t id, PadButton b, bool down) {
    // Keeps out values for which pad_button_name returns null, which must not be appended to a
    // string.
    if (int(b) < 0 || b >= PadButton::Count) return;
    Pad& p = pad(in, id);
    // A repeated event for the same state changes nothing.
    if (down == (p.held.count(b) != 0)) return;
    if (down) p.held.insert(b);
    else p.held.erase(b);
    set_key(in, std::string(kPadPrefix) + pad_button_name(b), down);
    if (is_back(b)) refresh_escape(in);
}

void ControllerInput::refresh_escape(InputState& in) {
    bool any = false;
    for (const auto& [id, p] : pads_) {
        (void)id;
        for (PadButton b : p.held) any = any || is_back(b);
    }
    // Acts only when the combined state changes: pressing Start while B is held gives no second
    // escape press, and escape stays held until both are up.
    if (any == escape_held_) return;
    escape_held_ = any;
    // The back key of every screen (docs/back_key.md).
    if (any) {
        if (!in.keys_held.count("escape")) in.keys_down.insert("escape");
        in.keys_held.insert("escape");
    } else {
        in.keys_held.erase("escape");
    }
}

void ControllerInput::axis(InputState& in, std::int32_t id, PadAxis a, float value) {
    if (int(a) < 0 || a >= PadAxis::Count) return;
    // NaN would pass through the clamp and spoil the sum over all controllers.
    if (!std::isfinite(value)) value = 0.0f;
    Pad& p = pad(in, id);
    const bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    p.axes[std::size_t(a)] = value;
    if (trigger) {
        bool& on = a == PadAxis::LeftTrigger ? p.left_trigger : p.right_trigger;
        // Two thresholds: a trigger that is off turns on at kTriggerOn, and one that is on stays
        // so while above kTriggerOff, so a value between them keeps the present state.
        const bool now = on ? value > kTriggerOff : value >= kTriggerOn;
        if (now != on) {
            on = now;
            set_key(in, std::string(kPadPrefix) + (a == PadAxis::LeftTrigger ? "lefttrigger" : "righttrigger"), now);
        }
    }
    refresh_axes(in);
}

void ControllerInput::refresh_axes(InputState& in) {
    // Several controllers add up; the game reads one stick.
    std::array<float, std::size_t(PadAxis::Count)> sum{};
    for (const auto& [id, p] : pads_) {
        (void)id;
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += p.axes[i];
    }
    for (std::size_t i = 0; i < sum.size(); ++i) {
        // Clamped after adding: 0.75 and 0.5 give 1, not 1.25. No dead zone is applied to these
        // values.
        float v = std::clamp(sum[i], -1.0f, 1.0f);
        if (i == std::size_t(PadAxis::LeftY) || i == std::size_t(PadAxis::RightY)) v = -v;  // y up
        if (pads_.empty()) in.axes.erase(kAxisKeys[i]);
        else in.axes[kAxisKeys[i]] = v;
    }
}

void ControllerInput::release_all(InputState& in) {
    for (auto& [id, p] : pads_) {
        // A copy again, as button() changes the set. The controllers stay registered, so their
        // axes remain present at zero.
        const std::set<PadButton> held = p.held;
        for (PadButton b : held) button(in, id, b, false);
        for (int a = 0; a < int(PadAxis::Count); ++a) axis(in, id, PadAxis(a), 0.0f);
    }
    held_dir_ = glm::ivec2(0);
}

void ControllerInput::end_frame(InputState& in, float dt) {
    if (pads_.empty()) {
        held_dir_ = glm::ivec2(0);
        return;
    }
    // A bad or zero frame time adds no steering and no repeat time, but a new direction still
    // registers.
    if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    glm::vec2 stick(0.0f);
    bool up = false, down = false, left = false, right = false;
    for (const auto& [id, p] : pads_) {
        (void)id;
        stick.x += p.axes[std::size_t(PadAxis::LeftX)];
        stick.y += p.axes[std::size_t(PadAxis::LeftY)];
        up = up || p.held.count(PadButton::DpadUp);
        down = down || p.held.count(PadButton::DpadDown);
        left = left || p.held.count(PadButton::DpadLeft);
        right = right || p.held.count(PadButton::DpadRight);
    }
    stick = glm::clamp(stick, glm::vec2(-1.0f), glm::vec2(1.0f));

    // Steering: the stick moves as a mouse would, y up.
    const glm::vec2 steer(dead_zoned(stick.x), -dead_zoned(stick.y));
    if (steer != glm::vec2(0.0f)) {
        // Added to what is there, so mouse movement and stick combine; scaling by dt keeps the
        // speed independent of the frame rate.
        in.axes["Mouse X"] += steer.x * kSteerRate * dt;
        in.axes["Mouse Y"] += steer.y * kSteerRate * dt;
    }

    // Navigation: the d-pad, else the stick's stronger axis past a threshold (with hysteresis,
    // so that a stick resting near it does not chatter).
    glm::ivec2 dir(int(right) - int(left), int(down) - int(up));
    // On a d-pad diagonal the vertical direction wins. Opposite directions cancel to zero, which
    // lets the stick decide.
    if (dir.x != 0 && dir.y != 0) dir.x = 0;
    if (dir == glm::ivec2(0)) {
        const float on = held_dir_ != glm::ivec2(0) ? kNavOff : kNavOn;
        if (std::abs(stick.y) >= std::abs(stick.x) && std::abs(stick.y) > on) dir.y = stick.y > 0.0f ? 1 : -1;
        else if (std::abs(stick.x) > on) dir.x = stick.x > 0.0f ? 1 : -1;
    }
    if (dir == glm::ivec2(0)) {
        held_dir_ = dir;
        return;
    }
    // A new direction steps at once and restarts the repeat delay, also when changing straight
    // from one direction to another.
    if (dir != held_dir_) {
        held_dir_ = dir;
        held_for_ = 0.0f;
        next_repeat_ = kRepeatDelay;
        in.nav = dir;
        return;
    }
    held_for_ += dt;
    if (held_for_ >= next_repeat_) {
        // Advanced from the due time rather than from held_for_, so lateness does not build up. At
        // most one step is given per frame.
        next_repeat_ += kRepeatEvery;
        in.nav = dir;
    }
}

}  // namespace sk
