// CPU-side triangle meshes: what content builds and what a renderer uploads.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sk {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};  // multiplied with the material colour: lets one mesh carry a livery
};

// A mesh given a source (set_source) can let its vertices and indices go once nothing needs
// the CPU copy (a renderer that holds them on the GPU), and makes them again from the source
// when geometry() next asks (a fresh renderer, a copy the GPU cache swept, a collider). Only
// for meshes nobody edits any more: the source makes what the mesh was when it was given.
// Counts and bounds stay known. Not for several threads at once.
struct Mesh {
    using Source = std::function<void(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices)>;

    std::string name;
    // The geometry while it is resident; read it through geometry() where a mesh may have been
    // released.
    mutable std::vector<Vertex> vertices;
    mutable std::vector<std::uint32_t> indices;  // triangles, clockwise seen from outside (left-handed, front faces are clockwise)
    glm::vec3 bounds_min{0.0f};
    glm::vec3 bounds_max{0.0f};
    std::uint64_t version = 1;  // bump after editing so renderers re-upload

    Mesh() = default;
    // A copy is the caller's own to edit: it has the geometry and no source.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;

    void recompute_bounds();
    // Smooth normals from the triangles (area weighted); flat looks come from unshared vertices.
    void recompute_normals();

    // This mesh, its vertices and indices made again from the source first if they were let go.
    const Mesh& geometry() const;
    std::size_t vertex_count() const { return resident_ ? vertices.size() : vertex_count_; }
    std::size_t index_count() const { return resident_ ? indices.size() : index_count_; }
    // The geometry in memory now is what `source` makes: from here on it may be let go.
    void set_source(Source source);
    bool resident() const { return resident_; }
    bool reloadable() const { return static_cast<bool>(source_); }
    // Lets the vertices and indices go if the source can make them again (true then).
    bool release_geometry() const;

private:
    std::shared_ptr<const Source> source_;
    mutable bool resident_ = true;
    mutable std::size_t vertex_count_ = 0, index_count_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace sk
