#include "combat/radar.h"

#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

namespace {
std::vector<ObjectRef> refs(const std::vector<Object*>& objects) {
    return std::vector<ObjectRef>(objects.begin(), objects.end());
}
}  // namespace

void radar::start() {
    xx = vocab::stored_index(store(), vocab::key::avionb, vocab::key::kPlaneCount);
    const int w = screen_width(), h = screen_height();
    if (cam) {
        cam->orthographic_size = range(xx);
        // A square of 0.2 W pixels: its height as a share of H is formed in floating point.
        cam->rect = ViewportRect{0.78f, 0.4f, 0.2f, h > 0 ? 0.2f * float(w) / float(h) : 0.2f};
    }
    if (plane) plane->set_local_scale(Vec3(marker_scale(xx)));
    if (loppley) loppley->set_local_scale(Vec3(prey_dot_scale(xx)));
}

void radar::update() {
    Engine& e = engine();
    // Without a plane (decoy running, or shot down and hidden) the view stays where it last was;
    // the dots still come, so the prey around that spot keep showing.
    orao = e.find_first(vocab::tag::player);
    if (orao) {
        const Vec3 p = orao->position();
        object().set_position(Vec3(p.x, kRigHeight, p.z));
        object().set_euler_angles(Vec3(0.0f, orao->euler_angles().y, 0.0f));
    }
    pray = refs(e.find_all(vocab::tag::pray));
    raketa = refs(e.find_all(vocab::tag::grana));
    if (now() > tim + kDropEvery) {
        drop_dots(lopta, pray, prey_dot_scale(xx));
        drop_dots(loptar, raketa, rocket_dot_scale(xx));
        tim = now();
    }
}

void radar::drop_dots(const std::string& templ, const std::vector<ObjectRef>& from, float scale) {
    if (templ.empty()) return;
    const Quat rot = object().rotation();
    for (const ObjectRef& o : from) {
        if (!o) continue;
        const Vec3 p = o->position();
        if (Object* dot = engine().instantiate(templ, Vec3(p.x, kDotHeight, p.z), rot))
            dot->set_local_scale(Vec3(scale));
    }
}

}  // namespace sk::combat
