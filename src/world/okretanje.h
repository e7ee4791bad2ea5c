// A display model that turns on its own and stops while the player holds a finger (or the primary
// pointer button) on the screen; optionally it also flies a circle.
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class okretanje : public Component {
public:
    float rot = 120.0f;  // degrees per second of the turn on its own
    int a = 0;           // 0: turns about the local X axis, 1: about the local Z axis, else not at all
    int b = 0;           // the pointer was held on the previous frame
    int kret = 0;        // 1: also moves forward at brz and turns about the local Y axis
    float brz = 0.0f;    // units per second forward while kret is 1

    static constexpr float kCircleTurn = 120.0f;  // degrees per second about Y while kret is 1

    void update() override;
};

}  // namespace sk::world
