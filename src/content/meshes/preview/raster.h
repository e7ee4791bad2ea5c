// A tiny z-buffered software rasteriser for looking at models without a GPU: flat shading from
// one light, back faces painted magenta so that a wrongly wound part shows at once.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "content/meshes/model.h"

namespace sk::content::preview {

struct Canvas {
    int width = 0, height = 0;
    std::vector<glm::vec3> colour;
    std::vector<float> depth;
    Canvas(int w, int h, glm::vec3 background);
    // Box filter down by an integer factor (supersampled edges).
    Canvas downsampled(int factor) const;
    std::vector<std::uint8_t> rgb8() const;
};

struct Shot {
    glm::vec3 view_from{1.0f, 0.75f, 1.25f};  // direction from the model to the camera
    int x = 0, y = 0, size = 256;               // square tile on the canvas
    float margin = 0.92f;                       // share of the tile the model fills
};

// Draws the model (plus optional extra instances, e.g. rockets on the rack) fitted into the tile.
struct Instance {
    const Model* model;
    glm::mat4 transform;
};
void draw(Canvas& canvas, const std::vector<Instance>& instances, const Shot& shot);

}  // namespace sk::content::preview
