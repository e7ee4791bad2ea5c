// A limited lifetime: the object removes itself once `vre` seconds have passed since it started.
// Short-lived effects and the radar's dots carry it.
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class destr : public Component {
public:
    float tim = 0.0f;  // start time
    float vre = 3.0f;  // lifetime, s

    void start() override;
    void update() override;
};

}  // namespace sk::world
