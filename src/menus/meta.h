// The tutorial's prey: a target plane that flies a slow, level circle so that it stays where the
// guided flight turns to show it. Hit by a rocket it drops a skull and goes up in flames, as the
// match's prey do, so that a player who fires early sees what a hit brings.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "vocabulary/vocabulary.h"

namespace sk::menus {

class meta : public Component {
public:
    float brz = 60.0f;   // forward speed, units/s
    float rot = 4.0f;    // turn about the vertical axis, degrees/s
    std::string lobanja{vocab::templ::skull};                // dropped where it was hit
    std::string eksplozija{vocab::templ::enemy_explosion};   // local copy at the hit

    void awake() override;
    void update() override;
};

}  // namespace sk::menus
