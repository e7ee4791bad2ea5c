// A skull dropped by a shot-down enemy: it grows in, turns to face the player's plane and is gone
// after `vre` seconds unless the match rules collect it first.
#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk::combat {

class lobanja : public Component {
public:
    float vre = 10.0f;   // s the skull lasts
    float tim = 0.0f;    // start time
    float rast = 0.0f;   // current scale; the template gives the size it starts from
    float rast1 = 2.0f;  // final scale
    ObjectRef player;    // the player's plane

    void start() override;
    void update() override;
};

}  // namespace sk::combat
