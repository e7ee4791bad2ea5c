/*
 * Drifts its object forward, about 3.5 units at the default speed, then destroys it.
 */
#include "combat/raklaz.h"

#include "platform/core/engine.h"

namespace sk::combat {

void raklaz::awake() { tim = now(); }

void raklaz::update() {
    object().translate({0.0f, 0.0f, brz * dt()}, Space::Self);
    if (now() > tim + kLife) engine().destroy(&object());
}

}  // namespace sk::combat
