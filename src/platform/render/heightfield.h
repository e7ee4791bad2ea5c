// A square terrain height field: the data behind a map's ground, its collider and its chunks.
// A collider reads the samples where they are: once one uses a field, edit a copy of it, not the
// field itself.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace sk {

struct Heightfield {
    std::string name;
    int resolution = 0;      // samples per side (for example 257)
    float size = 1000.0f;    // world extent along x and z, from the object's origin
    float height = 300.0f;   // world height of a sample of 1.0
    std::vector<float> samples;  // resolution * resolution values in 0..1, row z, column x
    std::uint64_t version = 1;

    float sample(int x, int z) const;
    // World-space height (relative to the object's origin) at local x, z, bilinear.
    float height_at(float x, float z) const;
    glm::vec3 normal_at(float x, float z) const;
    float spacing() const { return resolution > 1 ? size / float(resolution - 1) : size; }
};

using HeightfieldPtr = std::shared_ptr<Heightfield>;

}  // namespace sk
