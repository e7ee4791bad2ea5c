#include "platform/gl/gpu_cache.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/gl/shaders.h"

namespace sk::gl {

void setup_vertex_layout() {
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(kAttribPosition);
    glVertexAttribPointer(kAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(kAttribNormal);
    glVertexAttribPointer(kAttribNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(kAttribUv);
    glVertexAttribPointer(kAttribUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(kAttribColor);
    glVertexAttribPointer(kAttribColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(GpuVertex, color)));
}

namespace {

// One mip level from the one above: each pixel the mean of a 2 x 2 block (an odd last row or
// column is dropped, as the GL sizes levels).
void half_size(const Image& src, Image& dst) {
    const int w = std::max(src.width / 2, 1), h = std::max(src.height / 2, 1);
    dst.width = w;
    dst.height = h;
    dst.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    const int x_step = src.width > 1 ? 1 : 0, y_step = src.height > 1 ? 1 : 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* r0 = src.at(0, std::min(2 * y, src.height - 1));
        const std::uint8_t* r1 = src.at(0, std::min(2 * y + y_step, src.height - 1));
        std::uint8_t* out = dst.at(0, y);
        for (int x = 0; x < w; ++x) {
            const std::size_t a = static_cast<std::size_t>(std::min(2 * x, src.width - 1)) * 4;
            const std::size_t b = static_cast<std::size_t>(std::min(2 * x + x_step, src.width - 1)) * 4;
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = static_cast<std::uint8_t>((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c] + 2) / 4);
        }
    }
}

void upload_mip_chain(const Image& base) {
    // Made here rather than by glGenerateMipmap: a software driver spends longer compiling and
    // running its blits for that than the whole first frame, and the box filter gives the same
    // levels on every driver.
    Image levels[2];
    const Image* src = &base;
    for (int level = 1; src->width > 1 || src->height > 1; ++level) {
        Image& dst = levels[level % 2];
        half_size(*src, dst);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, dst.width, dst.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, dst.rgba.data());
        src = &dst;
    }
}

}  // namespace

void GpuCache::init() {
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GpuCache::release() {
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    textures_.clear();
    meshes_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

void GpuCache::upload(GpuTexture& slot, const Image& img, std::uint64_t version, TextureWrap wrap,
                      TextureFilter filter, bool mipmaps) {
    if (slot.id && slot.version == version && slot.data == img.rgba.data() && slot.width == img.width &&
        slot.height == img.height && slot.wrap == wrap && slot.filter == filter && slot.mipmaps == mipmaps)
        return;
    if (!slot.id) glGenTextures(1, &slot.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, slot.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (img.empty() || img.rgba.size() < static_cast<std::size_t>(img.width) * img.height * 4) {
        const std::uint8_t px[4] = {255, 0, 255, 255};  // loud magenta: a texture with no picture
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        mipmaps = false;
    } else if (slot.width == img.width && slot.height == img.height && slot.version != 0) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    }
    const bool mips = mipmaps && filter == TextureFilter::Linear;
    if (mips) upload_mip_chain(img);
    const GLint wrap_gl = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap_gl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap_gl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter(filter, mips));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    slot.version = version;
    slot.data = img.rgba.data();
    slot.width = img.width;
    slot.height = img.height;
    slot.wrap = wrap;
    slot.filter = filter;
    slot.mipmaps = mipmaps;
    ++uploads_;
}

void GpuCache::upload_coverage(GpuTexture& slot, int width, int height, const std::uint8_t* coverage,
                               std::uint64_t version, int first_row, int last_row) {
    if (slot.id && slot.version == version && slot.width == width && slot.height == height) return;
    if (width <= 0 || height <= 0 || !coverage) return;
    const bool whole = !slot.id || slot.width != width || slot.height != height;
    if (!slot.id) glGenTextures(1, &slot.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, slot.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (whole) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
        // White, with the coverage as alpha: the shader multiplies by the text colour as it
        // does for any picture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else if (last_row > first_row) {
        first_row = std::clamp(first_row, 0, height);
        last_row = std::clamp(last_row, first_row, height);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first_row, width, last_row - first_row, GL_RED, GL_UNSIGNED_BYTE,
                        coverage + static_cast<std::size_t>(first_row) * width);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    slot.version = version;
    slot.data = coverage;
    slot.width = width;
    slot.height = height;
    slot.wrap = TextureWrap::Clamp;
    slot.filter = TextureFilter::Linear;
    slot.mipmaps = false;
    ++uploads_;
}

GLint GpuCache::min_filter(TextureFilter filter, bool mips) const {
    if (filter == TextureFilter::Nearest) return GL_NEAREST;
    if (!mips) return GL_LINEAR;
    return trilinear_ ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

void GpuCache::set_trilinear(bool on) {
    if (on == trilinear_) return;
    trilinear_ = on;
    glActiveTexture(GL_TEXTURE0);
    for (auto& [k, t] : textures_) {
        if (!t.mipmaps || t.filter != TextureFilter::Linear) continue;
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min_filter(t.filter, true));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

GLuint GpuCache::texture(const Texture& t, std::uint64_t frame) {
    GpuTexture& slot = textures_[&t];
    slot.last_used = frame;
    if (slot.serial != t.serial()) slot.version = 0;  // another texture at a freed one's address
    // Pixels that went back to their source after the upload: the GPU copy is current while
    // nothing about the texture changed, and asking for the pixels would only read them again.
    if (slot.id && !t.resident() && slot.version == t.version && slot.width == t.width() &&
        slot.height == t.height() && slot.wrap == t.wrap && slot.filter == t.filter && slot.mipmaps == t.mipmaps)
        return slot.id;
    upload(slot, t.image(), t.version, t.wrap, t.filter, t.mipmaps);
    slot.serial = t.serial();
    // The GPU holds the picture now; a texture that can read its pixels again (after a lost
    // context, or for whoever reads them) does not keep a second copy in memory.
    t.release_pixels();
    return slot.id;
}

GpuMesh& GpuCache::mesh(const Mesh& m, std::uint64_t frame) {
    GpuMesh& g = meshes_[&m];
    g.last_used = frame;
    // Geometry that went back to its source after the upload: the GPU copy is current while the
    // version holds, and asking for the geometry would only make it again.
    if (g.vao && !m.resident() && g.reloadable && g.version == m.version && g.vertex_count == m.vertex_count() &&
        g.index_count == static_cast<GLsizei>(m.index_count()))
        return g;
    if (g.vao && m.resident() && g.version == m.version && g.data == m.vertices.data() &&
        g.vertex_count == m.vertices.size() && g.index_count == static_cast<GLsizei>(m.indices.size()))
        return g;
    m.geometry();
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    static_assert(sizeof(Vertex) == sizeof(GpuVertex), "mesh vertices upload as they are");
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
                 GL_STATIC_DRAW);
    setup_vertex_layout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.version = m.version;
    g.data = m.vertices.data();
    g.vertex_count = m.vertices.size();
    g.index_count = static_cast<GLsizei>(m.indices.size());
    // The GPU holds the triangles now; a mesh that can make them again does not keep a second
    // copy in memory.
    g.reloadable = m.release_geometry();
    return g;
}

void GpuCache::sweep(std::uint64_t frame, std::uint64_t idle) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame - it->second.last_used > idle) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame - it->second.last_used > idle) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sk::gl
