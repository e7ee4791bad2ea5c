// The refill sphere's decoration: it keeps facing the player's plane.
#pragma once
#include "platform/core/component.h"

namespace sk::combat {

class sferrak : public Component {
public:
    void update() override;
};

}  // namespace sk::combat
