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
    // A pickup close by and not behind is worth the detour.
    for (std::string_view tag : {vocab::tag::lobanja, vocab::tag::stit, vocab::tag::zdravlje})
        for (Object* p : engine_.find_all(tag))
            if (glm::distance(p->position(), plane.position()) < kPickupDetour && nose_angle(plane, p->position()) < 70.0f)
                return p;
    // The prey that is cheapest to reach: near the nose and not too far.
    Object* best = nullptr;
    float best_cost = std::numeric_limits<float>::max();
    for (Object* p : engine_.find_all(vocab::tag::pray)) {
        const float cost = nose_angle(plane, p->position()) + glm::distance(p->position(), plane.position()) / 25.0f;
        if (cost < best_cost) {
            best_cost = cost;
            best = p;
        }
    }
    return best;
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
    // The controller turns by twice the axis value toward targets it then eases to.
    in.axes["Mouse X"] = std::clamp(delta_angle(fly->yy1, heading), -6.0f, 6.0f) / 2.0f;
    in.axes["Mouse Y"] = std::clamp(pitch - fly->xx1, -4.0f, 4.0f) / 2.0f;
}

void Autopilot::drive() {
    InputState& in = engine_.input();
    in.axes["Mouse X"] = 0.0f;
    in.axes["Mouse Y"] = 0.0f;
    Object* plane = find_plane();
    if (!plane) return;
    auto* fly = plane->get<match::avionokret>();
    if (!fly || !fly->enabled()) return;  // shot down: wait for the respawn
    auto* gun = plane->get<combat::ispalaphoton>();
    const bool empty = gun && gun->left() == 0;

    const int w = engine_.screen().width, h = engine_.screen().height;
    const float now = engine_.now();
    Object* goal = pick_goal(*plane, empty);
    const bool near_prey = goal && goal->compare_tag(vocab::tag::pray) &&
                           glm::distance(goal->position(), plane->position()) < kStalemateRange;
    if (!near_prey) chasing_since_ = -1.0f;
    else if (chasing_since_ < 0.0f) chasing_since_ = now;
    if (near_prey && now > std::max(chasing_since_, last_shot_) + kStalemate) {
        extend_until_ = now + kExtendTime;
        chasing_since_ = now + kExtendTime;
    }
    if (now < extend_until_) {
        steer(*plane, plane->position() + plane->forward() * 1000.0f);
        dodge(*plane);
        return;
    }
    if (goal) steer(*plane, goal->position());
    if (dodge(*plane)) return;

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
