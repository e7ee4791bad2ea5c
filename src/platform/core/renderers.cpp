/*
 * Converts between world space and screen pixels for cameras, and flattens the engine's registered
 * components into the draw list of one frame. Both jobs use the same view and projection matrices,
 * so picking a point agrees with what is drawn there. Collection copies the scene settings, then
 * gathers cameras, meshes, terrains, lines and particles, passing over whatever is not shown.
 * Meshes and materials are borrowed by plain pointer, so the list must not be used after they are
 * gone.
 */
#include "platform/core/renderers.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/particles.h"
#include "platform/gui/gui.h"

namespace sk {

namespace {
// Components enter the registry in awake and leave it in on_destroy, whatever their state in
// between, so a loop over a registry has to filter with this.
bool shown(const Component* c) { return c->enabled() && c->object().active() && !c->object().destroyed(); }
}  // namespace

Mat4 Camera::view_matrix() const {
    const Object& o = object();
    // Left-handed: the camera looks down its +Z. Build the inverse of its world pose, scale ignored.
    Mat4 world = trs(o.position(), o.rotation(), Vec3(1.0f));
    return glm::inverse(world);
}

Mat4 Camera::projection_matrix(float aspect) const {
    if (orthographic) {
        // The size is half the height: 5 with an aspect of 2 spans 10 units to each side and 5 up
        // and down.
        float h = orthographic_size, w = orthographic_size * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, near_clip, far_clip);
    }
    return glm::perspectiveLH_NO(glm::radians(field_of_view), aspect, near_clip, far_clip);
}

Vec3 Camera::world_to_screen_point(Vec3 world) const {
    const Screen& s = const_cast<Camera*>(this)->engine().screen();
    float vw = float(s.width) * rect.w, vh = float(s.height) * rect.h;
    float aspect = vh > 0.0f ? vw / vh : 1.0f;
    Vec4 cam = view_matrix() * Vec4(world, 1.0f);
    Vec4 clip = projection_matrix(aspect) * cam;
    // In perspective w equals the depth, so zero means a point in the camera's own plane, where
    // the divide has no result. Behind the camera w is negative and x and y come out mirrored, so
    // a caller has to look at the sign of z first.
    if (clip.w == 0.0f) return Vec3(0.0f, 0.0f, cam.z);
    Vec3 ndc = Vec3(clip) / (orthographic ? 1.0f : clip.w);
    // For a viewport on the right half of a screen 1000 pixels wide, ndc.x = 0 gives 0.5 * 500 +
    // 500 = 750.
    float x = (ndc.x * 0.5f + 0.5f) * vw + float(s.width) * rect.x;
    float y = (ndc.y * 0.5f + 0.5f) * vh + float(s.height) * rect.y;
    return Vec3(x, y, cam.z);
}

Camera::Ray Camera::screen_point_to_ray(Vec2 screen) const {
    const Screen& s = const_cast<Camera*>(this)->engine().screen();
    float vw = float(s.width) * rect.w, vh = float(s.height) * rect.h;
    float aspect = vh > 0.0f ? vw / vh : 1.0f;
    // Back from pixels to normalised device coordinates, then through the inverse projection
    // and view to the near and far planes.
    float nx = vw > 0.0f ? (screen.x - float(s.width) * rect.x) / vw * 2.0f - 1.0f : 0.0f;
    float ny = vh > 0.0f ? (screen.y - float(s.height) * rect.y) / vh * 2.0f - 1.0f : 0.0f;
    Mat4 inv = glm::inverse(projection_matrix(aspect) * view_matrix());
    auto unproject = [&](float z) {
        Vec4 p = inv * Vec4(nx, ny, z, 1.0f);
        return Vec3(p) / p.w;
    };
    // The projections map depth to -1 at the near plane and 1 at the far one; dividing by p.w
    // undoes the perspective.
    Vec3 near_point = unproject(-1.0f), far_point = unproject(1.0f);
    Ray ray;
    ray.origin = near_point;
    Vec3 d = far_point - near_point;
    float len = glm::length(d);
    // If the two points coincide, the ray keeps its default direction, +Z.
    if (len > 0.0f) ray.direction = d / len;
    return ray;
}

