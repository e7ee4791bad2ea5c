#include "world/vodcil.h"

#include <unordered_set>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/collider.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "vocabulary/vocabulary.h"

namespace sk::world {

namespace {

std::shared_ptr<const Mesh> mesh_of(const Object& o) {
    const auto* r = o.get<MeshRenderer>();
    return r ? r->mesh : nullptr;
}

}  // namespace

void vodcil::start() {
    Object& self = object();
    Engine& e = engine();
    if (auto* r = self.get<MeshRenderer>()) mesh = r->mesh;
    // Under the centre, where the scene keeps what belongs to the play area; the surface stays
    // where it lies. A map without a centre keeps its water where it is.
    if (Object* centre = e.find_first(vocab::tag::centar)) self.set_parent(centre, true);
    for (Object* piece : e.find_all(vocab::tag::voda)) e.destroy(piece);
}

void vodcil::update() {
    if (d == 0) {
        thin_patches();
        d = 1;
    }
    b = a;
    if (d == 1) {
        if (o != 1) add_colliders();
        d = 2;
    }
}

void vodcil::thin_patches() {
    Engine& e = engine();
    // Every pair is judged on the patches present at the start of the frame: a patch already
    // marked for removal still removes smaller neighbours, and one that several larger patches
    // find is removed once.
    const std::vector<Object*> patches = e.find_all(vocab::tag::vodaa);
    std::unordered_set<Object*> doomed;
    for (Object* i : patches) {
        const Vec3 pi = i->position();
        const float si = i->local_scale().x;
        for (Object* j : patches) {
            if (glm::distance(pi, j->position()) < kNeighbourhood && j->local_scale().x < si) doomed.insert(j);
        }
    }
    for (Object* j : patches)
        if (doomed.count(j)) e.destroy(j);
}

void vodcil::add_colliders() {
    Object& self = object();
    if (mesh) self.add<Collider>(Collider::mesh(mesh));
    if (Object* shore = obod.get()) {
        auto shore_mesh = mesh_of(*shore);
        if (shore_mesh) shore->add<Collider>(Collider::mesh(shore_mesh));
    }
}

}  // namespace sk::world
