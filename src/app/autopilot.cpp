#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "combat/ispalaphoton.h"
#include "match/avionokret.h"
#include "match/ownership.h"
#include "match/target.h"
#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/input/input_state.h"
#include "vocabulary/vocabulary.h"

namespace sk {

namespace {

constexpr float kDeg = 57.2957795f;

float nose_angle(const Object& plane, Vec3 at) {
    const Vec3 d = at - plane.position();
    const float len = glm::length(d);
    return len > 0.0f ? angle_between(plane.forward(), d / len) : 0.0f;
}

}  // namespace

Object* Autopilot::find_plane() {
    if (Object* p = plane_.get()) return p;
    // The plane is tagged "Player", or "skriven" while its decoy runs.
    for (std::string_view tag : {vocab::tag::player, vocab::tag::skriven})
        for (Object* o : engine_.find_all(tag))
            if (o->get<match::avionokret>() && match::is_owned(*o)) {
                plane_ = o;
                return o;
            }
    return nullptr;
}

void Autopilot::click(float x, float y) {
    InputState& in = engine_.input();
    in.pointer = {x, float(engine_.screen().height) - y};
    in.pointer_down = in.pointer_up = true;
    in.pointer_held = false;
}

bool Autopilot::dodge(Object& plane) {
    auto* fly = plane.get<match::avionokret>();
    auto* rules = plane.get<match::target>();
    const int w = engine_.screen().width, h = engine_.screen().height;
    for (Object* r : engine_.find_all(vocab::tag::grana)) {
        const Vec3 to_plane = plane.position() - r->position();
        const float d = glm::length(to_plane);
        if (d > kDangerRange || d <= 0.0f) continue;
        if (glm::dot(r->forward(), to_plane / d) < 0.7f) continue;  // not coming this way
        if (fly && fly->okret == 0) {
            const Rect b = match::avionokret::roll_button(w, h);
            click(b.x + b.w / 2, b.y + b.h / 2);
            return true;
        }
        if (rules && rules->mamacb > 0 && rules->mamaca == 0) {
            const Rect b = match::target::decoy_button(w, h);
            click(b.x + b.w / 2, b.y + b.h / 2);
            return true;
        }
    }
    return false;
}

Object* Autopilot::pick_goal(Object& plane, bool rack_empty) {
    if (rack_empty)
        if (Object* sphere = engine_.find_first(vocab::tag::dopuna)) return sphere;
    // A life lost: the nearest health pickup gives every life back.
    if (auto* rules = plane.get<match::target>(); rules && rules->a > 0) {
        Object* nearest = nullptr;
        for (Object* h : engine_.find_all(vocab::tag::zdravlje))
            if (!nearest || glm::distance(h->position(), plane.position()) < glm::distance(nearest->position(), plane.position()))
                nearest = h;
        if (nearest) return nearest;
    }
    // A pickup close by and not behind is worth the detour.
    for (std::string_view tag : {vocab::tag::lobanja, vocab::tag::stit, vocab::tag::zdravlje})
        for (Object* p : engine_.find_all(tag))
            if (glm::distance(p->position(), plane.position()) < kPickupDetour && nose_angle(plane, p->position()) < 70.0f)
                return p;
    // The prey that is cheapest to reach: near the nose and not too far.
    Object* best = nullptr;
    float best_cost = std::numeric_limits<float>::max();
    const auto prey = engine_.find_all(vocab::tag::pray);
    for (Object* p : prey) {
        if (p == shunned_.get() && engine_.now() < shun_until_ && prey.size() > 1) continue;
        const float cost = nose_angle(plane, p->position()) + glm::distance(p->position(), plane.position()) / 25.0f;
        if (cost < best_cost) {
            best_cost = cost;
            best = p;
        }
    }
    return best;
}

bool Autopilot::breaking_off(Object& plane, Object* goal, Vec3& aim) {
    const float now = engine_.now();
    if (now < break_until_) {
        aim = break_to_;
        return true;
    }
    // The time any prey was last near the nose; a prey ahead resets it.
    if (off_nose_since_ < 0.0f) off_nose_since_ = now;
    for (Object* p : engine_.find_all(vocab::tag::pray))
        if (nose_angle(plane, p->position()) <= kOffNoseAngle) {
            off_nose_since_ = now;
            break;
        }
    if (!goal || !goal->compare_tag(vocab::tag::pray)) return false;
    if (now - off_nose_since_ < kOffNoseTime) return false;
    // Out of the circle: straight on and up, away from that prey, then another one.
    shunned_ = goal;
    shun_until_ = now + kShunTime;
    off_nose_since_ = -1.0f;
    break_until_ = now + kBreakTime;
    break_to_ = plane.position() + plane.forward() * 800.0f + Vec3(0.0f, 250.0f, 0.0f);
    // A hunting enemy keeps to the plane's side through any turn: only speed opens the gap, and
    // the plane then turns back to meet it nose on.
    boost_out_ = true;
    aim = break_to_;
    return true;
}

void Autopilot::steer(Object& plane, Vec3 goal) {
    auto* fly = plane.get<match::avionokret>();
    Vec3 d = goal - plane.position();
    const float len = glm::length(d);
    if (!fly || len <= 0.0f) return;
    d /= len;
    // Never steer into the ground: hold a height, and no steep dives.
    float dy = std::clamp(d.y, -0.45f, 0.5f);
    if (auto ground = raycast(engine_, plane.position(), Vec3(0.0f, -1.0f, 0.0f), 400.0f, layer_bit(kLayerDefault)))
        if (ground->distance < kSafeHeight) dy = std::max(dy, 0.3f);
    const float heading = std::atan2(d.x, d.z) * kDeg;
    const float pitch = std::asin(std::clamp(dy, -1.0f, 1.0f)) * kDeg;  // the pitch parameter: nose up is positive
    InputState& in = engine_.input();
    if (in.platform == PlatformKind::Desktop) {
        // The controller turns by twice the axis value toward targets it then eases to.
        in.axes["Mouse X"] = std::clamp(delta_angle(fly->yy1, heading), -6.0f, 6.0f) / 2.0f;
        in.axes["Mouse Y"] = std::clamp(pitch - fly->xx1, -4.0f, 4.0f) / 2.0f;
        return;
    }
    if (in.platform == PlatformKind::Android && fly->okretanje == 1) {
        // Tilt: the bank of the device turns, its pitch away from the level hold climbs.
        lift();
        const float d_heading = delta_angle(fly->yy, heading);
        const float d_pitch = pitch - fly->xx;
        in.acceleration.x = std::clamp(d_heading / 30.0f, -1.0f, 1.0f);
        in.acceleration.y = -0.65f - std::clamp(d_pitch / 30.0f, -0.35f, 0.35f);
        return;
    }
    // A finger dragged over the screen moves the controller's targets; it eases toward them.
    drag(std::clamp(delta_angle(fly->yyy, heading), -6.0f, 6.0f), std::clamp(pitch - fly->xxx, -4.0f, 4.0f),
         fly->sensitiv * fly->rotationRatex);
}

void Autopilot::lift() {
    InputState& in = engine_.input();
    for (std::size_t i = 0; i < in.touches.size(); ++i)
        if (in.touches[i].id == kFinger) {
            in.touches.erase(in.touches.begin() + std::ptrdiff_t(i));
            break;
        }
    finger_down_ = false;
}

void Autopilot::drag(float turn, float climb, float gain) {
    InputState& in = engine_.input();
    const float w = float(engine_.screen().width), h = float(engine_.screen().height);
    if (gain <= 0.0f || w <= 0.0f || h <= 0.0f) return;  // steering set to nothing: no finger moves the plane
    // The controller's gains (landscape and portrait hold the axes differently).
    const bool landscape = w > h;
    const glm::vec2 move = landscape ? glm::vec2(turn * w / (1.8f * gain), climb * h / gain)
                                     : glm::vec2(turn * w / gain, climb * h / (1.8f * gain));
    // Its area: the middle of the screen, clear of the fire band at the left and the buttons.
    const glm::vec2 lo(0.3f * w, 0.2f * h), hi(0.85f * w, 0.8f * h);
    Touch* t = nullptr;
    for (Touch& f : in.touches)
        if (f.id == kFinger) t = &f;
    if (t && t->phase == TouchPhase::Ended) {
        lift();
        t = nullptr;
    }
    if (!t || !finger_down_) {
        if (t) lift();
        finger_ = 0.5f * (lo + hi);
        in.touches.push_back(Touch{kFinger, finger_, glm::vec2(0.0f), TouchPhase::Began, 1});
        finger_down_ = true;
        return;
    }
    const glm::vec2 next = finger_ + move;
    if (next.x < lo.x || next.x > hi.x || next.y < lo.y || next.y > hi.y) {
        // Out of room: let go this frame and grip again in the middle on the next.
        t->phase = TouchPhase::Ended;
        t->delta = glm::vec2(0.0f);
        finger_down_ = false;
        return;
    }
    t->delta = move;
    t->position = finger_ = next;
    t->phase = TouchPhase::Moved;
}

void Autopilot::drive() {
    InputState& in = engine_.input();
    in.axes["Mouse X"] = 0.0f;
    in.axes["Mouse Y"] = 0.0f;
    Object* plane = find_plane();
    if (!plane) return;
    auto* fly = plane->get<match::avionokret>();
    if (!fly || !fly->enabled()) {  // shot down: wait for the respawn
        if (finger_down_) lift();
        return;
    }
    auto* gun = plane->get<combat::ispalaphoton>();
    const bool empty = gun && gun->left() == 0;

    Object* goal = pick_goal(*plane, empty);
    Vec3 aim(0.0f);
    if (breaking_off(*plane, goal, aim)) {
        steer(*plane, aim);
        goal = nullptr;
        if (boost_out_ && fly->brzi == 0) {
            boost_out_ = false;
            if (dodge(*plane)) return;
            const int w = engine_.screen().width, h = engine_.screen().height;
            const Rect b = match::avionokret::boost_button(w, h);
            click(b.x + b.w / 2, b.y + b.h / 2);
            return;
        }
    } else if (goal) {
        steer(*plane, goal->position());
    }
    if (dodge(*plane)) return;

    const int w = engine_.screen().width, h = engine_.screen().height;
    const float now = engine_.now();
    if (gun && gun->left() > 0 && gun->angle2 <= combat::ispalaphoton::kRedBelow && now > last_shot_ + kFireInterval) {
        // The fire area is the band of the fire button at the left edge.
        const Rect fire = combat::ispalaphoton::fire_button(w, h);
        click(float(h) / 10.0f, fire.y + fire.h / 2.0f);
        last_shot_ = now;
        return;
    }
    // Boost toward a prey far ahead.
    if (fly->brzi == 0 && goal && goal->compare_tag(vocab::tag::pray) &&
        glm::distance(goal->position(), plane->position()) > 700.0f && nose_angle(*plane, goal->position()) < 12.0f) {
        const Rect b = match::avionokret::boost_button(w, h);
        click(b.x + b.w / 2, b.y + b.h / 2);
    }
}

}  // namespace sk
