// The simple local rocket of the stand-alone firing component: no networking, no counting. It
// starts at the player's speed, speeds up hard, steers at the first prey while it is inside the
// cone and removes it within 50 units.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk::match {
class avionokret;
}

namespace sk::combat {

class raketa : public Component {
public:
    float brz = 2200.0f;  // speed, units/s; replaced at start by the player's speed
    float look = 2.0f;    // turn rate, per second
    float ang = 12.0f;    // steering cone, degrees
    std::string eks;      // explosion template
    // The player's flight controller. The launcher may preset it; the plane tagged "Player"
    // replaces it at start when there is one.
    match::avionokret* avio = nullptr;
    float tim = 0.0f;     // start time

    static constexpr float kLifetime = 9.0f;
    static constexpr float kAcceleration = 400.0f;
    static constexpr float kHitRange = 50.0f;
    static constexpr float kRayLength = 170.0f;

    void start() override;
    void update() override;
};

}  // namespace sk::combat
