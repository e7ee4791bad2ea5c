#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <glm/geometric.hpp>

namespace sk {
namespace {

// Rays longer than this are shortened: a float fraction of a longer ray loses whole units.
constexpr float kMaxRayDistance = 1.0e6f;
// Bullet divides by the scale of scaled meshes; a flattened object stays a very thin one.
constexpr float kMinScale = 1.0e-6f;

btVector3 bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

glm::vec3 safe_scale(glm::vec3 s) {
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(s[i])) s[i] = 1.0f;
        if (std::abs(s[i]) < kMinScale) s[i] = s[i] < 0.0f ? -kMinScale : kMinScale;
    }
    return s;
}

// One copy of a mesh's triangles and its BVH, shared by every collider built from that mesh.
struct TriangleData {
    std::vector<btScalar> vertices;  // x, y, z per vertex
    std::vector<int> indices;        // three per triangle, all in range
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// Terrain heights shared by every collider of one field. Bullet reads the field's own samples
// (0..1) in place and scales them by the field's height: a map's field is made once and never
// edited, and a second megabyte for a copy would buy nothing. A field whose height is not a
// positive number gets a copy of the products instead, since Bullet divides by its scale.
struct HeightData {
    std::shared_ptr<const Heightfield> field;  // kept alive while a collider reads it
    std::vector<float> heights;                // the copy, for an odd height only
    const float* data = nullptr;
    float y_scale = 1.0f;  // from the data's units to world units
    int resolution = 0;
    float spacing = 1.0f;
    float min_height = 0.0f, max_height = 0.0f;  // in the data's units
};

template <class Source, class Data>
struct CacheEntry {
    std::weak_ptr<const Source> source;  // expired: the address may now belong to another object
    std::uint64_t version = 0;
    std::weak_ptr<Data> data;
};

std::shared_ptr<TriangleData> build_triangles(const std::shared_ptr<const Mesh>& lazy) {
    const Mesh& mesh = lazy->geometry();  // made again if a renderer let it go
    auto data = std::make_shared<TriangleData>();
    data->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vertex& v : mesh.vertices) {
        data->vertices.push_back(v.position.x);
        data->vertices.push_back(v.position.y);
        data->vertices.push_back(v.position.z);
    }
    const std::size_t count = mesh.vertices.size();
    data->indices.reserve(mesh.indices.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        std::uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        if (a >= count || b >= count || c >= count) continue;  // a broken triangle is dropped, not read
        data->indices.push_back(int(a));
        data->indices.push_back(int(b));
        data->indices.push_back(int(c));
    }
    if (data->indices.empty()) return nullptr;
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        int(data->indices.size() / 3), data->indices.data(), int(3 * sizeof(int)), int(count),
        data->vertices.data(), int(3 * sizeof(btScalar)));
    data->shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
    return data;
}

std::shared_ptr<HeightData> build_heights(const std::shared_ptr<const Heightfield>& source) {
    const Heightfield& field = *source;
    const int res = field.resolution;
    if (res < 2 || field.samples.size() != std::size_t(res) * std::size_t(res)) return nullptr;
    auto data = std::make_shared<HeightData>();
    data->resolution = res;
    data->spacing = field.spacing();
    if (std::isfinite(field.height) && field.height > 0.0f) {
        data->field = source;
        data->data = field.samples.data();
        data->y_scale = field.height;
    } else {
        data->heights.resize(field.samples.size());
        // Same product as Heightfield::height_at, so sample points match it bit for bit.
        for (std::size_t i = 0; i < field.samples.size(); ++i) data->heights[i] = field.samples[i] * field.height;
        data->data = data->heights.data();
    }
    auto [lo, hi] = std::minmax_element(data->data, data->data + field.samples.size());
    data->min_height = *lo;
    data->max_height = *hi;
    return data;
}

