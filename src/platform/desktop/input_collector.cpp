/*
 * Turns SDL events into one frame's InputState, in render pixels with y pointing up, where SDL's
 * window units have y pointing down. A frame runs as begin_frame, then handle for its events, then
 * end_frame, which adds what depends on elapsed time. A finger lives in two lists matched by its
 * small id: fingers_ keeps SDL's id and the pending end, in.touches holds what the game sees.
 * Outside touch mode the mouse drives the pointer directly; in touch mode its left button plays a
 * finger, and the first finger down drives the pointer through the same helpers.
 */
#include "platform/desktop/input_collector.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace sk::desktop {

// Scales, then measures y from the bottom edge. With an 800x600 window rendered at 1600x1200,
// (100, 50) becomes (200, 1100). The max keeps a window reported with zero size from dividing by
// zero.
glm::vec2 ViewMapping::to_render(float wx, float wy) const {
    float sx = float(render_w) / float(std::max(window_w, 1));
    float sy = float(render_h) / float(std::max(window_h, 1));
    return {wx * sx, (float(window_h) - wy) * sy};
}

// A movement has no origin, so y only changes sign here instead of being subtracted from the
// height.
glm::vec2 ViewMapping::delta_to_render(float dx, float dy) const {
    float sx = float(render_w) / float(std::max(window_w, 1));
    float sy = float(render_h) / float(std::max(window_h, 1));
    return {dx * sx, -dy * sy};
}

// The inverse of to_render: in the 800x600 and 1600x1200 example, (200, 1100) goes back to (100,
// 50).
glm::vec2 ViewMapping::to_window(float rx, float ry) const {
    float sx = float(std::max(window_w, 1)) / float(std::max(render_w, 1));
    float sy = float(std::max(window_h, 1)) / float(std::max(render_h, 1));
    return {rx * sx, float(window_h) - ry * sy};
}

// last_time_ is the previous lift once end() has run, while last_pos_ stays where that tap began.
// A tap 0.2 s after the lift and 10 pixels away raises the count; one 0.4 s after it, or 50 pixels
// away, restarts at 1.
int TapCounter::begin(double t, glm::vec2 pos) {
    if (t - last_time_ <= kInterval && glm::distance(pos, last_pos_) <= kRadius)
        ++count_;
    else
        count_ = 1;
    last_time_ = t;
    last_pos_ = pos;
    return count_;
}

void TapCounter::end(double t) { last_time_ = t; }

// The collector owns the handles in both containers, which is also why it cannot be copied: two
// copies would close them twice.
InputCollector::~InputCollector() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    for (SDL_Sensor* s : sensors_) SDL_SensorClose(s);
}

void InputCollector::open_devices() {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensors_.push_back(s);
            // Sensor events carry the instance id, not the device index i, so that id is what
            // handle() compares.
            add_accelerometer(SDL_SensorGetInstanceID(s));
        }
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Keyed by instance id because the removal event names the controller that way; device
        // indices shift as devices come and go.
        if (SDL_GameController* c = SDL_GameControllerOpen(i))
            controllers_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
    }
}

void InputCollector::begin_frame(InputState& in) {
    in.begin_frame();
    if (touch_mode_) in.platform = PlatformKind::Android;
    // Fingers reported Ended last frame go; one that went down and up within a single frame
    // was shown as Began then and ends now; the rest rest until they move again.
    for (std::size_t i = 0; i < in.touches.size();) {
        Touch& t = in.touches[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            int id = t.id;
            fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                          [&](const Finger& f) { return f.id == id && !f.end_pending; }),
                           fingers_.end());
            in.touches.erase(in.touches.begin() + std::ptrdiff_t(i));
            // No ++i here: the erase has moved the next touch into slot i.
            continue;
        }
        // The move and lift handlers add to delta, so it has to start each frame at zero.
        t.delta = glm::vec2(0.0f);
        t.phase = TouchPhase::Stationary;
        for (Finger& f : fingers_)
            if (f.id == t.id && f.end_pending) {
                // With the flag cleared, the next begin_frame can drop the finger: a quick tap
                // reads Began in one frame, Ended in the second and is gone in the third.
                f.end_pending = false;
                t.phase = TouchPhase::Ended;
            }
        ++i;
    }
}

