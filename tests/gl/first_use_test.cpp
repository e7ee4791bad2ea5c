// What the renderer makes only when a frame first needs it: the target's depth buffer comes with
// the first frame that has a camera, so the start-up and menu screens do without it. A scene met
// after any number of GUI-only frames, at the same size or another, still draws in depth order.
#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

constexpr float kAspect = float(kW) / float(kH);
const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};

class FirstUseTest : public GlTest {
protected:
    // A red square near the camera, drawn first, and a larger blue one behind it drawn after:
    // only a working depth test keeps the red in the middle.
    void add_overlapping_squares() {
        list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
        add_mesh(quad_mesh(1), make_material("near", ShaderKind::Unlit, {1, 0, 0, 1}), at({0, 0, 0}));
        add_mesh(quad_mesh(4), make_material("far", ShaderKind::Unlit, {0, 0, 1, 1}), at({0, 0, 2}));
    }
};

TEST_F(FirstUseTest, DepthComesWithTheFirstFrameThatHasACamera) {
    for (int i = 0; i < 3; ++i) {
        const Image gui_only = draw();
        EXPECT_TRUE(near(pixel(gui_only, kW / 2, kH / 2), {0, 0, 0, 255})) << "nothing drawn, the target is cleared";
    }
    add_overlapping_squares();
    const Image img = draw();
    EXPECT_TRUE(near(pixel(img, kW / 2, kH / 2), {255, 0, 0, 255})) << "the near square stays in front";
    EXPECT_TRUE(near(pixel(img, kW / 2 + 30, kH / 2), {0, 0, 255, 255})) << "the far one shows around it";
}

TEST_F(FirstUseTest, DepthFollowsTheTargetThroughSizeChanges) {
    draw(64, 64);      // GUI-only at one size
    add_overlapping_squares();
    draw(kW, kH);      // depth made at another
    list = DrawList{};
    list.environment.fog = false;
    draw(200, 120);    // back to GUI-only, resized: the depth buffer is kept and resized with it
    add_overlapping_squares();
    const Image img = draw(kW * 2, kH * 2);
    EXPECT_TRUE(near(pixel(img, kW, kH), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pixel(img, kW + 60, kH), {0, 0, 255, 255}));
}

}  // namespace
}  // namespace sk::gl::testing
