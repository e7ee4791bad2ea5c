/*
 * On the local player's copy, each update gathers objects by tag and overwrites their scale,
 * mostly with their distance from this object raised to an exponent.
 */
#include "world/povecanje.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::world {

namespace {

void refresh(std::vector<ObjectRef>& out, const Engine& engine, std::string_view tag) {
    out.clear();
    for (Object* o : engine.find_all(tag)) out.emplace_back(o);
}

// Replaces the scale rather than multiplying it, so repeating this every frame does not compound.
void set_uniform_scale(Object& o, float s) { o.set_local_scale(Vec3(s)); }

}  // namespace

void povecanje::update() {
    if (!mine()) return;
    Engine& e = engine();
    const Vec3 here = object().position();
    // At 100 units an exponent of 0.5 gives 10 and 0.96 gives about 83; closer than 1 unit, a
    // positive exponent gives less than 1.
    auto scale_at = [&](Object& o, float exponent) {
        return std::pow(glm::distance(here, o.position()), exponent);
    };

    for (Object* o : e.find_all(vocab::tag::avion))
        if (avv != o) set_uniform_scale(*o, kPlaneScale);

    refresh(enemies, e, vocab::tag::pray);
    // A nonzero `pove` puts these back to scale 1, not to a remembered size.
    for (ObjectRef& r : enemies) set_uniform_scale(*r, pove != 0 ? 1.0f : scale_at(*r, pov));

    refresh(grane, e, vocab::tag::grana);
    for (ObjectRef& r : grane) set_uniform_scale(*r, pove != 0 ? 1.0f : scale_at(*r, pov + kRocketExtra));

    // The player's own rockets and the eagles only ever grow: close by they keep their last size.
    refresh(bebe, e, vocab::tag::beba);
    for (ObjectRef& r : bebe) {
        float s = scale_at(*r, pov + kRocketExtra);
        if (s > 1.0f) set_uniform_scale(*r, s);
    }

    refresh(orlovi, e, vocab::tag::eagle);
    for (ObjectRef& r : orlovi) {
        float s = scale_at(*r, pov);
        if (s > 1.0f) set_uniform_scale(*r, s);
    }

    refresh(orlica, e, vocab::tag::orlica);
    // Unlike the prey, these keep their last scale when `pove` is nonzero.
    if (pove == 0)
        for (ObjectRef& r : orlica) set_uniform_scale(*r, scale_at(*r, pov));
}

}  // namespace sk::world
