// A menu-view rotator: pointer drags add up to a pitch and a yaw that the object takes as its
// Euler angles, with no limits and no frame-time scaling (two degrees per unit of axis).
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class camokr : public Component {
public:
    float xx = 0.0f;  // pitch, degrees
    float yy = 0.0f;  // yaw, degrees

    static constexpr float kDegreesPerUnit = 2.0f;

    void update() override;
};

}  // namespace sk::world
