// A renderer lets a mesh's CPU copy go once the GPU holds it: later frames draw it without
// making it again, a fresh renderer (as after a lost context) makes it again and draws the same
// picture, and a bumped version still uploads.
#include <memory>

#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

constexpr float kAspect = float(kW) / float(kH);
const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};

class LazyMeshUpload : public GlTest {
protected:
    // A cube whose geometry a counted source can make again.
    MeshPtr counted_cube() {
        MeshPtr m = cube_mesh(1.2f);
        m->set_source([calls = calls](std::vector<Vertex>& v, std::vector<std::uint32_t>& i) {
            ++*calls;
            MeshPtr again = cube_mesh(1.2f);
            v = again->vertices;
            i = again->indices;
        });
        return m;
    }
    void show(const MeshPtr& m) {
        list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
        list.environment.light_direction = glm::normalize(glm::vec3(0.4f, -0.3f, 1));
        list.environment.light_color = {1, 1, 1, 1};
        list.environment.ambient = {0.2f, 0.2f, 0.2f, 1};
        add_mesh(m, make_material("shown", ShaderKind::Lit, {0.9f, 0.5f, 0.1f, 1}),
                 glm::rotate(glm::mat4(1.0f), 0.6f, glm::vec3(0.3f, 1, 0.2f)));
    }
    std::shared_ptr<int> calls = std::make_shared<int>(0);
};

int differing(const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += !near(pixel(a, x, y), pixel(b, x, y), 1);
    return n;
}

TEST_F(LazyMeshUpload, DrawnFromTheGpuCopyAfterItsCpuCopyWent) {
    MeshPtr plain = cube_mesh(1.2f);
    show(plain);
    const Image expected = draw();
    list.meshes.clear();

    MeshPtr lazy = counted_cube();
    show(lazy);
    EXPECT_EQ(differing(draw(), expected), 0);
    EXPECT_FALSE(lazy->resident()) << "the GPU holds it: the CPU copy went";
    EXPECT_TRUE(plain->resident()) << "a mesh without a source keeps its own";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(differing(draw(), expected), 0);
    EXPECT_EQ(*calls, 0) << "later frames need no CPU copy";
    EXPECT_EQ(renderer.stats().cached_meshes, 2) << "the plain cube and the lazy one, each uploaded once";

    // A fresh renderer, as after a lost context: the geometry is made again, the picture holds.
    {
        Renderer fresh;
        std::string error;
        ASSERT_TRUE(fresh.init(error)) << error;
        fresh.render(list, kW, kH, nullptr);
        Image img;
        ASSERT_TRUE(fresh.read_pixels(img));
        EXPECT_EQ(differing(img, expected), 0);
        EXPECT_EQ(*calls, 1);
        EXPECT_FALSE(lazy->resident());
    }

    // An edit: the geometry back, changed, the version bumped: uploaded again and shown.
    lazy->geometry();
    for (Vertex& v : lazy->vertices) v.position *= 0.5f;
    ++lazy->version;
    EXPECT_GT(differing(draw(), expected), 100) << "the smaller cube shows";
}

}  // namespace
}  // namespace sk::gl::testing

namespace sk::gl::testing {
namespace {

// At a change of scene the last scene's GPU copies go at once, not seconds later: what the new
// scene's first frame does not draw is dropped, what it draws stays.
TEST_F(LazyMeshUpload, ANewSceneDropsTheLastScenesGpuCopiesAtItsFirstFrame) {
    MeshPtr hall = cube_mesh(1.0f), shared = quad_mesh(0.5f);
    list.cameras.push_back(camera_at({0, 0, -3}, kAspect, kBackground));
    auto mat = make_material("m", ShaderKind::Unlit, {1, 1, 1, 1});
    list.scene = 1;
    add_mesh(hall, mat, at({-0.5f, 0, 0}));
    add_mesh(shared, mat, at({0.5f, 0, 0}));
    draw();
    draw();
    EXPECT_EQ(renderer.stats().cached_meshes, 2);

    list.meshes = {DrawMesh{shared.get(), mat.get(), at({0.5f, 0, 0}), 0}};
    draw();  // the same scene, a frame without the hall: it stays for now
    EXPECT_EQ(renderer.stats().cached_meshes, 2);
    list.scene = 2;
    MeshPtr arena = cube_mesh(0.7f);
    add_mesh(arena, mat, at({0, 0.5f, 0}));
    draw();
    EXPECT_EQ(renderer.stats().cached_meshes, 2) << "the hall went; the shared quad and the arena stay";
    const Image img = draw();
    EXPECT_FALSE(near(pixel(img, kW / 2 + kW / 12, kH / 2), rgb255(kBackground))) << "the shared quad still shows";
}

}  // namespace
}  // namespace sk::gl::testing
