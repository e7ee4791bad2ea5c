// The ground's chunks keep vertices of their own in a compact layout and share index lists by
// shape: drawn, they must give the very picture of the same field drawn as one plain mesh.
#include <cmath>

#include "gl_fixture.h"
#include "platform/gl/shaders.h"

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

enum class Relief { Waves, Slope, Flat };

struct LayoutCase {
    const char* name;
    int resolution;  // 65: 2 x 2 whole chunks; 50: a whole chunk and a 17-quad one on each side
    ShaderKind shader;
    Relief relief = Relief::Waves;
    float height = 6.0f;  // the field's height of a sample of 1
    float eye = 40.0f;    // the camera's height over the field's origin, in the field's own frame
    bool placed = false;  // drawn turned, stretched and moved rather than where it stands
};

float sample_of(Relief r, int x, int z, int n) {
    switch (r) {
        case Relief::Waves: return 0.5f + 0.5f * std::sin(float(x) * 0.41f) * std::cos(float(z) * 0.23f);
        // From a quarter up to the top across the field, rippled: a steep ground high over its origin.
        case Relief::Slope: return 0.25f + 0.7f * float(x + z) / float(2 * (n - 1)) + 0.05f * std::sin(float(z) * 0.7f);
        case Relief::Flat: return 0.5f;
    }
    return 0.0f;
}

class TerrainLayoutTest : public GlTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TerrainLayoutTest, ChunkedGroundDrawsLikeThePlainMeshOfItsField) {
    const LayoutCase& c = GetParam();
    auto field = std::make_shared<Heightfield>();
    field->resolution = c.resolution;
    field->size = float(c.resolution - 1);  // one unit a quad
    field->height = c.height;
    field->samples.resize(std::size_t(c.resolution) * c.resolution);
    for (int z = 0; z < c.resolution; ++z)
        for (int x = 0; x < c.resolution; ++x)
            field->samples[std::size_t(z) * c.resolution + x] = sample_of(c.relief, x, z, c.resolution);
    // A picture across the field, so that texture coordinates count as much as the normals.
    Image stripes(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) stripes.set_pixel(x, y, {x / 15.0f, 1.0f - y / 15.0f, (x + y) % 2 ? 1.0f : 0.3f, 1});
    auto mat = make_material("ground", c.shader, {1, 1, 1, 1});
    mat->set_texture("_MainTex", make_texture("stripes", stripes));
    list.environment.light_direction = glm::normalize(glm::vec3(0.6f, -1.0f, 0.3f));
    list.environment.light_color = {1, 1, 1, 1};
    list.environment.ambient = {0.15f, 0.15f, 0.15f, 1};
    // Turned, squashed in height and stretched across, then moved: the normals must still light
    // it as the mesh's are lit.
    const glm::mat4 model = c.placed ? glm::translate(glm::mat4(1.0f), glm::vec3(7, -25, -4)) *
                                           glm::rotate(glm::mat4(1.0f), glm::radians(25.0f), glm::vec3(0, 1, 0)) *
                                           glm::scale(glm::mat4(1.0f), glm::vec3(1.2f, 0.8f, 1.1f))
                                     : glm::mat4(1.0f);
    // High over the middle looking straight down: every chunk within full-detail reach.
    const float mid = field->size * 0.5f;
    // A placed field is seen from off its chunks' shared corner: straight above it, the skirts
    // hanging there are seen exactly edge on, and which of their slivers hits a pixel is chance.
    const glm::vec3 off = c.placed ? glm::vec3(3.3f, 0.0f, -2.3f) : glm::vec3(0.0f);
    const glm::vec3 eye(model * glm::vec4(glm::vec3(mid, c.eye, mid) + off, 1.0f));
    DrawCamera cam = camera_at(eye, kAspect, kBackground);
    cam.view = glm::inverse(glm::translate(glm::mat4(1.0f), eye) *
                            glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    list.cameras.push_back(cam);
    list.quality_level = 3;  // full detail twice as far

    list.terrains.push_back(DrawTerrain{field.get(), mat.get(), model, 0});
    const Image ground = draw(320, 180);
    const int full = (c.resolution - 1) * (c.resolution - 1) * 2;
    ASSERT_GE(renderer.stats().terrain_triangles, full) << "every chunk at full detail (skirts on top)";

    // The plain mesh, through the mesh path and the same program.
    list.terrains.clear();
    add_mesh(field_mesh(*field), mat, model);
    const Image plain = draw(320, 180);
    int differ = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) differ += !near(pixel(ground, x, y), pixel(plain, x, y), 2);
    EXPECT_EQ(differ, 0) << "pixels that differ from the plain mesh's picture";
}

