/*
 * Builds shape descriptions and ties each collider component to one shape in the physics world.
 * awake adds the shape with the component as its user pointer, sync_pose keeps it in step with the
 * object, and raycast turns that pointer back into a collider and object.
 */
#include "platform/core/collider.h"

#include "platform/core/engine.h"

namespace sk {

ShapeDesc Collider::box(Vec3 size, Vec3 center) {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.size = size;
    d.center = center;
    return d;
}

ShapeDesc Collider::sphere(float radius, Vec3 center) {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
}

ShapeDesc Collider::mesh(std::shared_ptr<const Mesh> m) {
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.mesh = std::move(m);
    return d;
}

ShapeDesc Collider::terrain(std::shared_ptr<const Heightfield> field) {
    ShapeDesc d;
    d.kind = ShapeKind::Heightfield;
    d.field = std::move(field);
    return d;
}

void Collider::awake() {
    id_ = physics().add(shape_, object().layer(), this);
    engine().registry<Collider>().push_back(this);
    registered_ = true;
    // Placed at once, so a collider created in mid-frame does not wait for the next frame's sync.
    sync_pose();
}

void Collider::on_destroy() {
    if (!registered_) return;
    registered_ = false;
    physics().remove(id_);
    // A zero id turns any later sync_pose into a no-op.
    id_ = 0;
    engine().unregister(this);
}

void Collider::sync_pose() {
    if (!id_) return;
    Object& o = object();
    physics().set_pose(id_, o.position(), o.rotation(), o.lossy_scale());
    physics().set_layer(id_, o.layer());
    physics().set_enabled(id_, enabled() && o.active() && !o.destroyed());
}

std::optional<RaycastHit> raycast(Engine& engine, Vec3 origin, Vec3 direction, float max_distance,
                                  std::uint32_t layer_mask) {
    auto hit = engine.physics().raycast(origin, direction, max_distance, layer_mask);
    if (!hit) return std::nullopt;
    RaycastHit out;
    out.point = hit->point;
    out.normal = hit->normal;
    out.distance = hit->distance;
    // The cast relies on the user pointer being the `this` that awake passed; a null one gives a
    // hit without an object.
    out.collider = static_cast<Collider*>(hit->user);
    out.object = out.collider ? &out.collider->object() : nullptr;
    return out;
}

}  // namespace sk
