#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sk {
namespace {

constexpr float kTol = 1e-3f;  // world units; the largest distance in these tests is a few hundred

glm::quat no_rotation() { return glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }

ShapeDesc box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeDesc d;
    d.kind = ShapeKind::Box;
    d.size = size;
    d.center = center;
    return d;
}

ShapeDesc sphere(float radius) {
    ShapeDesc d;
    d.kind = ShapeKind::Sphere;
    d.radius = radius;
    return d;
}

ShapeDesc terrain(std::shared_ptr<const Heightfield> field) {
    ShapeDesc d;
    d.kind = ShapeKind::Heightfield;
    d.field = std::move(field);
    return d;
}

ShapeDesc mesh_of(std::shared_ptr<const Mesh> m) {
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.mesh = std::move(m);
    return d;
}

// Component-wise closeness, printing both vectors when it fails.
testing::AssertionResult near(glm::vec3 a, glm::vec3 b, float tol) {
    if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tol
                                       << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// A terrain with hills and a slope, nowhere flat, and its lowest point well above 0, so that
// a collider that forgot Bullet's centring on (min+max)/2 lands visibly off.
std::shared_ptr<Heightfield> hilly_field(int resolution, float size, float height) {
    auto f = std::make_shared<Heightfield>();
    f->resolution = resolution;
    f->size = size;
    f->height = height;
    f->samples.resize(std::size_t(resolution) * resolution);
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x) {
            const float u = float(x) / float(resolution - 1), v = float(z) / float(resolution - 1);
            f->samples[std::size_t(z) * resolution + x] =
                0.4f + 0.25f * std::sin(7.0f * u) * std::cos(5.0f * v) + 0.2f * u * v + 0.05f * float((x * 7 + z * 3) % 5) / 4.0f;
        }
    return f;
}

// ---------------------------------------------------------------------------------------------
// Terrain

struct TerrainCase {
    const char* name;
    glm::vec3 position;
    glm::vec3 scale;
};

class TerrainRay : public testing::TestWithParam<TerrainCase> {};

INSTANTIATE_TEST_SUITE_P(Physics, TerrainRay,
                         testing::Values(TerrainCase{"AtOrigin", {0, 0, 0}, {1, 1, 1}},
                                         TerrainCase{"Moved", {-40, 12.5f, 25}, {1, 1, 1}},
                                         TerrainCase{"Scaled", {10, -3, -7}, {2, 0.5f, 1.5f}}),
                         [](const testing::TestParamInfo<TerrainCase>& i) { return std::string(i.param.name); });

// Straight down onto sample points and onto grid lines between them, where the terrain's
// triangles and Heightfield::height_at agree exactly.
TEST_P(TerrainRay, DownwardRayHitsTheFieldsHeight) {
    const TerrainCase& c = GetParam();
    auto field = hilly_field(33, 64.0f, 40.0f);
    PhysicsWorld world;
    const ColliderId id = world.add(terrain(field), kLayerDefault, nullptr);
    ASSERT_NE(id, 0u);
    world.set_pose(id, c.position, no_rotation(), c.scale);

    const float s = field->spacing();
    const glm::vec2 points[] = {{1, 1}, {5, 9}, {16, 16}, {31, 2}, {2, 30}, {20.5f, 7}, {12, 25.25f}, {31.9f, 31}};
    for (const glm::vec2 p : points) {
        const float lx = p.x * s, lz = p.y * s;
        const glm::vec3 expected = c.position + c.scale * glm::vec3(lx, field->height_at(lx, lz), lz);
        const glm::vec3 origin(expected.x, c.position.y + 500.0f, expected.z);
        auto hit = world.raycast(origin, {0, -1, 0}, 1000.0f);
        ASSERT_TRUE(hit) << p.x << "," << p.y;
        EXPECT_TRUE(near(hit->point, expected, kTol)) << p.x << "," << p.y;
        EXPECT_NEAR(hit->distance, origin.y - expected.y, kTol);
        EXPECT_GT(hit->normal.y, 0.3f);
        EXPECT_NEAR(glm::length(hit->normal), 1.0f, 1e-4f);
        EXPECT_EQ(hit->collider, id);
    }
}

