// The night bird: a slow prey of a single-player match. It glides in wide circles above the
// terrain, leaning into the turn and beating its wings, climbs when the ground comes closer than
// its clearance and turns away from whatever lies ahead. Hit by a player's rocket it drops a skull,
// stops being a target at once (so a second rocket cannot hit it again) and is gone a moment later,
// like the bomber.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

class nocnaptica : public Component {
public:
    float brz = 0.0f;       // forward speed, units/s; set at start (80 + 3 per plane index)
    float rot = 8.0f;       // constant turn about the vertical axis, degrees/s: a circle of about 36 s
    float vis = 0.0f;       // height added at start (template setting)
    float vis1 = 0.0f;      // random extra height drawn at start
    float visina = 120.0f;  // clearance kept above the ground, units
    float dizanje = 60.0f;  // climb rate while the ground is too close, units/s
    float nagib = 15.0f;    // lean into the turn, degrees
    float mah = 35.0f;      // wing beat amplitude, degrees
    float frek = 1.2f;      // wing beats per second
    float tim = 0.0f;       // the fatal hit
    int a = 0;              // 1 once hit
    std::string eksplozija{vocab::templ::enemy_explosion};  // local copy when it goes ("" for none)
    std::string lobanja{vocab::templ::skull};                // skull dropped at the hit
    ObjectRef krilol, krilod;  // the wings "wing_left" and "wing_right", found at start if present
    float timk = 0.0f;      // start of the wing beat

    void awake() override;
    void start() override;
    void update() override;

    static constexpr float kExplodeAfter = 0.3f;
    static constexpr float kObstacleRay = 300.0f;
    static constexpr float kAvoidTurn = 25.0f;  // extra degrees/s of yaw while something lies ahead

    // The bank the bird settles at: into the turn (a right turn banks right, i.e. negative).
    float lean() const { return rot > 0.0f ? -nagib : (rot < 0.0f ? nagib : 0.0f); }
    // Wing angle about the body's forward axis at time t: left up, right mirrored.
    float beat(float t) const;

private:
    void hit();
    void flap();
    Quat rest_l_{1, 0, 0, 0}, rest_r_{1, 0, 0, 0};
};

}  // namespace sk::combat