// Goes from SDL's id to the game's id to the touch. Several lifted fingers can share kLifted, so
// that value is refused rather than matched to an arbitrary one. The pointer refers into
// in.touches and lasts only until that vector changes.
Touch* InputCollector::find(InputState& in, std::int64_t fid) {
    if (fid == kLifted) return nullptr;
    for (const Finger& f : fingers_)
        if (f.fid == fid)
            for (Touch& t : in.touches)
                if (t.id == f.id) return &t;
    return nullptr;
}

void InputCollector::key(InputState& in, const std::string& name, bool down, bool repeat) {
    if (name.empty()) return;
    if (down) {
        // A held arrow key repeats as menu navigation (its first press is the key itself).
        if (repeat) {
            if (name == "up") in.nav = {0, -1};
            else if (name == "down") in.nav = {0, 1};
            else if (name == "left") in.nav = {-1, 0};
            else if (name == "right") in.nav = {1, 0};
        }
        // keys_down marks the press itself, so a repeat, or a second down for a held key, does not
        // set it again. A key still repeating after a focus loss becomes held again without
        // counting as a new press.
        if (!repeat && !in.keys_held.count(name)) in.keys_down.insert(name);
        in.keys_held.insert(name);
    } else {
        // keys_down is left alone, so a key pressed and released within one frame is still seen as
        // pressed.
        in.keys_held.erase(name);
    }
}

// Several motions may arrive in one frame: the position is replaced but the axes add up, so moves
// of 30 and 20 pixels give 5.0.
void InputCollector::move_pointer(InputState& in, glm::vec2 pos, glm::vec2 delta) {
    in.pointer = pos;
    in.axes["Mouse X"] += delta.x * kAxisPerPixel;
    in.axes["Mouse Y"] += delta.y * kAxisPerPixel;
}

void InputCollector::primary_down(InputState& in, glm::vec2 pos) {
    in.pointer = pos;
    in.pointer_down = true;
    in.pointer_held = true;
}

void InputCollector::primary_up(InputState& in, glm::vec2 pos) {
    in.pointer = pos;
    // A release with nothing held, such as one arriving after a focus loss already let go, reports
    // no pointer_up.
    if (in.pointer_held) in.pointer_up = true;
    in.pointer_held = false;
}

void InputCollector::finger_down(InputState& in, std::int64_t fid, glm::vec2 pos, double now) {
    if (find(in, fid)) return;  // a second "down" for a finger that is down already
    // Takes the smallest free id: with 0 and 2 in use the new finger gets 1. A lifted finger keeps
    // its id reserved while its end is still being reported.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back(Finger{fid, id, false});
    in.touches.push_back(Touch{id, pos, glm::vec2(0.0f), TouchPhase::Began, taps_.begin(now, pos)});
    // Later fingers appear only as touches. When the primary lifts, none of those still down takes
    // over; the next finger to go down does.
    if (!has_primary_) {
        has_primary_ = true;
        primary_ = fid;
        primary_down(in, pos);
    }
}

void InputCollector::finger_move(InputState& in, std::int64_t fid, glm::vec2 pos, glm::vec2 delta) {
    Touch* t = find(in, fid);
    if (!t || t->phase == TouchPhase::Ended) return;
    t->position = pos;
    t->delta += delta;
    // A finger that moves in its first frame stays Began, so the game does not miss its start; the
    // movement is still in delta.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    if (has_primary_ && primary_ == fid) move_pointer(in, pos, delta);
}