// On a planar field the triangles are the plane, so any point (not only grid points) must match,
// and a slanted ray must land where it crosses the plane.
TEST(PhysicsTerrain, PlanarFieldMatchesEverywhereAndFromAnyAngle) {
    auto field = std::make_shared<Heightfield>();
    field->resolution = 17;
    field->size = 160.0f;
    field->height = 50.0f;
    field->samples.resize(17 * 17);
    for (int z = 0; z < 17; ++z)
        for (int x = 0; x < 17; ++x) field->samples[std::size_t(z) * 17 + x] = 0.2f + 0.03f * float(x) + 0.01f * float(z);
    PhysicsWorld world;
    const glm::vec3 at(100, 20, -50);
    const ColliderId id = world.add(terrain(field), kLayerDefault, nullptr);
    world.set_pose(id, at, no_rotation(), glm::vec3(1));

    for (const glm::vec2 p : {glm::vec2(3.3f, 7.7f), glm::vec2(81.2f, 40.9f), glm::vec2(150.1f, 151.7f)}) {
        auto hit = world.raycast(at + glm::vec3(p.x, 300, p.y), {0, -1, 0}, 1000.0f);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, at.y + field->height_at(p.x, p.y), kTol);
    }
    // The plane's normal, from its gradient: per unit x the height rises 0.03*50/10, per z 0.01*50/10.
    const glm::vec3 normal = glm::normalize(glm::vec3(-0.15f, 1.0f, -0.05f));
    const glm::vec3 origin = at + glm::vec3(20, 80, 30), dir = glm::normalize(glm::vec3(1, -1, 0.5f));
    auto hit = world.raycast(origin, dir, 1000.0f);
    ASSERT_TRUE(hit);
    const glm::vec3 local = hit->point - at;
    EXPECT_NEAR(local.y, field->height_at(local.x, local.z), kTol);
    EXPECT_TRUE(near(hit->point, origin + dir * hit->distance, kTol));
    EXPECT_TRUE(near(hit->normal, normal, 1e-4f));
}

// The collider reads the field's samples where they are: it keeps the field alive after its
// maker let it go, and a field of no or negative height (read from a copy, since Bullet divides
// by the scale) still lands rays on height_at.
TEST(PhysicsTerrain, TheColliderKeepsTheFieldItReadsAndOddHeightsStillMatch) {
    for (const float height : {40.0f, 0.0f, -25.0f}) {
        SCOPED_TRACE(height);
        auto field = hilly_field(17, 64.0f, height);
        const glm::vec3 at(-10, 5, 30);
        std::vector<std::pair<glm::vec2, float>> expected;
        for (const glm::vec2 p : {glm::vec2(4, 4), glm::vec2(20, 36), glm::vec2(60, 12), glm::vec2(32, 47.1f)})  // on grid lines
            expected.emplace_back(p, at.y + field->height_at(p.x, p.y));
        PhysicsWorld world;
        const ColliderId id = world.add(terrain(field), kLayerDefault, nullptr);
        ASSERT_NE(id, 0u);
        world.set_pose(id, at, no_rotation(), glm::vec3(1));
        field.reset();  // the map let it go; the collider still reads it
        for (const auto& [p, y] : expected) {
            auto hit = world.raycast(at + glm::vec3(p.x, 200, p.y), {0, -1, 0}, 1000.0f);
            ASSERT_TRUE(hit) << p.x << "," << p.y;
            EXPECT_NEAR(hit->point.y, y, kTol) << p.x << "," << p.y;
        }
    }
}

TEST(PhysicsTerrain, RayOutsideTheFieldOrAboveItMisses) {
    auto field = hilly_field(9, 80.0f, 30.0f);
    PhysicsWorld world;
    world.add(terrain(field), kLayerDefault, nullptr);
    EXPECT_FALSE(world.raycast({-1, 100, 40}, {0, -1, 0}, 1000.0f));  // just off the edge
    EXPECT_FALSE(world.raycast({40, 100, 81}, {0, -1, 0}, 1000.0f));
    EXPECT_FALSE(world.raycast({40, 100, 40}, {0, 1, 0}, 1000.0f));  // pointing away
    EXPECT_TRUE(world.raycast({40, 100, 40}, {0, -1, 0}, 1000.0f));
}

