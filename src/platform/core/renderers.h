// The engine-level components that make a scene visible: meshes, terrain, line strips and
// cameras. Each keeps itself in the engine's registry of its type, and collect_draw_list()
// turns what is registered into the plain DrawList a renderer back-end reads.
#pragma once
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"

namespace sk {

template <class Self>
class Registered : public Component {
public:
    void awake() override {
        engine().template registry<Self>().push_back(static_cast<Self*>(this));
        registered_ = true;
    }
    void on_destroy() override {
        if (registered_) engine().unregister(static_cast<Self*>(this));
        registered_ = false;
    }

private:
    bool registered_ = false;
};

class MeshRenderer : public Registered<MeshRenderer> {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}
    MeshPtr mesh;
    MaterialPtr material;
};

class TerrainRenderer : public Registered<TerrainRenderer> {
public:
    TerrainRenderer() = default;
    TerrainRenderer(HeightfieldPtr f, MaterialPtr mat) : field(std::move(f)), material(std::move(mat)) {}
    HeightfieldPtr field;
    MaterialPtr material;
};

// A strip of points drawn as a ribbon facing the camera, width and colour per point.
class LineRenderer : public Registered<LineRenderer> {
public:
    std::vector<Vec3> points;  // world space
    float start_width = 1.0f, end_width = 1.0f;
    Vec4 start_color{1.0f}, end_color{1.0f};
    MaterialPtr material;
    void set_position_count(int n) { points.resize(n > 0 ? std::size_t(n) : 0); }
    void set_position(int i, Vec3 p) {
        if (i >= 0 && std::size_t(i) < points.size()) points[std::size_t(i)] = p;
    }
};

class Camera : public Registered<Camera> {
public:
    float field_of_view = 60.0f;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 5000.0f;
    bool orthographic = false;
    float orthographic_size = 5.0f;  // half the view's height, world units
    ViewportRect rect;                // fractions of the screen from the bottom-left
    int depth = 0;                    // lower draws first
    std::uint32_t culling_mask = 0xFFFFFFFFu;
    bool clear_color = true;          // false: draws over what earlier cameras drew (depth cleared)
    Vec4 background{0.3f, 0.45f, 0.7f, 1.0f};
    bool draw_sky = true;

    // Projection of a world point to screen pixels from the bottom-left; z is the distance
    // in front of the camera (negative behind it). W and H are the render resolution.
    Vec3 world_to_screen_point(Vec3 world) const;
    // The ray from the camera through a screen point (pixels from the bottom-left): its origin
    // on the near plane and its unit direction, for picking what a finger is on.
    struct Ray {
        Vec3 origin{0.0f};
        Vec3 direction{0.0f, 0.0f, 1.0f};
    };
    Ray screen_point_to_ray(Vec2 screen) const;
    Mat4 view_matrix() const;
    Mat4 projection_matrix(float aspect) const;
};

// The first enabled camera of an active object tagged "MainCamera", else the first camera.
Camera* main_camera(Engine& engine);

void collect_draw_list(Engine& engine, DrawList& out);

}  // namespace sk