void InputCollector::finger_up(InputState& in, std::int64_t fid, glm::vec2 pos, double now) {
    Touch* t = find(in, fid);
    if (!t) return;
    // The lift may lie beyond the last reported move, and the difference is added so that delta
    // covers the whole path.
    t->delta += pos - t->position;
    t->position = pos;
    // Overwriting Began with Ended would hide the touch's start, so the end waits a frame. This
    // has to come before the id is replaced below, since it finds the finger by fid.
    if (t->phase == TouchPhase::Began) {
        for (Finger& f : fingers_)
            if (f.fid == fid) f.end_pending = true;
    } else {
        t->phase = TouchPhase::Ended;
    }
    // SDL hands a lifted finger's id to the next finger down: forget the mapping now.
    for (Finger& f : fingers_)
        if (f.fid == fid) f.fid = kLifted;
    taps_.end(now);
    if (has_primary_ && primary_ == fid) {
        has_primary_ = false;
        // The pointer does not wait as the touch does: a tap within one frame sets pointer_down
        // and pointer_up together.
        primary_up(in, pos);
    }
}

namespace {

std::string lower_key_name(SDL_Keycode sym) {
    // A phone's back button is the game's Escape: one name for "go back" on every device.
    if (sym == SDLK_AC_BACK) return "escape";
    // SDL gives an empty name for a key it has none for, and key() ignores that.
    std::string name = SDL_GetKeyName(sym);
    // The cast matters for non-ASCII names: std::tolower is undefined for negative char values.
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

void InputCollector::handle(const SDL_Event& e, InputState& in, const ViewMapping& map, double now) {
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's echo of a finger
            glm::vec2 pos = map.to_render(float(e.motion.x), float(e.motion.y));
            glm::vec2 d = map.delta_to_render(float(e.motion.xrel), float(e.motion.yrel));
            // In touch mode a mouse moving with no button down is dropped, as a finger that isn't
            // touching has no position.
            if (!touch_mode_) move_pointer(in, pos, d);
            else if (mouse_finger_down_) finger_move(in, kMouseFinger, pos, d);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // These buttons become named keys in both modes, so they share the held and pressed
            // rules of key().
            if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE) {
                key(in, e.button.button == SDL_BUTTON_RIGHT ? kMouseRightKey : kMouseMiddleKey,
                    e.type == SDL_MOUSEBUTTONDOWN, false);
                break;
            }
            if (e.button.button != SDL_BUTTON_LEFT) break;
            glm::vec2 pos = map.to_render(float(e.button.x), float(e.button.y));
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (!touch_mode_) {
                if (down) primary_down(in, pos);
                else primary_up(in, pos);
            } else if (down && !mouse_finger_down_) {
                mouse_finger_down_ = true;
                finger_down(in, kMouseFinger, pos, now);
            } else if (!down && mouse_finger_down_) {
                mouse_finger_down_ = false;
                finger_up(in, kMouseFinger, pos, now);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) in.axes["Mouse ScrollWheel"] += float(e.wheel.y) * kAxisPerPixel;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // SDL's echo of the mouse
            // Finger coordinates are fractions of the window.
            float wx = e.tfinger.x * float(map.window_w), wy = e.tfinger.y * float(map.window_h);
            glm::vec2 pos = map.to_render(wx, wy);
            std::int64_t fid = std::int64_t(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) finger_down(in, fid, pos, now);
            else if (e.type == SDL_FINGERUP) finger_up(in, fid, pos, now);
            else finger_move(in, fid, pos,
                             map.delta_to_render(e.tfinger.dx * float(map.window_w), e.tfinger.dy * float(map.window_h)));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            key(in, lower_key_name(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        case SDL_SENSORUPDATE:
            if (std::find(accelerometers_.begin(), accelerometers_.end(), e.sensor.which) != accelerometers_.end()) {
                // SDL reports the push that holds the device up, in m/s²; the game reads the pull
                // of gravity in g (a phone lying face up reads z = -1).
                const float g = SDL_STANDARD_GRAVITY;
                in.acceleration = glm::vec3(-e.sensor.data[0] / g, -e.sensor.data[1] / g, -e.sensor.data[2] / g);
                accel_seen_ = true;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Plugged in at any time, a match included: it flies from its first event on.
            if (SDL_IsGameController(e.cdevice.which)) {
                // For the "added" event, which is a device index; for the removal, axis and button
                // events it is an instance id.
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                    // Already opened, for instance by open_devices. SDL counts opens, so this
                    // close gives back only the extra one.
                    if (controllers_.count(id)) SDL_GameControllerClose(c);
                    else controllers_[id] = c;
                    pads_.connect(in, id);
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers_.find(e.cdevice.which);
            if (it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            pads_.disconnect(in, e.cdevice.which);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto a = PadAxis(e.caxis.axis);
            const bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
            // SDL's axes run from -32768 to 32767, so full positive travel gives exactly 1.
            // Triggers rest at 0 and are kept from going below it.
            const float v = float(e.caxis.value) / 32767.0f;
            pads_.axis(in, e.caxis.which, a, trigger ? std::max(v, 0.0f) : v);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            pads_.button(in, e.cbutton.which, PadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases arrive at another window: let go of everything now rather than
                // leave a key or a finger stuck down until the player comes back.
                in.keys_held.clear();
                // Uses the last known position, since a focus event carries none.
                primary_up(in, in.pointer);
                for (Finger& f : fingers_)
                    for (Touch& t : in.touches)
                        if (t.id == f.id) t.phase = TouchPhase::Canceled;
                // The cancelled touches stay in in.touches for the game to see until the next
                // begin_frame removes them.
                fingers_.clear();
                has_primary_ = false;
                // The button's later release then finds no mouse finger and is ignored.
                mouse_finger_down_ = false;
                pads_.release_all(in);
            }
            break;
        default: break;
    }
}

void InputCollector::end_frame(InputState& in, const ViewMapping& map, float dt) {
    pads_.end_frame(in, dt);

    // Runs after the events, so a locked cursor stays at the centre while the mouse axes keep the
    // movement.
    if (!touch_mode_ && in.cursor_locked) in.pointer = glm::vec2(float(map.render_w), float(map.render_h)) * 0.5f;

    if (touch_mode_) {
        // Moves at most kTiltRate * dt and lands exactly on the target. At 60 frames per second
        // that is 2 degrees a frame, so full tilt takes 20 frames; the exact landing lets the test
        // for zero tilt below succeed.
        auto toward = [&](float cur, float target) {
            float step = kTiltRate * dt;
            if (std::abs(target - cur) <= step) return target;
            return cur + std::copysign(step, target - cur);
        };
        // Opposite arrows cancel out, and with neither held the target is 0, so the tilt returns
        // to level.
        float pitch = (in.key("up") ? kMaxTilt : 0.0f) - (in.key("down") ? kMaxTilt : 0.0f);
        float roll = (in.key("right") ? kMaxTilt : 0.0f) - (in.key("left") ? kMaxTilt : 0.0f);
        tilt_.x = toward(tilt_.x, pitch);
        tilt_.y = toward(tilt_.y, roll);
        if (!accel_seen_) {
            // Pitch turns the level vector about the device's x axis (the top edge goes away:
            // flatter, so y shrinks and z grows); roll then leans it toward the lowered edge.
            float len = glm::length(kLevel);
            // The angle of the level vector in the y-z plane, about 49.5 degrees. Full pitch
            // brings it to about 89.5, where y is nearly 0 and z nearly -1.
            float base = std::atan2(-kLevel.z, -kLevel.y);
            float p = base + glm::radians(tilt_.x), r = glm::radians(tilt_.y);
            // At rest the constant is used as it is, free of the rounding the trigonometry would
            // add.
            if (tilt_ == glm::vec2(0.0f)) in.acceleration = kLevel;
            else in.acceleration = len * glm::vec3(std::sin(r), -std::cos(r) * std::cos(p), -std::cos(r) * std::sin(p));
        }
    }
}

}  // namespace sk::desktop
