/*
 * Supplies stateless helpers that pickup components call from their own updates and GUI passes;
 * the growing scale stays in the caller's field.
 */
#include "combat/pickup_common.h"

#include <glm/geometric.hpp>

#include "localisation/prevod.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat::pickup {

// Each call closes a share of the remaining gap: from 0 towards 2, a 0.02 s frame adds 0.02. After
// `kGrowFor` `rast` still changes but the object keeps its last scale, about 1.26 in this case.
void grow_in(Component& c, float& rast, float rast1, float started) {
    rast = lerp(rast, rast1, kGrowRate * c.dt());
    if (c.now() < started + kGrowFor) c.object().set_local_scale(Vec3(rast));
}

void face(Object* who, const Object* plane) {
    if (!who || !plane) return;
    // A plane exactly on the pickup gives no direction: keep the last one.
    if (glm::length(plane->position() - who->position()) < 1e-6f) return;
    who->look_at(plane->position());
}

namespace {
const localisation::prevod* catalogue(Engine& e) {
    Object* o = e.find_first(vocab::tag::prevod);
    return o ? o->get<localisation::prevod>() : nullptr;
}
}  // namespace

std::string shield_text(Engine& e) {
    const auto* p = catalogue(e);
    return p ? p->stit : std::string();
}

std::string health_text(Engine& e) {
    const auto* p = catalogue(e);
    return p ? p->zdravlje : std::string();
}

// Integer halving: 800 by 601 gives a top edge at 300.
Rect banner_rect(int w, int h) { return {0.0f, float(h / 2), float(w), float(h)}; }

void banner(Component& c, const SkinPtr& skin, const std::string& text, bool show) {
    Gui& g = c.gui();
    const int w = c.screen_width(), h = c.screen_height();
    g.skin = skin;
    g.current_skin()->label.font_size = h / 8;
    if (show) g.label(banner_rect(w, h), text);
}

}  // namespace sk::combat::pickup
