// Menu frames drawn straight into the window's framebuffer, the off-screen target made only for
// frames that need it and let go once unused, and the world's shaders compiled after the first
// frame: each checked against what the plain target path draws.
#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

constexpr float kAspect = float(kW) / float(kH);

// A framebuffer of our own standing in for the window.
struct FakeWindow {
    // Colour only, with no depth buffer: enough for a menu frame, whose elements simply paint over
    // each other in list order.
    GLuint fbo = 0, rb = 0;
    int w, h;
    FakeWindow(int width, int height) : w(width), h(height) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~FakeWindow() {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &rb);
    }
    Image pixels() const {
        Image img(w, h);
        // Only the read binding is changed and put back to 0. Rows come bottom first, the order in
        // which pixel() counts y.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return img;
    }
};

// Pixels that differ by more than `tol` in a colour channel.
int differing(const Image& a, const Image& b, int tol = 2) {
    // Images of different sizes give -1, so a check against 0 fails instead of indexing past the
    // smaller one. Alpha is not compared, since near() looks at red, green and blue alone.
    if (a.width != b.width || a.height != b.height) return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!near(pixel(a, x, y), pixel(b, x, y), tol)) ++n;
    return n;
}

class DirectFramesTest : public GlTest {
protected:
    std::vector<TexturePtr> textures;

    // Two overlapping coloured rectangles, the second half see-through.
    void menu() {
        // The list is replaced, not added to. The rectangles share x 50 to 90 and y 30 to 60,
        // where half blue over red gives about (128, 0, 128), so a wrong blend or order shows up
        // in a comparison.
        list.gui = {solid_element({1, 0, 0, 1}, {10, 10, 80, 50}, textures),
                    solid_element({0, 0, 1, 0.5f}, {50, 30, 80, 50}, textures)};
    }
    void world() {
        list.cameras = {camera_at({0, 0, -3}, kAspect, {0.1f, 0.2f, 0.3f, 1})};
        list.environment.light_direction = {0, 0, 1};
        list.environment.light_color = {1, 1, 1, 1};
        list.environment.ambient = {0, 0, 0, 1};
        // Calling this again does not stack a second cube; once a test has cleared the meshes, it
        // adds a new one.
        if (list.meshes.empty())
            add_mesh(cube_mesh(), make_material("red", ShaderKind::Lit, {1, 0, 0, 1}), at({0, 0, 0}));
    }
};

TEST_F(DirectFramesTest, AMenuFrameGoesStraightIntoTheWindowAsTheTargetWouldShowIt) {
    menu();
    // Direct frames have not been switched on for the fixture's renderer, so this is the reference
    // picture.
    const Image through_target = draw();
    ASSERT_TRUE(renderer.has_target());

    // A second renderer that has drawn nothing yet: has_target() can then be false only if the
    // menu frame itself made no target.
    Renderer direct;
    std::string error;
    ASSERT_TRUE(direct.init(error)) << error;
    FakeWindow window(kW, kH);
    direct.set_present_framebuffer(window.fbo);
    direct.set_direct_frames(kW, kH);
    direct.render(list, kW, kH, nullptr);
    EXPECT_TRUE(direct.last_frame_direct());
    EXPECT_FALSE(direct.has_target()) << "a menu frame makes no off-screen target";
    Image read;
    ASSERT_TRUE(direct.read_pixels(read));
    EXPECT_EQ(differing(read, through_target), 0);
    direct.present(kW, kH);  // nothing left to copy: the picture stays
    EXPECT_EQ(differing(window.pixels(), through_target), 0);
    // TearDown checks the fixture's renderer alone, so this one is asked here.
    EXPECT_EQ(direct.take_gl_error(), 0u);
}

// Each case departs in one way from the frame that goes direct: no camera, render size equal to
// the window, quality 2.
struct Indirect {
    const char* why;
    bool camera;
    int render_w, render_h;
    int quality;
};

