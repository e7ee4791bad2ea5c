// A pointer-driven rotator: turns its object about its own axes by the pointer's movement, then
// takes the main camera's pitch and heading with no roll (on the main camera itself that simply
// strips the roll the turn introduced).
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class RotateCamera : public Component {
public:
    float MouseRotateSpeed = 80.0f;  // degrees per second per unit of pointer axis

    void update() override;
};

}  // namespace sk::world
