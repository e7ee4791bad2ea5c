/*
 * Moves its object before turning it, so pointer movement bends the path only from the next update
 * on.
 */
#include "world/kocka.h"

#include "platform/input/input_state.h"

namespace sk::world {

void kocka::update() {
    object().translate(Vec3(0.0f, 0.0f, brz * dt()), Space::Self);
    const InputState& in = input();
    object().rotate(Vec3(okr * in.axis("Mouse Y"), okr * in.axis("Mouse X"), 0.0f), Space::Self);
}

}  // namespace sk::world