class DirectFramesIndirectTest : public DirectFramesTest, public ::testing::WithParamInterface<Indirect> {};

TEST_P(DirectFramesIndirectTest, OtherFramesGoThroughTheTargetAndArePresented) {
    const Indirect& c = GetParam();
    menu();
    if (c.camera) world();
    list.quality_level = c.quality;
    FakeWindow window(kW, kH);
    renderer.set_present_framebuffer(window.fbo);
    renderer.set_direct_frames(kW, kH);
    renderer.render(list, c.render_w, c.render_h, nullptr);
    EXPECT_FALSE(renderer.last_frame_direct()) << c.why;
    EXPECT_TRUE(renderer.has_target());
    Image target;
    ASSERT_TRUE(renderer.read_pixels(target));
    // The picture read back has the render size, 80 wide in the half-size case, before present()
    // scales it up to the window.
    EXPECT_EQ(target.width, c.render_w);
    renderer.present(kW, kH);
    // The window shows the target: a point inside the red rectangle only, scaled to the window.
    const Image shown = window.pixels();
    // The point (30, 25) is in render pixels from the top left, left of where blue starts at x =
    // 50. At half size, 80 x 45, it lands on window pixel (60, 50), which is row 39 counted from
    // the bottom.
    const int x = 30 * kW / c.render_w, y = 25 * kH / c.render_h;
    EXPECT_TRUE(near(pixel(shown, x, kH - 1 - y), {255, 0, 0, 255}, 6)) << c.why;
}

// Tests are named by index because the descriptions contain spaces, which a test name may not.
INSTANTIATE_TEST_SUITE_P(Cases, DirectFramesIndirectTest,
                         ::testing::Values(Indirect{"a camera", true, kW, kH, 2},
                                           Indirect{"a lower render resolution", false, kW / 2, kH / 2, 2},
                                           Indirect{"multisampling", false, kW, kH, 5}),
                         [](const auto& param) { return std::to_string(param.index); });

TEST_F(DirectFramesTest, TheTargetGoesOnceUnusedAndComesBackForTheNextMatch) {
    FakeWindow window(kW, kH);
    renderer.set_present_framebuffer(window.fbo);
    renderer.set_direct_frames(kW, kH);
    world();
    // Direct frames are on, yet the camera sends this frame through the target, so there is one to
    // let go later.
    const Image match = draw();
    ASSERT_TRUE(renderer.has_target());
    list.cameras.clear();
    list.meshes.clear();
    menu();
    int frames = 0;
    // The limit turns a target that is never released into a failure instead of an endless loop.
    while (renderer.has_target() && frames < 1000) {
        renderer.render(list, kW, kH, nullptr);
        ++frames;
    }
    EXPECT_FALSE(renderer.has_target()) << "still there after " << frames << " menu frames";
    EXPECT_GE(frames, 300) << "kept while a match may come back at once";
    // The reference was drawn without the menu, so the menu must go before comparing.
    list.gui.clear();
    world();
    EXPECT_EQ(differing(draw(), match), 0) << "depth and colour made again";
}

TEST_F(DirectFramesTest, AWorldFirstDrawnAfterMenuFramesIsDrawnRight) {
    world();
    const Image first = draw();  // the world's shaders built with the first camera
    Renderer later;
    std::string error;
    ASSERT_TRUE(later.init(error)) << error;
    // Copied before the cameras are cleared. The copy holds plain pointers to the mesh and
    // material, which the fixture's own vectors keep alive.
    const DrawList world_list = list;
    list.cameras.clear();
    for (int i = 0; i < 3; ++i) later.render(list, kW, kH, nullptr);  // built on the second
    later.render(world_list, kW, kH, nullptr);
    Image img;
    ASSERT_TRUE(later.read_pixels(img));
    EXPECT_EQ(differing(img, first), 0);
    EXPECT_EQ(later.take_gl_error(), 0u);
}

}  // namespace
}  // namespace sk::gl::testing