// ---------------------------------------------------------------------------------------------
// Boxes and spheres

struct ConvexCase {
    const char* name;
    ShapeDesc shape;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
    glm::vec3 origin, direction;
    float distance;   // expected distance to the hit
    glm::vec3 normal;  // expected normal at the hit
};

glm::quat about_y(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

const ConvexCase kConvexCases[] = {
    // A 2x4x6 box at z = 10: its faces are 1, 2 and 3 away from its centre.
    {"BoxFront", box({2, 4, 6}), {0, 0, 10}, no_rotation(), {1, 1, 1}, {0, 0, 0}, {0, 0, 1}, 7.0f, {0, 0, -1}},
    {"BoxFromAbove", box({2, 4, 6}), {0, 0, 10}, no_rotation(), {1, 1, 1}, {0.5f, 20, 11}, {0, -1, 0}, 18.0f, {0, 1, 0}},
    {"BoxSide", box({2, 4, 6}), {0, 0, 10}, no_rotation(), {1, 1, 1}, {-30, 1, 12}, {1, 0, 0}, 29.0f, {-1, 0, 0}},
    {"BoxDirectionNotUnit", box({2, 4, 6}), {0, 0, 10}, no_rotation(), {1, 1, 1}, {0, 0, 0}, {0, 0, 25}, 7.0f, {0, 0, -1}},
    // A unit cube scaled (4, 2, 1) and turned 90 degrees about Y: its long local x now runs
    // along world z, so along world z it reaches 2 from its centre and along world x 0.5.
    {"RotatedScaledBoxAlongZ", box({1, 1, 1}), {5, 0, 20}, about_y(90), {4, 2, 1}, {5, 0.5f, 0}, {0, 0, 1}, 18.0f, {0, 0, -1}},
    {"RotatedScaledBoxAlongX", box({1, 1, 1}), {5, 0, 20}, about_y(90), {4, 2, 1}, {0, 0.5f, 21}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
    {"RotatedScaledBoxTop", box({1, 1, 1}), {5, 0, 20}, about_y(90), {4, 2, 1}, {5.2f, 9, 21.5f}, {0, -1, 0}, 8.0f, {0, 1, 0}},
    // Turned 45 degrees, a 2x2 cube shows an edge to the ray, sqrt(2) in front of its centre; just
    // right of the edge the face runs at 45 degrees, so the hit lies 0.3 further back.
    {"Box45DegreesNextToItsEdge", box({2, 2, 2}), {0, 0, 10}, about_y(45), {1, 1, 1}, {0.3f, 0, 0}, {0, 0, 1},
     10.3f - std::sqrt(2.0f), glm::normalize(glm::vec3(1, 0, -1))},
    // The box's centre offset is local: scaled by the object, then turned with it. Here the
    // centre (0, 0, 1.5) becomes (0, 0, 3) and then (3, 0, 0): the box spans x 1..5 and z 9..11.
    {"BoxCenterOffsetFollowsPose", box({2, 2, 2}, {0, 0, 1.5f}), {0, 0, 10}, about_y(90), {1, 1, 2}, {4.5f, 0, -10},
     {0, 0, 1}, 19.0f, {0, 0, -1}},
    {"Sphere", sphere(1.5f), {3, 4, 5}, no_rotation(), {1, 1, 1}, {3, 4, -5}, {0, 0, 1}, 8.5f, {0, 0, -1}},
    // A scaled sphere grows by its largest axis: radius 1.5 * 3.
    {"ScaledSphere", sphere(1.5f), {3, 4, 5}, no_rotation(), {1, 3, 2}, {3, 40, 5}, {0, -1, 0}, 36.0f - 4.5f, {0, 1, 0}},
    // Off the centre line, the normal points from the centre through the hit point (3-4-5 triangle).
    {"SphereOffCentre", sphere(5.0f), {0, 0, 20}, no_rotation(), {1, 1, 1}, {3, 0, 0}, {0, 0, 1}, 16.0f, {0.6f, 0, -0.8f}},
};

class ConvexRay : public testing::TestWithParam<ConvexCase> {};

INSTANTIATE_TEST_SUITE_P(Physics, ConvexRay, testing::ValuesIn(kConvexCases),
                         [](const testing::TestParamInfo<ConvexCase>& i) { return std::string(i.param.name); });

TEST_P(ConvexRay, HitsAtTheRightDistanceWithTheRightNormal) {
    const ConvexCase& c = GetParam();
    PhysicsWorld world;
    int tag = 0;
    const ColliderId id = world.add(c.shape, kLayerDefault, &tag);
    ASSERT_NE(id, 0u);
    world.set_pose(id, c.position, c.rotation, c.scale);
    auto hit = world.raycast(c.origin, c.direction, 1000.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.distance, kTol);
    EXPECT_TRUE(near(hit->point, c.origin + glm::normalize(c.direction) * c.distance, kTol));
    EXPECT_TRUE(near(hit->normal, c.normal, 1e-3f));
    EXPECT_EQ(hit->collider, id);
    EXPECT_EQ(hit->user, &tag);
}

TEST(PhysicsPose, MovingAColliderMovesWhereRaysHitIt) {
    PhysicsWorld world;
    const ColliderId id = world.add(box({2, 2, 2}), kLayerDefault, nullptr);
    ASSERT_TRUE(world.raycast({0, 0, -10}, {0, 0, 1}, 100.0f));
    world.set_pose(id, {0, 0, 30}, no_rotation(), {1, 1, 1});
    auto hit = world.raycast({0, 0, -10}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 39.0f, kTol);
    world.set_pose(id, {0, 0, 30}, no_rotation(), {1, 1, 10});  // grows towards the ray
    hit = world.raycast({0, 0, -10}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 30.0f, kTol);
    world.set_pose(id, {50, 0, 30}, no_rotation(), {1, 1, 10});
    EXPECT_FALSE(world.raycast({0, 0, -10}, {0, 0, 1}, 100.0f));
}

// ---------------------------------------------------------------------------------------------
// What a ray can hit: layers, enabled flag, distance, direction, removal

struct LayerCase {
    std::uint32_t layer;
    std::uint32_t mask;
    bool hit;
};

TEST(PhysicsLayers, MaskDecidesWhichLayersARaySees) {
    const LayerCase cases[] = {
        {kLayerDefault, kDefaultRaycastMask, true},
        {kLayerIgnoreRaycast, kDefaultRaycastMask, false},  // "ignore raycast" is out of the default mask
        {kLayerIgnoreRaycast, kAllLayers, true},
        {kLayerIgnoreRaycast, layer_bit(kLayerIgnoreRaycast), true},
        {kLayerWater, kDefaultRaycastMask, true},
        {kLayerWater, ~layer_bit(kLayerWater), false},
        {1, kDefaultRaycastMask, true},
        {3, kDefaultRaycastMask, true},
        {31, kDefaultRaycastMask, true},
        {31, layer_bit(30), false},
        {9, layer_bit(9), true},
        {9, layer_bit(8) | layer_bit(10), false},
        {kLayerDefault, 0u, false},
    };
    for (const LayerCase& c : cases) {
        PhysicsWorld world;
        world.add(box({2, 2, 2}), c.layer, nullptr);
        EXPECT_EQ(world.raycast_all({0, 0, -5}, {0, 0, 1}, 100.0f, c.mask).size(), c.hit ? 1u : 0u);
        EXPECT_EQ(world.raycast({0, 0, -5}, {0, 0, 1}, 100.0f, c.mask).has_value(), c.hit)
            << "layer " << c.layer << " mask " << c.mask;
    }
}

TEST(PhysicsLayers, AMaskedOutColliderDoesNotShadowOneBehindIt) {
    PhysicsWorld world;
    const ColliderId front = world.add(box({2, 2, 2}), kLayerIgnoreRaycast, nullptr);
    const ColliderId back = world.add(box({2, 2, 2}), kLayerDefault, nullptr);
    world.set_pose(front, {0, 0, 5}, no_rotation(), {1, 1, 1});
    world.set_pose(back, {0, 0, 10}, no_rotation(), {1, 1, 1});
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, back);

    // Changing the layer takes effect at once, whether or not the collider is enabled.
    world.set_layer(front, kLayerDefault);
    EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->collider, front);
    world.set_enabled(front, false);
    world.set_layer(front, kLayerWater);
    world.set_enabled(front, true);
    EXPECT_EQ(world.layer(front), kLayerWater);
    EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, ~layer_bit(kLayerWater))->collider, back);
    world.set_layer(front, kLayerCount);  // out of range: ignored
    EXPECT_EQ(world.layer(front), kLayerWater);
}

