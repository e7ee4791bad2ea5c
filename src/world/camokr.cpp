/*
 * Rewrites the object's whole rotation from its own running totals, so a rotation set elsewhere is
 * lost at the next update.
 */
#include "world/camokr.h"

#include "platform/input/input_state.h"
#include "world/pointer_axes.h"

namespace sk::world {

void camokr::update() {
    yy += kDegreesPerUnit * input().axis(kPointerX);
    xx += kDegreesPerUnit * input().axis(kPointerY);
    object().set_euler_angles({xx, yy, 0.0f});
}

}  // namespace sk::world
