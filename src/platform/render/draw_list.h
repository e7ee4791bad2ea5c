// What one frame asks a renderer to draw, gathered from the scene by the engine.
// Back-ends (GLES 3 for play, none for tests) read only this: they never walk game objects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/gui/gui_types.h"
#include "platform/render/heightfield.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace sk {

struct DrawMesh {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0f};  // object to world
    std::uint32_t layer = 0;  // the object's layer, tested against a camera's culling mask
};

// A height field drawn in chunks, each culled against the camera on its own.
struct DrawTerrain {
    const Heightfield* field = nullptr;
    const Material* material = nullptr;  // usually ShaderKind::TerrainSplat
    glm::mat4 model{1.0f};               // the terrain object's transform; the field spans x, z in 0..size
    std::uint32_t layer = 0;
};

// A strip of points drawn as a camera-facing ribbon (smoke trails, guide lines).
struct DrawLine {
    std::vector<glm::vec3> points;     // world space
    std::vector<float> widths;         // one per point
    std::vector<glm::vec4> colors;     // one per point
    const Material* material = nullptr;
    std::uint32_t layer = 0;
};

// Camera-facing (or flat) textured quads: the live particles of one particle system.
struct DrawSprite {
    glm::vec3 position{0.0f};  // world space, the quad's centre
    float size = 1.0f;         // width and height, world units
    float rotation = 0.0f;     // radians about the view axis (or the vertical, when flat)
    glm::vec4 color{1.0f};
};

struct DrawSprites {
    const Material* material = nullptr;
    std::uint32_t first = 0;  // into DrawList::sprites
    std::uint32_t count = 0;
    bool flat = false;        // lying in the horizontal plane instead of facing the camera
    std::uint32_t layer = 0;
};

struct ViewportRect {  // fractions of the render target, origin bottom-left, as cameras use
    float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;
};

struct DrawCamera {
    glm::vec3 position{0.0f};
    glm::mat4 view{1.0f};        // world to camera, left-handed, +Z forward
    glm::mat4 projection{1.0f};  // camera to clip, depth 0..1 mapped to GL's -1..1 by the back-end
    bool orthographic = false;
    float fov_y_degrees = 60.0f;
    float ortho_size = 5.0f;  // half height, orthographic only
    float near_clip = 0.3f;
    float far_clip = 5000.0f;
    ViewportRect viewport;
    int depth = 0;                         // lower draws first
    std::uint32_t culling_mask = 0xFFFFFFFFu;
    bool clear_color = true;               // false: only the depth is cleared (an inset over the scene)
    glm::vec4 background{0.3f, 0.45f, 0.7f, 1.0f};
    bool draw_sky = true;
};

struct Environment {
    const Material* sky = nullptr;  // ShaderKind::Sky
    bool fog = true;
    glm::vec4 fog_color{0.7f, 0.75f, 0.8f, 1.0f};
    float fog_start = 300.0f;
    float fog_end = 2500.0f;
    glm::vec3 light_direction{0.4f, -0.8f, 0.45f};  // the sun shines along this
    glm::vec4 light_color{1.0f, 0.97f, 0.9f, 1.0f};
    glm::vec4 ambient{0.42f, 0.45f, 0.5f, 1.0f};
};

struct DrawList {
    Environment environment;
    std::vector<DrawCamera> cameras;  // sorted by depth by the back-end
    std::vector<DrawMesh> meshes;
    std::vector<DrawTerrain> terrains;
    std::vector<DrawLine> lines;
    std::vector<DrawSprite> sprites;         // every batch's sprites, one after the other
    std::vector<DrawSprites> sprite_batches;
    std::vector<GuiElement> gui;      // in drawing order, over every camera
    int quality_level = 2;
    // The scene this list draws (Engine::scene_serial()); 0 when the caller does not say.
    std::uint64_t scene = 0;

    void clear() {
        cameras.clear();
        meshes.clear();
        terrains.clear();
        lines.clear();
        sprites.clear();
        sprite_batches.clear();
        gui.clear();
    }
};

}  // namespace sk
