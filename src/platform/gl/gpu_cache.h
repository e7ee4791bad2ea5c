// GPU copies of the game's meshes and textures, keyed by the CPU object and its version: a
// bumped version uploads again, and copies nobody drew for a while are deleted so that memory
// follows what the scenes use.
#pragma once
#include <cstdint>
#include <unordered_map>

#include <GLES3/gl3.h>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/image.h"
#include "platform/render/mesh.h"

namespace sk::gl {

// The one vertex layout of every world and GUI draw.
struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};
static_assert(sizeof(GpuVertex) == 48, "vertex layout is tightly packed");

// Points the attribute slots of the bound VAO at the bound GL_ARRAY_BUFFER of GpuVertex.
void setup_vertex_layout();

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei index_count = 0;
    std::uint64_t version = 0;
    const void* data = nullptr;  // the vertex storage it was made from (a new mesh at an old address differs)
    std::size_t vertex_count = 0;
    bool reloadable = false;  // the mesh let its geometry go after this upload
    std::uint64_t last_used = 0;
};

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    const void* data = nullptr;
    std::uint64_t serial = 0;  // Texture::serial() of what was uploaded
    int width = 0, height = 0;
    TextureWrap wrap = TextureWrap::Repeat;
    TextureFilter filter = TextureFilter::Linear;
    bool mipmaps = false;
    std::uint64_t last_used = 0;
};

class GpuCache {
public:
    void init();
    void release();

    // The texture object of `t`, uploaded (again) when it is new or its version changed.
    GLuint texture(const Texture& t, std::uint64_t frame);
    GpuMesh& mesh(const Mesh& m, std::uint64_t frame);
    // Uploads an image into `slot` (made if needed) when `version` differs from the slot's.
    void upload(GpuTexture& slot, const Image& img, std::uint64_t version, TextureWrap wrap,
                TextureFilter filter, bool mipmaps);
    // Uploads one byte a pixel of coverage (row 0 the bottom row) into `slot`, shown as white
    // with the coverage as alpha, linear and clamped. A slot of the same size that holds
    // `since_version` gets only rows [first_row, last_row); otherwise the whole picture goes.
    void upload_coverage(GpuTexture& slot, int width, int height, const std::uint8_t* coverage,
                         std::uint64_t version, int first_row, int last_row);
    GLuint white() const { return white_; }
    // Blending between mip levels costs a second lookup per sample; only the higher quality
    // levels pay for it. Changes every cached texture at once.
    void set_trilinear(bool on);

    // Deletes copies unused for more than `idle` frames.
    void sweep(std::uint64_t frame, std::uint64_t idle);
    std::size_t texture_count() const { return textures_.size(); }
    std::size_t mesh_count() const { return meshes_.size(); }
    std::uint64_t uploads() const { return uploads_; }

private:
    GLint min_filter(TextureFilter filter, bool mips) const;

    bool trilinear_ = false;
    std::unordered_map<const Texture*, GpuTexture> textures_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    GLuint white_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace sk::gl
