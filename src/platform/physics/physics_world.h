// Collision-only world: the game never simulates bodies, it only casts rays (a plane's obstacle
// and crash rays, rockets' short forward rays) against boxes, spheres, meshes and terrain.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/render/heightfield.h"
#include "platform/render/mesh.h"

namespace sk {

// 32 layers; a collider sits on one, a ray carries a mask of the layers it can hit.
constexpr std::uint32_t kLayerDefault = 0, kLayerIgnoreRaycast = 2, kLayerWater = 4;
constexpr std::uint32_t kLayerCount = 32;
constexpr std::uint32_t layer_bit(std::uint32_t layer) { return 1u << layer; }
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
constexpr std::uint32_t kDefaultRaycastMask = ~layer_bit(kLayerIgnoreRaycast);

enum class ShapeKind { Box, Sphere, Mesh, Heightfield };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 center{0.0f};  // offset in the object's local space (scaled with the object)
    glm::vec3 size{1.0f};    // box: full size, local, before the object's scale
    float radius = 0.5f;     // sphere: scaled by the largest axis of the object's scale
    // Triangle mesh, static; scaled by the object's scale. Its triangles are copied when the
    // collider is added: after editing the mesh (and bumping its version) add the collider again.
    std::shared_ptr<const Mesh> mesh;
    // Terrain: sample (0,0) at the object's local origin, spanning local x,z in 0..size and
    // heights 0..height. Heights are copied when the collider is added, like meshes.
    std::shared_ptr<const Heightfield> field;
};

using ColliderId = std::uint32_t;  // 0 = none

struct RayHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, facing back towards the ray's origin
    float distance = 0.0f;   // along the ray, in world units
    ColliderId collider = 0;
    void* user = nullptr;
};

// Not thread-safe: even const ray casts use scratch space inside the broadphase.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Returns 0 (and adds nothing) for a description that cannot make a shape: an out-of-range
    // layer, a mesh collider without triangles, a height field with fewer than 2x2 samples.
    // The collider starts at the identity pose, enabled.
    ColliderId add(const ShapeDesc& shape, std::uint32_t layer, void* user);
    void remove(ColliderId id);  // unknown ids are ignored, as by every call below
    // World pose of the owning object; the collider's centre and shape follow its scale.
    void set_pose(ColliderId id, glm::vec3 position, glm::quat rotation, glm::vec3 scale);
    void set_layer(ColliderId id, std::uint32_t layer);  // out-of-range layers are ignored
    void set_enabled(ColliderId id, bool enabled);       // a disabled collider is not hit

    bool contains(ColliderId id) const;
    std::uint32_t layer(ColliderId id) const;  // kLayerDefault for unknown ids
    bool enabled(ColliderId id) const;         // false for unknown ids

    // Closest hit within max_distance. The direction need not be unit; a zero (or non-finite)
    // direction or max_distance <= 0 hits nothing.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                  std::uint32_t layer_mask = kDefaultRaycastMask) const;
    // The closest hit of every collider the ray meets, nearest first.
    std::vector<RayHit> raycast_all(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                    std::uint32_t layer_mask = kDefaultRaycastMask) const;

    std::size_t size() const;
    // Distinct triangle shapes alive: mesh colliders of one mesh (same pointer and version) share one.
    std::size_t mesh_shape_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
