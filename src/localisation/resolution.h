// The fixed render-scale variant: its scene renders at 70 % of the current size and goes on to
// the controls screen at once.
#pragma once
#include "platform/core/component.h"

namespace sk::localisation {

class resolution : public Component {
public:
    void start() override;
};

}  // namespace sk::localisation
