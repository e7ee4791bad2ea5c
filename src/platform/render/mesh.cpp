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
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : vertices) {
        float len = glm::length(v.normal);
        v.normal = len > 0.0f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

}  // namespace sk