TEST(PhysicsEnabled, DisabledColliderIsSeenThroughUntilEnabledAgain) {
    PhysicsWorld world;
    const ColliderId front = world.add(box({2, 2, 2}), kLayerDefault, nullptr);
    const ColliderId back = world.add(box({2, 2, 2}), kLayerDefault, nullptr);
    world.set_pose(front, {0, 0, 5}, no_rotation(), {1, 1, 1});
    world.set_pose(back, {0, 0, 10}, no_rotation(), {1, 1, 1});

    world.set_enabled(front, false);
    EXPECT_FALSE(world.enabled(front));
    EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f)->collider, back);
    ASSERT_EQ(world.raycast_all({0, 0, 0}, {0, 0, 1}, 100.0f).size(), 1u);
    world.set_enabled(front, false);  // twice is harmless

    world.set_pose(front, {0, 0, 2}, no_rotation(), {1, 1, 1});  // moved while disabled
    world.set_enabled(front, true);
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, front);
    EXPECT_NEAR(hit->distance, 1.0f, kTol);

    world.set_enabled(back, false);
    world.set_enabled(front, false);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f, kAllLayers));
}

TEST(PhysicsRay, MaxDistanceIsMeasuredInWorldUnits) {
    PhysicsWorld world;
    const ColliderId id = world.add(box({2, 2, 2}), kLayerDefault, nullptr);
    world.set_pose(id, {0, 0, 10}, no_rotation(), {1, 1, 1});  // near face at 9
    for (const float len : {1.0f, 0.01f, 40.0f}) {               // a direction of any length
        EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, len}, 8.9f)) << len;
        EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, len}, 9.1f)) << len;
        EXPECT_TRUE(world.raycast_all({0, 0, 0}, {0, 0, len}, 8.9f).empty());
        EXPECT_EQ(world.raycast_all({0, 0, 0}, {0, 0, len}, 9.1f).size(), 1u);
    }
    // Far beyond any map the answer is still exact.
    auto hit = world.raycast({0, 0, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity());
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.0f, kTol);
}

