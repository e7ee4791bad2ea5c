// The launch flash: a short streak that leaves the rocket slot as a rocket is fired, drifts
// forward and is gone after a third of a second.
#pragma once
#include "platform/core/component.h"

namespace sk::combat {

class raklaz : public Component {
public:
    float brz = 10.0f;  // units per second along its own forward axis
    float tim = 0.0f;   // creation time

    static constexpr float kLife = 0.35f;

    void awake() override;
    void update() override;
};

}  // namespace sk::combat