struct Collider {
    ColliderId id = 0;
    ShapeDesc desc;  // kept for rebuilding convex shapes when the scale changes
    std::uint32_t layer = kLayerDefault;
    bool enabled = true;
    bool in_world = false;
    void* user = nullptr;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 shape_scale{0.0f};   // the scale the current shape was sized for (0: none yet)
    glm::vec3 shape_offset{0.0f};  // object-local, before the scale: origin to Bullet's shape origin
    // Declaration order is destruction order reversed: the object goes before its shape, the
    // scaled shape before the shared triangles it wraps.
    std::shared_ptr<TriangleData> triangles;
    std::shared_ptr<HeightData> heights;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
};

// Colliders enter the broadphase with a filter mask of 0 so they never pair with one another
// (nothing here simulates contacts); a ray therefore tests only the collider's layer bit.
bool layer_in_mask(const btBroadphaseProxy* proxy, int mask) {
    return (proxy->m_collisionFilterGroup & mask) != 0;
}

struct NearestHit : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return layer_in_mask(proxy, m_collisionFilterMask);
    }
};

// Keeps, for every collider the ray meets, its nearest hit (a mesh reports every triangle).
struct NearestPerObject : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return layer_in_mask(proxy, m_collisionFilterMask);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) { return h.object == r.m_collisionObject; });
        if (it == hits.end()) {
            hits.push_back({r.m_collisionObject, r.m_hitFraction, n});
        } else if (r.m_hitFraction < it->fraction) {
            it->fraction = r.m_hitFraction;
            it->normal = n;
        }
        return m_closestHitFraction;  // unchanged: keep collecting farther hits
    }
};

// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, 3.6 MB made
// up front in every world. Ours asks mostly rays and overlaps of a few dozen bodies; past the
// pools the dispatcher allocates as it needs, so smaller pools change nothing but the memory.
btDefaultCollisionConstructionInfo small_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{small_pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unordered_map<ColliderId, std::unique_ptr<Collider>> colliders;
    std::unordered_map<const Mesh*, CacheEntry<Mesh, TriangleData>> mesh_cache;
    std::unordered_map<const Heightfield*, CacheEntry<Heightfield, HeightData>> field_cache;
    ColliderId next_id = 1;

    ~Impl() {
        for (auto& [id, c] : colliders)
            if (c->in_world) world.removeCollisionObject(c->object.get());
    }

    Collider* find(ColliderId id) const {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    ColliderId take_id() {
        while (next_id == 0 || colliders.count(next_id)) ++next_id;
        return next_id++;
    }

    template <class Source, class Data, class Build>
    static std::shared_ptr<Data> cached(std::unordered_map<const Source*, CacheEntry<Source, Data>>& cache,
                                        const std::shared_ptr<const Source>& source, Build build) {
        // Drop entries nobody uses any more so the map does not grow with every mesh ever seen.
        for (auto it = cache.begin(); it != cache.end();)
            it = it->second.data.expired() || it->second.source.expired() ? cache.erase(it) : std::next(it);
        auto it = cache.find(source.get());
        if (it != cache.end() && it->second.version == source->version && it->second.source.lock() == source)
            if (auto data = it->second.data.lock()) return data;
        auto data = build(source);
        if (data) cache[source.get()] = {source, source->version, data};
        return data;
    }

    // Counted over the colliders, not the cache: a collider built from an older version of a
    // mesh keeps its own triangles after the cache has moved on to the new version.
    std::size_t live_mesh_shapes() const {
        std::vector<const TriangleData*> seen;
        for (const auto& [id, c] : colliders)
            if (c->triangles && std::find(seen.begin(), seen.end(), c->triangles.get()) == seen.end())
                seen.push_back(c->triangles.get());
        return seen.size();
    }

    // Sizes the shape for the collider's scale and finds the offset (object-local, before the
    // scale) from the object's origin to the point Bullet treats as the shape's origin.
    void fit_shape(Collider& c) {
        const glm::vec3 s = safe_scale(c.scale);
        c.shape_scale = c.scale;
        c.shape_offset = c.desc.center;
        switch (c.desc.kind) {
        case ShapeKind::Box:
            c.shape = std::make_unique<btBoxShape>(bt(glm::abs(c.desc.size * s) * 0.5f));
            break;
        case ShapeKind::Sphere: {
            const float largest = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            c.shape = std::make_unique<btSphereShape>(std::abs(c.desc.radius) * largest);
            break;
        }
        case ShapeKind::Mesh:
            if (!c.shape)
                c.shape = std::make_unique<btScaledBvhTriangleMeshShape>(c.triangles->shape.get(), bt(s));
            else
                c.shape->setLocalScaling(bt(s));
            break;
        case ShapeKind::Heightfield: {
            const HeightData& h = *c.heights;
            if (!c.shape)
                c.shape = std::make_unique<btHeightfieldTerrainShape>(h.resolution, h.resolution, h.data,
                                                                      h.min_height, h.max_height, 1, false);
            // Terrain cannot be mirrored: Bullet's bounds of a negatively scaled field turn inside out.
            const glm::vec3 a = glm::abs(s);
            c.shape->setLocalScaling(btVector3(h.spacing * a.x, h.y_scale * a.y, h.spacing * a.z));
            static_cast<btHeightfieldTerrainShape*>(c.shape.get())->buildAccelerator();
            // Bullet centres the field on its bounds: half the extent along x and z, and halfway
            // between the lowest and highest sample in height.
            const float extent = h.spacing * float(h.resolution - 1);
            c.shape_offset += glm::vec3(0.5f * extent, 0.5f * (h.min_height + h.max_height) * h.y_scale, 0.5f * extent);
            break;
        }
        }
        c.object->setCollisionShape(c.shape.get());
    }

    void place(Collider& c) {
        if (!c.shape || c.scale != c.shape_scale) fit_shape(c);
        glm::vec3 s = safe_scale(c.scale);
        if (c.desc.kind == ShapeKind::Heightfield) s = glm::abs(s);
        btTransform t;
        t.setOrigin(bt(c.position + c.rotation * (s * c.shape_offset)));
        t.setRotation(btQuaternion(c.rotation.x, c.rotation.y, c.rotation.z, c.rotation.w));
        c.object->setWorldTransform(t);
        if (c.in_world) world.updateSingleAabb(c.object.get());
    }

    void set_in_world(Collider& c, bool in) {
        if (in == c.in_world) return;
        if (in)
            world.addCollisionObject(c.object.get(), int(layer_bit(c.layer)), 0);
        else
            world.removeCollisionObject(c.object.get());
        c.in_world = in;
    }

    bool prepare_ray(glm::vec3 origin, glm::vec3& direction, float& max_distance, btVector3& from,
                     btVector3& to) const {
        if (!(max_distance > 0.0f) || !std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
            return false;
        const float len = glm::length(direction);
        if (!(len > 0.0f) || !std::isfinite(len)) return false;
        direction /= len;
        max_distance = std::min(max_distance, kMaxRayDistance);
        from = bt(origin);
        to = bt(origin + direction * max_distance);
        return true;
    }

    RayHit make_hit(const btCollisionObject* object, btScalar fraction, const btVector3& normal, glm::vec3 origin,
                    glm::vec3 direction, float max_distance) const {
        const auto* c = static_cast<const Collider*>(object->getUserPointer());
        RayHit hit;
        hit.distance = float(fraction) * max_distance;
        hit.point = origin + direction * hit.distance;
        glm::vec3 n = to_glm(normal);
        const float nl = glm::length(n);
        n = nl > 0.0f ? n / nl : -direction;
        if (glm::dot(n, direction) > 0.0f) n = -n;  // a ray from behind a triangle sees its back
        if (c->desc.kind == ShapeKind::Sphere) {
            // Bullet's convex ray cast is iterative and its sphere normals are off by a few
            // thousandths; on a sphere the exact normal runs from the centre through the point.
            const glm::vec3 radial = hit.point - to_glm(object->getWorldTransform().getOrigin());
            const float rl = glm::length(radial);
            if (rl > 0.0f) n = radial / rl;
        }
        hit.normal = n;
        hit.collider = c->id;
        hit.user = c->user;
        return hit;
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::add(const ShapeDesc& desc, std::uint32_t layer, void* user) {
    if (layer >= kLayerCount) return 0;
    auto c = std::make_unique<Collider>();
    c->desc = desc;
    switch (desc.kind) {
    case ShapeKind::Box:
    case ShapeKind::Sphere:
        break;
    case ShapeKind::Mesh:
        if (!desc.mesh) return 0;
        c->triangles = Impl::cached(impl_->mesh_cache, desc.mesh, build_triangles);
        if (!c->triangles) return 0;
        break;
    case ShapeKind::Heightfield:
        if (!desc.field) return 0;
        c->heights = Impl::cached(impl_->field_cache, desc.field, build_heights);
        if (!c->heights) return 0;
        break;
    }
    // The collider holds what it needs (its own triangles; the field's samples, which it reads
    // in place); the description does not keep the source alive.
    c->desc.mesh.reset();
    c->desc.field.reset();
    c->id = impl_->take_id();
    c->layer = layer;
    c->user = user;
    c->object = std::make_unique<btCollisionObject>();
    c->object->setUserPointer(c.get());
    impl_->place(*c);
    impl_->set_in_world(*c, true);
    const ColliderId id = c->id;
    impl_->colliders.emplace(id, std::move(c));
    return id;
}

void PhysicsWorld::remove(ColliderId id) {
    Collider* c = impl_->find(id);
    if (!c) return;
    impl_->set_in_world(*c, false);
    impl_->colliders.erase(id);
}

void PhysicsWorld::set_pose(ColliderId id, glm::vec3 position, glm::quat rotation, glm::vec3 scale) {
    Collider* c = impl_->find(id);
    if (!c) return;
    const float ql = glm::length(rotation);
    c->position = position;
    c->rotation = ql > 0.0f && std::isfinite(ql) ? rotation / ql : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    c->scale = scale;
    impl_->place(*c);
}

void PhysicsWorld::set_layer(ColliderId id, std::uint32_t layer) {
    Collider* c = impl_->find(id);
    if (!c || layer >= kLayerCount || c->layer == layer) return;
    c->layer = layer;
    if (c->in_world) c->object->getBroadphaseHandle()->m_collisionFilterGroup = int(layer_bit(layer));
}

void PhysicsWorld::set_enabled(ColliderId id, bool enabled) {
    Collider* c = impl_->find(id);
    if (!c) return;
    c->enabled = enabled;
    impl_->set_in_world(*c, enabled);
}

bool PhysicsWorld::contains(ColliderId id) const { return impl_->find(id) != nullptr; }

std::uint32_t PhysicsWorld::layer(ColliderId id) const {
    const Collider* c = impl_->find(id);
    return c ? c->layer : kLayerDefault;
}

bool PhysicsWorld::enabled(ColliderId id) const {
    const Collider* c = impl_->find(id);
    return c && c->enabled;
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                            std::uint32_t layer_mask) const {
    btVector3 from, to;
    if (layer_mask == 0 || !impl_->prepare_ray(origin, direction, max_distance, from, to)) return std::nullopt;
    NearestHit cb(from, to);
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = int(layer_mask);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return impl_->make_hit(cb.m_collisionObject, cb.m_closestHitFraction, cb.m_hitNormalWorld, origin, direction,
                           max_distance);
}

std::vector<RayHit> PhysicsWorld::raycast_all(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                              std::uint32_t layer_mask) const {
    std::vector<RayHit> out;
    btVector3 from, to;
    if (layer_mask == 0 || !impl_->prepare_ray(origin, direction, max_distance, from, to)) return out;
    NearestPerObject cb;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = int(layer_mask);
    impl_->world.rayTest(from, to, cb);
    out.reserve(cb.hits.size());
    for (const auto& h : cb.hits)
        out.push_back(impl_->make_hit(h.object, h.fraction, h.normal, origin, direction, max_distance));
    std::sort(out.begin(), out.end(), [](const RayHit& a, const RayHit& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.collider < b.collider;
    });
    return out;
}

std::size_t PhysicsWorld::size() const { return impl_->colliders.size(); }

std::size_t PhysicsWorld::mesh_shape_count() const { return impl_->live_mesh_shapes(); }

}  // namespace sk
