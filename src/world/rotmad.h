// A plane model's spinning parts: the propeller disc about its own Z axis, the rotor about its own
// Y axis, a little faster.
#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk::world {

class rotmad : public Component {
public:
    ObjectRef elisa;     // turns about its local Z axis at brz degrees per second
    ObjectRef propeler;  // turns about its local Y axis at brz + 20 degrees per second
    float brz = 120.0f;

    void update() override;
};

}  // namespace sk::world
