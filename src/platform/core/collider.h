// Colliders: a component that puts a shape of the physics world on its object, and ray casts
// that answer with the object hit. Poses follow the objects at the start of every frame and
// when a collider is created.
#pragma once
#include <optional>

#include "platform/core/component.h"
#include "platform/physics/physics_world.h"

namespace sk {

class Collider : public Component {
public:
    explicit Collider(ShapeDesc shape) : shape_(std::move(shape)) {}
    static ShapeDesc box(Vec3 size, Vec3 center = Vec3(0.0f));
    static ShapeDesc sphere(float radius, Vec3 center = Vec3(0.0f));
    static ShapeDesc mesh(std::shared_ptr<const Mesh> mesh);
    static ShapeDesc terrain(std::shared_ptr<const Heightfield> field);

    void awake() override;
    void on_destroy() override;

    // Copies the object's world pose, layer and active state to the physics world.
    void sync_pose();
    const ShapeDesc& shape() const { return shape_; }
    ColliderId id() const { return id_; }

private:
    ShapeDesc shape_;
    ColliderId id_ = 0;
    bool registered_ = false;
};

struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Object* object = nullptr;
    Collider* collider = nullptr;
};

// Closest collider along the ray within max_distance, among the layers of the mask.
std::optional<RaycastHit> raycast(Engine& engine, Vec3 origin, Vec3 direction, float max_distance,
                                  std::uint32_t layer_mask = kDefaultRaycastMask);

}  // namespace sk
