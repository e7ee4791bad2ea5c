/*
 * Computes bounds and normals, and lets a mesh drop and regenerate its buffers. Non-resident
 * always implies a source, which geometry() relies on. The recompute methods work on the vertices
 * in memory, so call geometry() first on a released mesh.
 */
#include "platform/render/mesh.h"

#include <glm/geometric.hpp>

namespace sk {

void Mesh::recompute_bounds() {
    if (vertices.empty()) {
        bounds_min = bounds_max = glm::vec3(0.0f);
        return;
    }
    bounds_min = bounds_max = vertices[0].position;
    for (const Vertex& v : vertices) {
        bounds_min = glm::min(bounds_min, v.position);
        bounds_max = glm::max(bounds_max, v.position);
    }
}

void Mesh::recompute_normals() {
    for (Vertex& v : vertices) v.normal = glm::vec3(0.0f);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex& a = vertices[indices[i]];
        Vertex& b = vertices[indices[i + 1]];
        Vertex& c = vertices[indices[i + 2]];
        // Left-handed with clockwise front faces: the outward normal is (b - a) x (c - a).
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        // Left unnormalised: the cross product's length is twice the triangle's area, so larger
        // triangles weigh more in the sum.
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices) {
        float len = glm::length(v.normal);
        // Vertices in no triangle, or whose sum cancels out, point up instead of dividing by zero.
        v.normal = len > 0.0f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// geometry() runs while vertices is initialised, and indices is declared after it, so both are
// copied from loaded buffers.
Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices(other.geometry().vertices), indices(other.indices), bounds_min(other.bounds_min),
      bounds_max(other.bounds_max), version(other.version) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    other.geometry();
    name = other.name;
    vertices = other.vertices;
    indices = other.indices;
    bounds_min = other.bounds_min;
    bounds_max = other.bounds_max;
    version = other.version;
    source_.reset();
    resident_ = true;
    return *this;
}

const Mesh& Mesh::geometry() const {
    if (!resident_) {
        vertices.clear();
        indices.clear();
        if (*source_) (*source_)(vertices, indices);
        resident_ = true;
    }
    return *this;
}

void Mesh::set_source(Source source) {
    // Loads through any earlier source before it is replaced, since the new one must describe the
    // geometry in memory.
    geometry();
    source_ = std::make_shared<const Source>(std::move(source));
}

bool Mesh::release_geometry() const {
    if (!source_) return false;
    if (resident_) {
        // Counts are saved before the buffers go, because vertex_count() and index_count() read
        // them while non-resident.
        vertex_count_ = vertices.size();
        index_count_ = indices.size();
        vertices = std::vector<Vertex>();  // the buffers themselves go, not only the sizes
        indices = std::vector<std::uint32_t>();
        resident_ = false;
    }
    return true;
}

}  // namespace sk