TEST(PhysicsRay, DegenerateRaysHitNothing) {
    PhysicsWorld world;
    world.add(box({100, 100, 100}), kLayerDefault, nullptr);  // the origin of every ray is near it
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Ray {
        const char* what;
        glm::vec3 origin, direction;
        float max_distance;
    };
    const Ray rays[] = {
        {"zero direction", {0, 0, -60}, {0, 0, 0}, 100.0f},
        {"NaN direction", {0, 0, -60}, {nan, 0, 1}, 100.0f},
        {"NaN origin", {nan, 0, -60}, {0, 0, 1}, 100.0f},
        {"zero distance", {0, 0, -60}, {0, 0, 1}, 0.0f},
        {"negative distance", {0, 0, -60}, {0, 0, 1}, -5.0f},
        {"NaN distance", {0, 0, -60}, {0, 0, 1}, nan},
    };
    for (const Ray& r : rays) {
        EXPECT_FALSE(world.raycast(r.origin, r.direction, r.max_distance)) << r.what;
        EXPECT_TRUE(world.raycast_all(r.origin, r.direction, r.max_distance).empty()) << r.what;
    }
}

TEST(PhysicsWorldLifetime, RemovedCollidersAreGoneAndTheirIdsIgnored) {
    PhysicsWorld world;
    const ColliderId a = world.add(box({2, 2, 2}), kLayerDefault, nullptr);
    const ColliderId b = world.add(sphere(1.0f), kLayerDefault, nullptr);
    world.set_pose(b, {0, 0, 10}, no_rotation(), {1, 1, 1});
    EXPECT_NE(a, b);
    EXPECT_EQ(world.size(), 2u);

    world.remove(a);
    EXPECT_FALSE(world.contains(a));
    EXPECT_TRUE(world.contains(b));
    EXPECT_EQ(world.size(), 1u);
    EXPECT_EQ(world.raycast({0, 0, -5}, {0, 0, 1}, 100.0f)->collider, b);

    // Every call with a removed id does nothing.
    world.remove(a);
    world.set_pose(a, {0, 0, 0}, no_rotation(), {1, 1, 1});
    world.set_enabled(a, true);
    world.set_layer(a, 1);
    EXPECT_FALSE(world.enabled(a));
    EXPECT_EQ(world.size(), 1u);

    // A new collider never takes the id of a removed one, so a stale handle cannot reach it.
    const ColliderId c = world.add(box({1, 1, 1}), kLayerDefault, nullptr);
    EXPECT_NE(c, a);
    world.remove(b);
    world.remove(c);
    EXPECT_FALSE(world.raycast({0, 0, -5}, {0, 0, 1}, 100.0f, kAllLayers));
}

