// CPU-side triangle meshes: what content builds and what a renderer uploads.
#pragma once
#include <cstdint>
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

struct Mesh {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, clockwise seen from outside (left-handed, front faces are clockwise)
    glm::vec3 bounds_min{0.0f};
    glm::vec3 bounds_max{0.0f};
    std::uint64_t version = 1;  // bump after editing so renderers re-upload

    void recompute_bounds();
    // Smooth normals from the triangles (area weighted); flat looks come from unshared vertices.
    void recompute_normals();
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace sk
