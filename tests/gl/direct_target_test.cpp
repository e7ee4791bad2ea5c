// Frames that go straight into the present framebuffer (a window of the render size with a
// depth buffer of its own) look as frames drawn off-screen and copied there do.
#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

// A framebuffer standing in for the window: colour and depth of its own.
class PresentTarget {
public:
    PresentTarget(int w, int h) {
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, rb_);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    ~PresentTarget() {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(2, rb_);
    }
    GLuint id() const { return fbo_; }
    // What the "window" shows.
    Image pixels(int w, int h) const {
        Image img(w, h);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return img;
    }

private:
    GLuint fbo_ = 0, rb_[2] = {0, 0};
};

int differing(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += !near(pixel(a, x, y), pixel(b, x, y), 1);
    return n;
}

class DirectTargetTest : public GlTest {
protected:
    void scene() {
        // Two cubes, the nearer in front of the farther (depth must work), lit, over a sky
        // colour, with a label-free GUI frame on top.
        list.cameras.push_back(camera_at({0, 0, -4}, float(kW) / float(kH), {0.2f, 0.4f, 0.8f, 1}));
        list.environment.light_direction = glm::normalize(glm::vec3(0.3f, -0.5f, 1));
        list.environment.light_color = {1, 1, 1, 1};
        list.environment.ambient = {0.2f, 0.2f, 0.2f, 1};
        add_mesh(cube_mesh(1.5f), make_material("far", ShaderKind::Lit, {1, 0, 0, 1}), at({0.4f, 0.2f, 2}));
        add_mesh(cube_mesh(1.0f), make_material("near", ShaderKind::Lit, {0, 1, 0, 1}), at({0, 0, 0}));
        auto glass = make_material("glass", ShaderKind::Transparent, {1, 1, 1, 0.5f});
        add_mesh(quad_mesh(1.0f), glass, at({-0.8f, -0.4f, -1}));
        GuiElement frame;
        frame.kind = GuiKind::Box;
        frame.rect = {10, 10, 40, 20};
        list.gui.push_back(frame);
    }
};

TEST_F(DirectTargetTest, ADirectFrameIsTheFrameDrawnOffScreenAndCopied) {
    scene();
    PresentTarget window(kW, kH);
    renderer.set_present_framebuffer(window.id());

    renderer.render(list, kW, kH, nullptr);
    EXPECT_FALSE(renderer.last_frame_direct()) << "off by default";
    renderer.present(kW, kH);
    const Image copied = window.pixels(kW, kH);

    // Wipe the window, then draw straight into it.
    glBindFramebuffer(GL_FRAMEBUFFER, window.id());
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer.set_direct_frames(kW, kH, true);
    renderer.render(list, kW, kH, nullptr);
    EXPECT_TRUE(renderer.last_frame_direct());
    renderer.present(kW, kH);  // nothing left to copy: must not draw over the frame
    const Image direct = window.pixels(kW, kH);
    EXPECT_EQ(differing(direct, copied), 0);
    EXPECT_TRUE(near(pixel(direct, kW / 2, kH / 2), {0, 255, 0, 255}, 60)) << "the near cube in front";

    Image read;
    ASSERT_TRUE(renderer.read_pixels(read)) << "the direct frame reads back from where it went";
    EXPECT_EQ(read.width, kW);
    EXPECT_EQ(differing(read, copied), 0);

    // And back: the off-screen target is made again and the picture is the same.
    renderer.set_direct_frames(0, 0);
    renderer.render(list, kW, kH, nullptr);
    ASSERT_TRUE(renderer.read_pixels(read));
    EXPECT_EQ(differing(read, copied), 0);
    renderer.set_present_framebuffer(0);
}

TEST_F(DirectTargetTest, SmoothedEdgesKeepTheOffScreenTargets) {
    scene();
    list.quality_level = 5;  // four samples a pixel, resolved off-screen
    PresentTarget window(kW, kH);
    renderer.set_present_framebuffer(window.id());
    renderer.set_direct_frames(kW, kH, true);
    renderer.render(list, kW, kH, nullptr);
    GLint samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    if (samples > 1) {
        EXPECT_FALSE(renderer.last_frame_direct());
    }
    renderer.present(kW, kH);
    Image read;
    ASSERT_TRUE(renderer.read_pixels(read));
    EXPECT_EQ(differing(window.pixels(kW, kH), read), 0) << "presented as usual";
    renderer.set_present_framebuffer(0);
}

}  // namespace
}  // namespace sk::gl::testing