TEST(PhysicsWorldLifetime, ShapesThatCannotBeMadeAreRefused) {
    PhysicsWorld world;
    EXPECT_EQ(world.add(box({1, 1, 1}), kLayerCount, nullptr), 0u);
    EXPECT_EQ(world.add(mesh_of(nullptr), kLayerDefault, nullptr), 0u);
    EXPECT_EQ(world.add(mesh_of(std::make_shared<Mesh>()), kLayerDefault, nullptr), 0u);
    EXPECT_EQ(world.add(terrain(nullptr), kLayerDefault, nullptr), 0u);
    auto tiny = std::make_shared<Heightfield>();
    tiny->resolution = 1;
    tiny->samples = {0.5f};
    EXPECT_EQ(world.add(terrain(tiny), kLayerDefault, nullptr), 0u);
    auto short_of_samples = hilly_field(9, 10.0f, 10.0f);
    short_of_samples->samples.pop_back();
    EXPECT_EQ(world.add(terrain(short_of_samples), kLayerDefault, nullptr), 0u);
    EXPECT_EQ(world.size(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Meshes, and every hit along a ray

// Two triangles making the square x, y in -1..1 at z = 0 (a flat panel, one-sided by winding).
std::shared_ptr<Mesh> panel() {
    auto m = std::make_shared<Mesh>();
    for (glm::vec3 p : {glm::vec3(-1, -1, 0), glm::vec3(1, -1, 0), glm::vec3(1, 1, 0), glm::vec3(-1, 1, 0)}) {
        Vertex v;
        v.position = p;
        m->vertices.push_back(v);
    }
    m->indices = {0, 2, 1, 0, 3, 2};
    m->recompute_bounds();
    return m;
}

TEST(PhysicsMesh, PanelIsHitFromBothSidesWithTheNormalTowardsTheRay) {
    PhysicsWorld world;
    const ColliderId id = world.add(mesh_of(panel()), kLayerDefault, nullptr);
    ASSERT_NE(id, 0u);
    world.set_pose(id, {0, 2, 10}, about_y(180), {3, 1, 1});  // turned round and stretched to x in -3..3

    auto front = world.raycast({2.5f, 2.5f, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(front);
    EXPECT_NEAR(front->distance, 10.0f, kTol);
    EXPECT_TRUE(near(front->normal, glm::vec3(0, 0, -1), 1e-4f));
    EXPECT_TRUE(near(front->point, glm::vec3(2.5f, 2.5f, 10), kTol));

    auto back = world.raycast({-2.5f, 1.5f, 30}, {0, 0, -1}, 100.0f);
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->distance, 20.0f, kTol);
    EXPECT_TRUE(near(back->normal, glm::vec3(0, 0, 1), 1e-4f));

    EXPECT_FALSE(world.raycast({3.2f, 2, 0}, {0, 0, 1}, 100.0f));  // past the stretched edge
    EXPECT_FALSE(world.raycast({0, 3.2f, 0}, {0, 0, 1}, 100.0f));
}

TEST(PhysicsMesh, CollidersOfOneMeshShareTheirTrianglesUntilItChanges) {
    PhysicsWorld world;
    auto m = panel();
    m->indices.insert(m->indices.end(), {0, 1, 99});  // a broken triangle is dropped, not read
    const ColliderId a = world.add(mesh_of(m), kLayerDefault, nullptr);
    const ColliderId b = world.add(mesh_of(m), kLayerDefault, nullptr);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(world.mesh_shape_count(), 1u);
    world.set_pose(b, {0, 0, 5}, no_rotation(), {1, 1, 1});
    EXPECT_EQ(world.raycast_all({0, 0, -5}, {0, 0, 1}, 100.0f).size(), 2u);

    // Edited and re-added: the new collider has the new shape, the old one keeps the copy it took.
    for (Vertex& v : m->vertices) v.position.z += 1.0f;
    ++m->version;
    world.remove(a);
    const ColliderId c = world.add(mesh_of(m), kLayerDefault, nullptr);
    EXPECT_EQ(world.mesh_shape_count(), 2u);
    auto hits = world.raycast_all({0, 0, -5}, {0, 0, 1}, 100.0f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, c);
    EXPECT_NEAR(hits[0].distance, 6.0f, kTol);
    EXPECT_EQ(hits[1].collider, b);
    EXPECT_NEAR(hits[1].distance, 10.0f, kTol);

    world.remove(b);
    m.reset();  // the world holds its own copy
    EXPECT_EQ(world.mesh_shape_count(), 1u);
    EXPECT_TRUE(world.raycast({0, 0, -5}, {0, 0, 1}, 100.0f));
}

TEST(PhysicsRayAll, EveryColliderOnceNearestFirst) {
    PhysicsWorld world;
    // Added far to near, so insertion order is not the answer.
    struct Placed {
        ShapeDesc shape;
        float z;
        std::uint32_t layer;
    };
    auto two_panels = panel();  // a mesh with two parallel panels: one hit, its nearer one
    const std::size_t n = two_panels->vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vertex v = two_panels->vertices[i];
        v.position.z = 0.5f;
        two_panels->vertices.push_back(v);
    }
    for (std::uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) two_panels->indices.push_back(i + std::uint32_t(n));
    const Placed placed[] = {
        {box({2, 2, 2}), 40.0f, kLayerDefault},
        {mesh_of(two_panels), 30.0f, kLayerDefault},
        {sphere(1.0f), 20.0f, kLayerIgnoreRaycast},  // masked out
        {sphere(1.0f), 15.0f, kLayerWater},
        {box({2, 2, 2}), 10.0f, kLayerDefault},
        {box({2, 2, 2}), 500.0f, kLayerDefault},  // beyond max distance
    };
    std::vector<ColliderId> ids;
    for (const Placed& p : placed) {
        ids.push_back(world.add(p.shape, p.layer, nullptr));
        world.set_pose(ids.back(), {0, 0, p.z}, no_rotation(), {1, 1, 1});
    }
    const auto hits = world.raycast_all({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider, ids[4]);
    EXPECT_NEAR(hits[0].distance, 9.0f, kTol);
    EXPECT_EQ(hits[1].collider, ids[3]);
    EXPECT_NEAR(hits[1].distance, 14.0f, kTol);
    EXPECT_EQ(hits[2].collider, ids[1]);
    EXPECT_NEAR(hits[2].distance, 30.0f, kTol);
    EXPECT_EQ(hits[3].collider, ids[0]);
    EXPECT_NEAR(hits[3].distance, 39.0f, kTol);
    for (const RayHit& h : hits) EXPECT_TRUE(near(h.normal, glm::vec3(0, 0, -1), 1e-3f));

    // The closest of them is what raycast reports.
    auto first = world.raycast({0, 0, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->collider, hits[0].collider);
    EXPECT_NEAR(first->distance, hits[0].distance, kTol);
}

}  // namespace
}  // namespace sk
