// A cube that flies forward and is turned by the pointer's movement (not scaled by frame time).
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class kocka : public Component {
public:
    float brz = 3.0f;  // units per second forward
    float okr = 1.0f;  // degrees of turn per unit of pointer movement

    void update() override;
};

}  // namespace sk::world
