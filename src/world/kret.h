// Scenery that flies forward at a steady speed.
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class kret : public Component {
public:
    float brz = 15.0f;  // units per second along the object's forward axis

    void update() override;
};

}  // namespace sk::world
