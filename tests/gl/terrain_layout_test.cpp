// The ground's chunks keep vertices of their own in a compact layout and share index lists by
// shape: drawn, they must give the very picture of the same field drawn as one plain mesh.
#include <cmath>

#include "gl_fixture.h"

namespace sk::gl::testing {
namespace {

constexpr float kAspect = 320.0f / 180.0f;
const glm::vec4 kBackground{0.1f, 0.2f, 0.3f, 1.0f};

// The field as the plain mesh a naive renderer would make: one vertex a sample, float normals
// as the ground computes them, the field's texture coordinates, white vertex colour.
MeshPtr field_mesh(const Heightfield& f) {
    auto m = std::make_shared<Mesh>();
    const int n = f.resolution;
    const float sp = f.spacing();
    auto h = [&](int x, int z) {
        x = std::clamp(x, 0, n - 1);
        z = std::clamp(z, 0, n - 1);
        return f.samples[std::size_t(z) * n + x] * f.height;
    };
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const glm::vec3 nrm = glm::normalize(glm::vec3(h(x - 1, z) - h(x + 1, z), 2.0f * sp, h(x, z - 1) - h(x, z + 1)));
            m->vertices.push_back({{float(x) * sp, h(x, z), float(z) * sp}, nrm,
                                   {float(x) / float(n - 1), float(z) / float(n - 1)}, glm::vec4(1.0f)});
        }
    auto at = [n](int x, int z) { return std::uint32_t(z * n + x); };
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x)
            for (std::uint32_t i : {at(x, z), at(x, z + 1), at(x + 1, z), at(x + 1, z), at(x, z + 1), at(x + 1, z + 1)})
                m->indices.push_back(i);
    m->recompute_bounds();
    return m;
}

struct LayoutCase {
    const char* name;
    int resolution;  // 65: 2 x 2 whole chunks; 50: a whole chunk and a 17-quad one on each side
    ShaderKind shader;
};

class TerrainLayoutTest : public GlTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TerrainLayoutTest, ChunkedGroundDrawsLikeThePlainMeshOfItsField) {
    const LayoutCase& c = GetParam();
    auto field = std::make_shared<Heightfield>();
    field->resolution = c.resolution;
    field->size = float(c.resolution - 1);  // one unit a quad
    field->height = 6.0f;
    field->samples.resize(std::size_t(c.resolution) * c.resolution);
    for (int z = 0; z < c.resolution; ++z)
        for (int x = 0; x < c.resolution; ++x)
            field->samples[std::size_t(z) * c.resolution + x] =
                0.5f + 0.5f * std::sin(float(x) * 0.41f) * std::cos(float(z) * 0.23f);
    // A picture across the field, so that texture coordinates count as much as the normals.
    Image stripes(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) stripes.set_pixel(x, y, {x / 15.0f, 1.0f - y / 15.0f, (x + y) % 2 ? 1.0f : 0.3f, 1});
    auto mat = make_material("ground", c.shader, {1, 1, 1, 1});
    mat->set_texture("_MainTex", make_texture("stripes", stripes));
    list.environment.light_direction = glm::normalize(glm::vec3(0.6f, -1.0f, 0.3f));
    list.environment.light_color = {1, 1, 1, 1};
    list.environment.ambient = {0.15f, 0.15f, 0.15f, 1};
    // High over the middle looking straight down: every chunk within full-detail reach.
    const float mid = field->size * 0.5f;
    DrawCamera cam = camera_at({mid, 40, mid}, kAspect, kBackground);
    cam.view = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(mid, 40, mid)) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    list.cameras.push_back(cam);
    list.quality_level = 3;  // full detail twice as far

    list.terrains.push_back(DrawTerrain{field.get(), mat.get(), glm::mat4(1.0f), 0});
    const Image ground = draw(320, 180);
    const int full = (c.resolution - 1) * (c.resolution - 1) * 2;
    ASSERT_GE(renderer.stats().terrain_triangles, full) << "every chunk at full detail (skirts on top)";

    // The plain mesh, through the mesh path and the same program.
    list.terrains.clear();
    add_mesh(field_mesh(*field), mat, glm::mat4(1.0f));
    const Image plain = draw(320, 180);
    int differ = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) differ += !near(pixel(ground, x, y), pixel(plain, x, y), 2);
    EXPECT_EQ(differ, 0) << "pixels that differ from the plain mesh's picture";
}

INSTANTIATE_TEST_SUITE_P(Fields, TerrainLayoutTest,
                         ::testing::Values(LayoutCase{"whole_chunks_lit", 65, ShaderKind::Lit},
                                           LayoutCase{"part_chunks_lit", 50, ShaderKind::Lit},
                                           LayoutCase{"part_chunks_unlit", 50, ShaderKind::Unlit}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace sk::gl::testing
