/*
 * Software rasteriser that draws model instances into a colour and depth buffer held in memory.
 * draw() flattens the instances into one list of model-space triangles, fits their combined bounds
 * into the shot's square, then fills solid triangles before blended ones. The depth values persist
 * in the canvas between calls, so separate draws into the same square hide one another by depth,
 * though each is framed on its own. Callers draw at a multiple of the final size, shrink with
 * downsampled() to smooth edges, and take bytes from rgb8().
 */
#include "content/meshes/preview/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace sk::content::preview {

Canvas::Canvas(int w, int h, glm::vec3 background)
    : width(w), height(h), colour(std::size_t(w) * std::size_t(h), background),
      depth(std::size_t(w) * std::size_t(h), std::numeric_limits<float>::infinity()) {}

// Averages each f by f block into one pixel. Integer division drops leftover columns and rows, and
// the result's depth stays at infinity because only colour is carried over.
Canvas Canvas::downsampled(int f) const {
    Canvas out(width / f, height / f, glm::vec3(0.0f));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            glm::vec3 sum(0.0f);
            for (int j = 0; j < f; ++j)
                for (int i = 0; i < f; ++i) sum += colour[std::size_t((y * f + j) * width + x * f + i)];
            out.colour[std::size_t(y * out.width + x)] = sum / float(f * f);
        }
    return out;
}

std::vector<std::uint8_t> Canvas::rgb8() const {
    std::vector<std::uint8_t> out;
    out.reserve(colour.size() * 3);
    // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps
    // bright values from overflowing the byte.
    for (glm::vec3 c : colour)
        for (int i = 0; i < 3; ++i) out.push_back(std::uint8_t(std::clamp(c[i], 0.0f, 1.0f) * 255.0f + 0.5f));
    return out;
}

namespace {

struct Tri {
    glm::vec3 p[3];  // model-space positions
    glm::vec4 colour;
};

}  // namespace

void draw(Canvas& canvas, const std::vector<Instance>& instances, const Shot& shot) {
    std::vector<Tri> tris;
    for (const Instance& inst : instances) {
        for (const ModelPart& part : inst.model->parts) {
            glm::mat4 m = inst.transform * inst.model->part_to_model(part);
            const Mesh& mesh = part.mesh->geometry();
            for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                Tri t;
                for (int k = 0; k < 3; ++k)
                    t.p[k] = glm::vec3(m * glm::vec4(mesh.vertices[mesh.indices[i + std::size_t(k)]].position, 1.0f));
                // Flat colour: the first corner decides for the whole triangle, including its
                // alpha.
                t.colour = mesh.vertices[mesh.indices[i]].color;
                tris.push_back(t);
            }
        }
    }
    // Without triangles the bounds below would stay inverted and give a meaningless centre.
    if (tris.empty()) return;
    // Left-handed look-at: forward from the camera to the model, right = up x forward.
    glm::vec3 f = -glm::normalize(shot.view_from);
    // view_from must not be vertical, or this cross product is zero and cannot be normalised.
    glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), f));
    glm::vec3 u = glm::cross(f, r);
    auto view = [&](glm::vec3 p) { return glm::vec3(glm::dot(p, r), glm::dot(p, u), glm::dot(p, f)); };
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Tri& t : tris)
        for (glm::vec3 p : t.p) {
            glm::vec3 v = view(p);
            lo = glm::min(lo, glm::vec2(v));
            hi = glm::max(hi, glm::vec2(v));
        }
    float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    // The larger side sets the scale, so proportions hold: a 4 by 2 extent in a 400 pixel shot
    // gets 100 * margin pixels per unit.
    float scale = float(shot.size) * shot.margin / std::max(extent, 1e-6f);
    glm::vec2 centre = (lo + hi) * 0.5f;
    const glm::vec3 light = glm::normalize(glm::vec3(-0.35f, 0.85f, 0.45f));

    auto raster = [&](const Tri& t, bool blend) {
        glm::vec3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
        float len = glm::length(n);
        if (len <= 0.0f) return;
        n /= len;
        // f points away from the camera, so a normal facing the viewer has a negative dot product.
        // Back faces turn magenta, which makes wrong winding visible.
        bool front = glm::dot(n, f) < 0.0f;
        glm::vec3 base = front ? glm::vec3(t.colour) : glm::vec3(1.0f, 0.0f, 1.0f);
        float shade = 0.38f + 0.62f * std::max(0.0f, glm::dot(n, light));
        glm::vec3 c = base * shade;
        glm::vec3 s[3];
        for (int k = 0; k < 3; ++k) {
            glm::vec3 v = view(t.p[k]);
            // Image rows grow downward, hence the minus on y.
            s[k] = glm::vec3(float(shot.x) + float(shot.size) * 0.5f + (v.x - centre.x) * scale,
                             float(shot.y) + float(shot.size) * 0.5f - (v.y - centre.y) * scale, v.z);
        }
        // Twice the signed area. Dividing the edge values by it makes inside weights positive for
        // either winding.
        float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
        if (std::abs(area) < 1e-9f) return;
        // Clipping to the shot's square keeps a triangle out of neighbouring tiles.
        int x0 = std::max(shot.x, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        int x1 = std::min(shot.x + shot.size - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        int y0 = std::max(shot.y, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        int y1 = std::min(shot.y + shot.size - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        x1 = std::min(x1, canvas.width - 1);
        y1 = std::min(y1, canvas.height - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                float px = float(x) + 0.5f, py = float(y) + 0.5f;
                float w0 = ((s[2].x - s[1].x) * (py - s[1].y) - (s[2].y - s[1].y) * (px - s[1].x)) / area;
                float w1 = ((s[0].x - s[2].x) * (py - s[2].y) - (s[0].y - s[2].y) * (px - s[2].x)) / area;
                float w2 = 1.0f - w0 - w1;
                if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
                std::size_t i = std::size_t(y * canvas.width + x);
                // Blended faces are tested against depth but never write it, so one does not block
                // another.
                if (z >= canvas.depth[i]) continue;
                if (blend) {
                    canvas.colour[i] = glm::mix(canvas.colour[i], c, t.colour.a);
                } else {
                    canvas.depth[i] = z;
                    canvas.colour[i] = c;
                }
            }
    };
    for (const Tri& t : tris)
        if (t.colour.a >= 0.99f) raster(t, false);
    // See-through faces after the solid ones, far to near.
    std::vector<const Tri*> glass;
    for (const Tri& t : tris)
        if (t.colour.a < 0.99f) glass.push_back(&t);
    std::sort(glass.begin(), glass.end(), [&](const Tri* a, const Tri* b) {
        // The corner sum is three times the centroid, which orders the same without dividing.
        return view(a->p[0] + a->p[1] + a->p[2]).z > view(b->p[0] + b->p[1] + b->p[2]).z;
    });
    for (const Tri* t : glass) raster(*t, true);
}

}  // namespace sk::content::preview
