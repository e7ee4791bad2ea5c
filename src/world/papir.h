// A drifting sheet: it starts at a random orientation and drifts forward.
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class papir : public Component {
public:
    float brz = 4.0f;  // units per second along the object's forward axis

    void start() override;
    void update() override;
};

}  // namespace sk::world