INSTANTIATE_TEST_SUITE_P(Fields, TerrainLayoutTest,
                         ::testing::Values(LayoutCase{"whole_chunks_lit", 65, ShaderKind::Lit},
                                           LayoutCase{"part_chunks_lit", 50, ShaderKind::Lit},
                                           LayoutCase{"part_chunks_unlit", 50, ShaderKind::Unlit},
                                           LayoutCase{"steep_and_high_placed", 65, ShaderKind::Lit, Relief::Slope, 60.0f, 94.0f, true},
                                           LayoutCase{"flat_placed", 50, ShaderKind::Lit, Relief::Flat, 6.0f, 40.0f, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// What the ground costs the GL (on a CPU driver, the process): 12 bytes a vertex, every chunk's
// grid and the lowered copies of its edges, the texture coordinates read from the position's
// first two shorts rather than stored again.
using TerrainBufferTest = GlTest;

TEST_F(TerrainBufferTest, ChunkVerticesTakeTwelveBytesEach) {
    constexpr int n = 65;  // 2 x 2 chunks of 32 x 32 quads
    auto field = std::make_shared<Heightfield>();
    field->resolution = n;
    field->size = 64.0f;
    field->samples.assign(std::size_t(n) * n, 0.3f);
    auto mat = make_material("ground", ShaderKind::Lit, {1, 1, 1, 1});
    list.cameras.push_back(camera_at({32, 10, -20}, kAspect, kBackground));
    list.terrains.push_back(DrawTerrain{field.get(), mat.get(), glm::mat4(1.0f), 0});
    draw(64, 36);
    ASSERT_EQ(renderer.stats().terrain_chunks_drawn + renderer.stats().terrain_chunks_culled, 4);

    int chunks = 0;
    GLint vbo = 0;
    for (GLuint id = 1; id < 4096; ++id) {
        if (!glIsVertexArray(id)) continue;
        glBindVertexArray(id);
        GLint type = 0;
        glGetVertexAttribiv(kAttribPosition, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        if (type != GL_UNSIGNED_SHORT) continue;  // a mesh's
        ++chunks;
        auto attrib = [](GLuint a, GLenum what) {
            GLint v = 0;
            glGetVertexAttribiv(a, what, &v);
            return v;
        };
        auto pointer = [](GLuint a) {
            void* p = nullptr;
            glGetVertexAttribPointerv(a, GL_VERTEX_ATTRIB_ARRAY_POINTER, &p);
            return p;
        };
        EXPECT_EQ(attrib(kAttribPosition, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 12);
        EXPECT_EQ(attrib(kAttribPosition, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_TRUE);
        EXPECT_EQ(attrib(kAttribNormal, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_INT_2_10_10_10_REV);
        EXPECT_EQ(attrib(kAttribUv, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_UNSIGNED_SHORT);
        EXPECT_EQ(pointer(kAttribUv), pointer(kAttribPosition)) << "the texture coordinates are the grid position";
        vbo = attrib(kAttribPosition, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING);
    }
    glBindVertexArray(0);
    EXPECT_EQ(chunks, 4);
    ASSERT_NE(vbo, 0);
    GLint bytes = 0;
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vbo));
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    constexpr int per_chunk = 33 * 33 + 4 * 33;  // the grid, then each edge lowered
    EXPECT_EQ(bytes, 4 * per_chunk * 12);
}

}  // namespace
}  // namespace sk::gl::testing
