// Vertex-for-vertex comparison of mesh geometry, for meshes that let their triangles go and
// make them again.
#pragma once
#include <vector>

#include "platform/render/mesh.h"

namespace sk::testing {

inline bool same_vertices(const std::vector<Vertex>& a, const std::vector<Vertex>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].position != b[k].position || a[k].normal != b[k].normal || a[k].uv != b[k].uv || a[k].color != b[k].color)
            return false;
    return true;
}

}  // namespace sk::testing
