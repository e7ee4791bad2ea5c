#include "world/rotate_camera.h"

#include "platform/core/renderers.h"
#include "platform/input/input_state.h"
#include "world/pointer_axes.h"

namespace sk::world {

void RotateCamera::update() {
    Object& self = object();
    const float step = MouseRotateSpeed * dt();
    self.rotate({-input().axis(kPointerY) * step, input().axis(kPointerX) * step, 0.0f}, Space::Self);
    // A scene without a main camera keeps the plain turn.
    if (Camera* cam = main_camera(engine())) {
        Vec3 e = cam->object().euler_angles();
        self.set_euler_angles({e.x, e.y, 0.0f});
    }
}

}  // namespace sk::world
