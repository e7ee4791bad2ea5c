// A flash 0.1 s long whose footprint grows with its height above the player's plane (and shrinks
// below it).
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class rad : public Component {
public:
    float tim = 0.0f;  // start time
    float pov = 5.0f;  // widening per unit of height above the plane
    int a = 0;         // 0: widen on start; anything else keeps the template's scale

    static constexpr float kLifetime = 0.1f;

    void start() override;
    void update() override;
};

}  // namespace sk::world