Camera* main_camera(Engine& engine) {
    Camera* first = nullptr;
    for (Camera* c : engine.registry<Camera>()) {
        if (!shown(c)) continue;
        // A tagged camera wins at once; the first shown one is only the fallback, and with none
        // shown the result is null.
        if (c->object().compare_tag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void collect_draw_list(Engine& engine, DrawList& out) {
    out.clear();
    out.scene = engine.scene_serial();
    const RenderSettings& rs = engine.render_settings();
    out.environment.sky = rs.skybox.get();
    out.environment.fog = rs.fog;
    out.environment.fog_color = rs.fog_color;
    out.environment.fog_start = rs.fog_start;
    out.environment.fog_end = rs.fog_end;
    out.environment.ambient = rs.ambient;
    out.environment.light_direction = rs.sun_direction;
    out.quality_level = engine.screen().quality_level;

    const Screen& screen = engine.screen();
    for (Camera* c : engine.registry<Camera>()) {
        if (!shown(c)) continue;
        DrawCamera d;
        d.position = c->object().position();
        float vw = float(screen.width) * c->rect.w, vh = float(screen.height) * c->rect.h;
        d.view = c->view_matrix();
        d.projection = c->projection_matrix(vh > 0.0f ? vw / vh : 1.0f);
        d.orthographic = c->orthographic;
        d.fov_y_degrees = c->field_of_view;
        d.ortho_size = c->orthographic_size;
        d.near_clip = c->near_clip;
        d.far_clip = c->far_clip;
        d.viewport = c->rect;
        d.depth = c->depth;
        d.culling_mask = c->culling_mask;
        d.clear_color = c->clear_color;
        d.background = c->background;
        d.draw_sky = c->draw_sky;
        out.cameras.push_back(d);
    }
    // Stable, so cameras of equal depth keep their registry order.
    std::stable_sort(out.cameras.begin(), out.cameras.end(),
                     [](const DrawCamera& a, const DrawCamera& b) { return a.depth < b.depth; });

    for (MeshRenderer* r : engine.registry<MeshRenderer>()) {
        if (!shown(r) || !r->mesh || !r->material) continue;
        out.meshes.push_back(DrawMesh{r->mesh.get(), r->material.get(), r->object().world_matrix(), r->object().layer()});
    }
    for (TerrainRenderer* r : engine.registry<TerrainRenderer>()) {
        if (!shown(r) || !r->field || !r->material) continue;
        out.terrains.push_back(DrawTerrain{r->field.get(), r->material.get(), r->object().world_matrix(), r->object().layer()});
    }
    for (LineRenderer* r : engine.registry<LineRenderer>()) {
        if (!shown(r) || r->points.size() < 2) continue;
        DrawLine l;
        l.points = r->points;
        std::size_t n = r->points.size();
        l.widths.resize(n);
        l.colors.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Blends by point index, not by distance: three points from width 1 to 3 get 1, 2 and
            // 3 however far apart they lie.
            float t = n > 1 ? float(i) / float(n - 1) : 0.0f;
            l.widths[i] = r->start_width + (r->end_width - r->start_width) * t;
            l.colors[i] = r->start_color + (r->end_color - r->start_color) * t;
        }
        l.material = r->material.get();
        l.layer = r->object().layer();
        out.lines.push_back(std::move(l));
    }
    for (ParticleSystem* p : engine.registry<ParticleSystem>()) {
        if (!shown(p) || !p->material || p->particles().empty()) continue;
        DrawSprites batch;
        batch.material = p->material.get();
        // Batches share one sprite array, each covering the run that starts here. With 40 sprites
        // already in it and 10 particles, 3 of them fully transparent, first is 40 and count
        // becomes 7.
        batch.first = static_cast<std::uint32_t>(out.sprites.size());
        batch.flat = p->facing == SpriteFacing::Flat;
        batch.layer = p->object().layer();
        for (const ParticleSystem::Particle& q : p->particles()) {
            const Vec4 c = p->color_of(q);
            if (c.a <= 0.0f) continue;
            out.sprites.push_back(DrawSprite{q.position, p->size_of(q), q.rotation, c});
        }
        batch.count = static_cast<std::uint32_t>(out.sprites.size()) - batch.first;
        if (batch.count > 0) out.sprite_batches.push_back(batch);
    }
    out.gui = engine.gui().elements();
}

}  // namespace sk
