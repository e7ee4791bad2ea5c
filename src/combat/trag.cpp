#include "combat/trag.h"

#include <cmath>

#include "platform/core/renderers.h"

namespace sk::combat {

void trag::start() {
    myLine = object().get<LineRenderer>();
    if (myLine) myLine->set_position_count(int(cube.size()));
    pozicija.resize(cube.size());
    for (std::size_t i = 0; i < cube.size(); ++i)
        if (cube[i]) pozicija[i] = cube[i]->local_position();
    // Count the heading from here: a trail spawned already turned would otherwise take its whole
    // heading as one frame's turn and fling its tail out on the first frame.
    angley1 = object().euler_angles().y;
}

void trag::update() {
    const float d = dt();
    angley = object().euler_angles().y;
    const float turn = angley - angley1;
    const float f = clamp(kSpring * d, 0.0f, 1.0f);
    for (std::size_t i = 0; i < cube.size(); ++i) {
        Object* p = cube[i].get();
        if (!p) continue;
        const Vec3 at = p->local_position();
        p->set_local_position(at + (pozicija[i] - at) * f);
        if (std::fabs(turn) < kWrapGuard) {
            const float k = float(i);
            p->translate(Vec3(d * brz * k * k * turn, 0.0f, 0.0f), Space::Self);
        }
        if (myLine) myLine->set_position(int(i), p->position());
    }
    angley1 = object().euler_angles().y;
}

}  // namespace sk::combat
