// Shared by the GL tests: one headless context for the whole run, a fresh renderer per test,
// and small builders for meshes, materials and cameras in the game's left-handed frame.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/gl/headless_context.h"
#include "platform/gl/renderer.h"
#include "platform/render/draw_list.h"
#include "platform/text/text_system.h"

namespace sk::gl::testing {

// Made on first use and never torn down: unloading the GL driver at exit leaves its own
// allocations behind for the leak checker to blame on us.
inline HeadlessContext* shared_context(std::string* why = nullptr) {
    static std::string error;
    static HeadlessContext* ctx = [] {
        auto* c = new HeadlessContext;
        if (!c->create(error)) {
            delete c;
            c = nullptr;
        }
        return c;
    }();
    if (why) *why = error;
    return ctx;
}

// A square of side `size` centred on `centre`, facing -Z (towards a camera looking along +Z):
// clockwise as that camera sees it. `flip` turns it to face away.
inline MeshPtr quad_mesh(float size = 1.0f, bool flip = false) {
    auto m = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    const glm::vec3 n(0, 0, flip ? 1.0f : -1.0f);
    m->vertices = {{{-h, -h, 0}, n, {0, 0}, glm::vec4(1)}, {{-h, h, 0}, n, {0, 1}, glm::vec4(1)},
                   {{h, h, 0}, n, {1, 1}, glm::vec4(1)}, {{h, -h, 0}, n, {1, 0}, glm::vec4(1)}};
    m->indices = flip ? std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2} : std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3};
    m->recompute_bounds();
    return m;
}

// A unit cube with outward faces clockwise from outside and flat normals.
inline MeshPtr cube_mesh(float size = 1.0f) {
    auto m = std::make_shared<Mesh>();
    const float h = size * 0.5f;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Seen from outside (looking along -n): right x up = forward in a left-handed frame.
        const glm::vec3 up = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 right = glm::cross(up, -n);
        const glm::vec3 c = n * h;
        const auto base = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.push_back({c - right * h - up * h, n, {0, 0}, glm::vec4(1)});
        m->vertices.push_back({c - right * h + up * h, n, {0, 1}, glm::vec4(1)});
        m->vertices.push_back({c + right * h + up * h, n, {1, 1}, glm::vec4(1)});
        m->vertices.push_back({c + right * h - up * h, n, {1, 0}, glm::vec4(1)});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(base + i);
    }
    m->recompute_bounds();
    return m;
}

// A perspective camera at `pos` looking along +Z, as the engine builds one.
inline DrawCamera camera_at(glm::vec3 pos, float aspect, glm::vec4 background = {0, 0, 0, 1}) {
    DrawCamera c;
    c.position = pos;
    c.view = glm::inverse(glm::translate(glm::mat4(1.0f), pos));
    c.projection = glm::perspectiveLH_NO(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
    c.background = background;
    c.draw_sky = false;
    return c;
}

inline glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

// Pixel (x, y) with y from the bottom, as 0..255 channels.
inline glm::ivec4 pixel(const Image& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

inline bool near(glm::ivec4 a, glm::ivec4 b, int tol = 2) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline glm::ivec4 rgb255(glm::vec4 c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255)), 255};
}

// A GUI picture of one colour covering `r`; `keep` holds its texture for as long as it is drawn.
inline GuiElement solid_element(glm::vec4 colour, Rect r, std::vector<TexturePtr>& keep) {
    Image img(1, 1);
    img.set_pixel(0, 0, colour);
    keep.push_back(make_texture("solid", img));
    GuiElement e;
    e.kind = GuiKind::Texture;
    e.texture = keep.back();
    e.rect = r;
    return e;
}

constexpr int kW = 160, kH = 90;  // the default target: small, so tests stay fast

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!shared_context(&why)) GTEST_SKIP() << "no headless OpenGL ES 3 context: " << why;
        std::string error;
        ASSERT_TRUE(renderer.init(error)) << error;
        list.environment.fog = false;
    }
    void TearDown() override {
        if (!shared_context()) return;
        std::string where;
        EXPECT_EQ(renderer.take_gl_error(&where), 0u) << "GL error at " << where;
    }
    Image draw(int w = kW, int h = kH, text::TextSystem* text = nullptr) {
        renderer.render(list, w, h, text);
        Image img;
        EXPECT_TRUE(renderer.read_pixels(img));
        return img;
    }
    void add_mesh(const MeshPtr& mesh, const MaterialPtr& mat, glm::mat4 model, std::uint32_t layer = 0) {
        meshes.push_back(mesh);
        materials.push_back(mat);
        list.meshes.push_back(DrawMesh{mesh.get(), mat.get(), model, layer});
    }

    Renderer renderer;
    DrawList list;
    std::vector<MeshPtr> meshes;
    std::vector<MaterialPtr> materials;
};

}  // namespace sk::gl::testing
