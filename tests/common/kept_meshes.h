// Meshes a scene leaves behind: what its objects drew and something still holds once another
// scene has replaced it (a screen's cached building, a model cache). Each must be able to let
// its CPU triangles go once the GPU holds them, or it stays in memory through every later scene.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mesh_compare.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"

namespace sk::testing {

inline std::vector<std::weak_ptr<Mesh>> meshes_shown(Engine& engine) {
    std::vector<std::weak_ptr<Mesh>> out;
    engine.for_each_object([&out](Object& o) {
        if (auto* r = o.get<MeshRenderer>(); r && r->mesh) out.push_back(r->mesh);
    });
    return out;
}

// The meshes of `shown` still alive that hold their triangles in memory.
inline std::vector<std::string> resident_kept_meshes(const std::vector<std::weak_ptr<Mesh>>& shown) {
    std::vector<std::string> out;
    for (const auto& weak : shown)
        if (const MeshPtr m = weak.lock(); m && m->resident()) out.push_back(m->name);
    return out;
}

// Checks every mesh of `shown` that outlived its scene: it has a source, lets its geometry go,
// and gets the same triangles back. Returns how many outlived it.
inline int check_kept_meshes_reload(const std::vector<std::weak_ptr<Mesh>>& shown) {
    int kept = 0;
    for (const auto& weak : shown) {
        const MeshPtr m = weak.lock();
        if (!m) continue;
        ++kept;
        SCOPED_TRACE(m->name);
        m->geometry();
        const std::vector<Vertex> vertices = m->vertices;
        const std::vector<std::uint32_t> indices = m->indices;
        EXPECT_TRUE(m->release_geometry()) << "kept past its scene with no way to make it again";
        if (m->resident()) continue;
        EXPECT_EQ(m->vertex_count(), vertices.size());
        m->geometry();
        EXPECT_EQ(m->indices, indices);
        EXPECT_TRUE(same_vertices(m->vertices, vertices)) << "vertex for vertex";
    }
    return kept;
}

}  // namespace sk::testing
