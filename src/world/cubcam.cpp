/*
 * Re-aims one object at another and sends the idle clip's speed again on every update, skipping
 * whichever is unset.
 */
#include "world/cubcam.h"

namespace sk::world {

namespace {
constexpr std::string_view kIdleClip = "idle";
}

void cubcam::update() {
    Object* c = cam.get();
    Object* a = av.get();
    if (c && a) c->look_at(a->position());
    if (anim) anim(kIdleClip, kIdleSpeed);
}

}  // namespace sk::world
