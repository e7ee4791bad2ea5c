/*
 * Applies the turn and the optional circular flight separately; holding the pointer stops only the
 * turn.
 */
#include "world/okretanje.h"

#include "platform/input/input_state.h"

namespace sk::world {

namespace {
bool held(const InputState& in) {
    if (in.pointer_held) return true;
    for (const Touch& t : in.touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return true;
    return false;
}
}  // namespace

void okretanje::update() {
    const float d = dt();
    if (b == 0) {
        if (a == 0)
            object().rotate(Vec3(rot * d, 0.0f, 0.0f), Space::Self);
        else if (a == 1)
            object().rotate(Vec3(0.0f, 0.0f, rot * d), Space::Self);
    }
    // Sampled after the turn above, so a press or release takes effect one update later.
    b = held(input()) ? 1 : 0;
    // With the turn above idle, a lap takes 360 / 120 = 3 seconds and is about 3 * brz units long.
    if (kret == 1) {
        object().translate(Vec3(0.0f, 0.0f, brz * d), Space::Self);
        object().rotate(Vec3(0.0f, kCircleTurn * d, 0.0f), Space::Self);
    }
}

}  // namespace sk::world
