/*
 * Supplies the canvas parts kept out of the header: the polygon distance, the process-wide switch
 * that for_near reads before it skips tiles, and the conversion of a premultiplied, top-row-first
 * canvas into a straight-alpha image stored bottom row first.
 */
#include "content/art/canvas.h"

#include <atomic>

namespace sk::content::art {

namespace sdf {

float polygon(vec2 p, const std::vector<vec2>& v) {
    if (v.size() < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        vec2 e = v[j] - v[i];
        vec2 w = p - v[i];
        vec2 b = w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-9f), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Crossing count decides inside or outside, whatever the winding.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

}  // namespace sdf

namespace {
std::atomic<bool> g_tile_culling{true};
}
void set_tile_culling(bool on) { g_tile_culling = on; }
bool tile_culling() { return g_tile_culling; }

Image Canvas::to_image() const {
    Image img(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            vec4 c = px_[idx(x, y)];
            float a = std::clamp(c.a, 0.0f, 1.0f);
            // Dividing by alpha undoes the premultiplying; a pixel with next to no alpha becomes
            // transparent black, which avoids a division by zero.
            vec4 straight = a > 1e-6f ? vec4(glm::vec3(c) / a, a) : vec4(0.0f);
            img.set_pixel(x, h_ - 1 - y, straight);
        }
    return img;
}

}  // namespace sk::content::art
