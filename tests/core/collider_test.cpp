// Colliders follow their objects, and ray casts answer with the object hit.
#include <gtest/gtest.h>

#include "platform/core/collider.h"
#include "platform/core/engine.h"

namespace sk {
namespace {

// Places colliders in an empty scene and casts rays from the origin along the forward axis,
// checking which object answers and how far away it is. Changes to an object's position, active
// flag or layer are followed by an engine step before the next cast.
class ColliderTest : public ::testing::Test {
protected:
    Engine engine;
    void SetUp() override {
        engine.register_scene("s", [](Engine&) {});
        engine.start_scene("s");
    }
};

TEST_F(ColliderTest, RayHitsTheObjectWherePlacedAndFollowsItsMoves) {
    Object& wall = engine.create("wall");
    wall.set_position(Vec3(0, 0, 50));
    wall.add<Collider>(Collider::box(Vec3(10, 10, 2)));
    auto hit = raycast(engine, Vec3(0), kForward, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &wall);
    // The box is 2 deep and centred at z = 50, so its near face lies at 50 - 1 = 49.
    EXPECT_NEAR(hit->distance, 49.0f, 1e-3f);
    EXPECT_FALSE(raycast(engine, Vec3(0), kForward, 40.0f));  // beyond the ray's length

    wall.set_position(Vec3(0, 0, 20));
    engine.step(1.0f / 60.0f);  // poses are synced at the start of the frame
    hit = raycast(engine, Vec3(0), kForward, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 19.0f, 1e-3f);
}

TEST_F(ColliderTest, InactiveDestroyedAndIgnoredObjectsAreNotHit) {
    Object& near_box = engine.create("near");
    near_box.set_position(Vec3(0, 0, 10));
    near_box.add<Collider>(Collider::sphere(1.0f));
    Object& far_box = engine.create("far");
    far_box.set_position(Vec3(0, 0, 30));
    far_box.add<Collider>(Collider::sphere(1.0f));

    near_box.set_active(false);
    engine.step(0.01f);
    EXPECT_EQ(raycast(engine, Vec3(0), kForward, 100.0f)->object, &far_box);

    near_box.set_active(true);
    near_box.set_layer(kLayerIgnoreRaycast);
    // The nearer sphere is active again, but the default mask leaves out its layer; passing
    // kAllLayers brings it back.
    engine.step(0.01f);
    EXPECT_EQ(raycast(engine, Vec3(0), kForward, 100.0f)->object, &far_box);
    EXPECT_EQ(raycast(engine, Vec3(0), kForward, 100.0f, kAllLayers)->object, &near_box);

    engine.destroy(&far_box);
    engine.step(0.01f);
    // The near sphere still stands in the ray's path on the ignored layer, so with the far one
    // gone the cast finds nothing.
    EXPECT_FALSE(raycast(engine, Vec3(0), kForward, 100.0f));
    // The collider left is the near sphere's: being ignored by rays does not remove it from the
    // physics world, destroying its object does.
    EXPECT_EQ(engine.physics().size(), 1u);
}

}  // namespace
}  // namespace sk
