#include "content/art/pictures_ranks.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "content/art/art.h"

namespace sk::content::art {

namespace {

constexpr float kPi = 3.14159265f;

// Another picture of the kit laid into this one over the rectangle (top-left corner `at`),
// sampled bilinearly: the reward panel shows the very skull and rocket the game shows elsewhere.
template <class Keep>
void paste(Canvas& cv, std::string_view name, vec2 at, vec2 size, Keep keep) {
    TexturePtr t = make_picture(name);
    if (!t || t->image().empty()) return;
    const Image& img = t->image();
    const int x0 = std::max(0, int(std::floor(at.x))), x1 = std::min(cv.width(), int(std::ceil(at.x + size.x)));
    const int y0 = std::max(0, int(std::floor(at.y))), y1 = std::min(cv.height(), int(std::ceil(at.y + size.y)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float u = (float(x) + 0.5f - at.x) / size.x, v = (float(y) + 0.5f - at.y) / size.y;
            if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f || !keep(vec2(u, v))) continue;
            // The image keeps its bottom row first.
            const float sx = u * float(img.width) - 0.5f, sy = (1.0f - v) * float(img.height) - 0.5f;
            const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
            const float fx = sx - float(ix), fy = sy - float(iy);
            // Premultiplied while filtering, so that clear texels do not darken the edges.
            auto texel = [&](int px, int py) {
                vec4 c = img.get_pixel(px, py);
                return vec4(glm::vec3(c) * c.a, c.a);
            };
            const vec4 c = (texel(ix, iy) * (1.0f - fx) + texel(ix + 1, iy) * fx) * (1.0f - fy) +
                           (texel(ix, iy + 1) * (1.0f - fx) + texel(ix + 1, iy + 1) * fx) * fy;
            if (c.a <= 0.0f) continue;
            cv.blend_px(x, y, vec4(glm::vec3(c) / c.a, c.a), 1.0f);
        }
}
void paste(Canvas& cv, std::string_view name, vec2 at, vec2 size) {
    paste(cv, name, at, size, [](vec2) { return true; });
}

std::vector<vec2> star(vec2 c, float outer, float inner) {
    std::vector<vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2.0f + float(i) * kPi / 5.0f;
        pts.push_back(c + vec2(std::cos(a), std::sin(a)) * (i % 2 == 0 ? outer : inner));
    }
    return pts;
}

// A gold star with a glow, lit on one side of each arm as a medal star is.
void gold_star(Canvas& cv, vec2 c, float r, float glow) {
    std::vector<vec2> pts = star(c, r, r * 0.45f);
    auto shape = [&](vec2 p) { return sdf::polygon(p, pts); };
    if (glow > 0.0f) cv.glow(shape, 0.5f * r, rgb(0xffe27a, glow));
    cv.shadow(shape, vec2(0.0f, 0.08f * r), 0.15f * r, vec4(0, 0, 0, 0.45f));
    cv.fill([&](vec2 p) { return shape(p) - 0.06f * r; }, rgb(0x4a2e08));
    cv.fill(shape, Linear{c - vec2(0.0f, r), c + vec2(0.0f, r), rgb(0xfff0a0), rgb(0xc98a1a)});
    for (int i = 0; i < 5; ++i)
        cv.fill([&](vec2 p) { return sdf::polygon(p, {c, pts[std::size_t(2 * i)], pts[std::size_t(2 * i + 1)]}); },
                vec4(1, 1, 1, 0.18f));
}

// A framed panel filling the picture but for a margin, with a sheen over its top.
void panel(Canvas& cv, vec4 top, vec4 bottom, vec4 rim) {
    const vec2 s = cv.size();
    const float u = std::min(s.x, s.y);
    auto shape = [&](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(0.04f * u), 0.07f * u); };
    cv.shadow(shape, vec2(0.0f, 0.015f * u), 0.04f * u, vec4(0, 0, 0, 0.55f));
    cv.fill(shape, Linear{vec2(0, 0), vec2(0, s.y), top, bottom});
    cv.fill([&](vec2 p) { return sdf::intersect(shape(p) + 0.015f * u, p.y + p.x * 0.2f - 0.3f * s.y); },
            Linear{vec2(0, 0), vec2(0, 0.35f * s.y), vec4(1, 1, 1, 0.12f), vec4(1, 1, 1, 0.0f)});
    cv.stroke(shape, 0.018f * u, rim);
    cv.stroke([&](vec2 p) { return shape(p) + 0.035f * u; }, 0.005f * u, with_alpha(rim, rim.a * 0.55f));
}

// A thin rule that fades out towards both ends.
void rule(Canvas& cv, float y, float x0, float x1, float width, vec4 colour) {
    const float mid = 0.5f * (x0 + x1), half = 0.5f * (x1 - x0);
    cv.fill([&](vec2 p) { return sdf::segment(p, vec2(x0, y), vec2(x1, y), width); },
            [&](vec2 p) { return with_alpha(colour, colour.a * (1.0f - std::pow(std::fabs(p.x - mid) / half, 2.0f))); });
}

// The menu sky made into a parade ground for the insignia: darker above for the titles, a
// display band across the middle where the insignia stand, and a name ribbon under the centre.
void draw_background_ranks(Canvas& cv) {
    const vec2 s = cv.size();
    cv.fill([](vec2) { return -1.0f; }, rgb(0x1a4a9a));
    paste(cv, "background_menu", vec2(0.0f), s);
    cv.fill([](vec2) { return -1.0f; }, Linear{vec2(0, 0), vec2(0, 0.3f * s.y), rgb(0x050c1c, 0.6f), rgb(0x050c1c, 0.0f)});
    const float top = 0.245f * s.y, bottom = 0.755f * s.y;
    cv.fill([&](vec2 p) { return std::max(top - p.y, p.y - bottom); },
            Linear{vec2(0, top), vec2(0, bottom), rgb(0x0a1630, 0.62f), rgb(0x0a1630, 0.48f)});
    // Light falls on the middle of the band, where the insignia of the rank stands.
    cv.fill([&](vec2 p) { return std::max(top - p.y, p.y - bottom); },
            Radial{vec2(0.5f * s.x, 0.5f * s.y), 0.3f * s.x, rgb(0x8ab8ff, 0.28f), rgb(0x8ab8ff, 0.0f)});
    for (float y : {top, bottom}) rule(cv, y, 0.0f, s.x, 0.004f * s.y, rgb(0xffc23a, 0.9f));
    rule(cv, top + 0.012f * s.y, 0.1f * s.x, 0.9f * s.x, 0.0015f * s.y, rgb(0xffe7a0, 0.5f));
    rule(cv, bottom - 0.012f * s.y, 0.1f * s.x, 0.9f * s.x, 0.0015f * s.y, rgb(0xffe7a0, 0.5f));
    // The name ribbon, with swallow-tailed ends.
    const float ry0 = 0.748f * s.y, ry1 = 0.832f * s.y, rx = 0.17f * s.x, cx = 0.5f * s.x, cy = 0.5f * (ry0 + ry1);
    auto ribbon = [&](vec2 p) {
        return sdf::polygon(p, {vec2(cx - rx, ry0), vec2(cx + rx, ry0), vec2(cx + rx - 0.02f * s.x, cy), vec2(cx + rx, ry1),
                                vec2(cx - rx, ry1), vec2(cx - rx + 0.02f * s.x, cy)});
    };
    cv.shadow(ribbon, vec2(0.0f, 0.006f * s.y), 0.012f * s.y, vec4(0, 0, 0, 0.5f));
    cv.fill(ribbon, Linear{vec2(0, ry0), vec2(0, ry1), rgb(0x1c2f5a), rgb(0x0a1430)});
    cv.stroke(ribbon, 0.004f * s.y, rgb(0xffc23a));
    cv.tint([&](vec2 p) {
        const float v = 1.0f - 0.3f * std::pow(glm::length((p / s - vec2(0.5f)) * vec2(1.1f, 1.4f)), 2.0f);
        return vec4(v, v, v, 1.0f);
    });
}

// The reward panel: a star between laurels over the two lines the screen writes on it, each
// line beside the icon of what it pays (skulls above, smart rockets below).
void draw_rank_reward(Canvas& cv) {
    const vec2 s = cv.size();
    panel(cv, rgb(0x3f2a66), rgb(0x120a24), rgb(0xffc23a));
    const vec2 c(0.5f * s.x, 0.135f * s.y);
    cv.glow([&](vec2 p) { return sdf::circle(p, c, 0.06f * s.y); }, 0.2f * s.y, rgb(0xffe27a, 0.35f));
    // Laurel sprigs either side of the star: a row of leaves on a curved stem.
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 5; ++i) {
            const float t = float(i) / 4.0f;
            const float a = kPi * (0.5f + side * (0.38f + 0.42f * t));
            const vec2 on = c + vec2(std::cos(a), std::sin(a) * 0.8f) * (0.11f * s.y) + vec2(side * 0.035f * s.y, 0.0f);
            const float leaf = 0.032f * s.y * (1.0f - 0.35f * t);
            const float tilt = a + side * kPi * 0.5f;
            auto shape = [&](vec2 p) {
                vec2 q = p - on;
                const float ca = std::cos(-tilt), sa = std::sin(-tilt);
                q = vec2(ca * q.x - sa * q.y, sa * q.x + ca * q.y);
                return sdf::ellipse(q, vec2(0.0f), vec2(leaf, leaf * 0.42f));
            };
            cv.fill(steep([&](vec2 p) { return shape(p) - 0.004f * s.y; }), rgb(0x4a2e08));
            cv.fill(steep(shape), Linear{on - vec2(0, leaf), on + vec2(0, leaf), rgb(0xfff29a), rgb(0xd89a1c)});
        }
    }
    gold_star(cv, c, 0.085f * s.y, 0.0f);
    rule(cv, 0.27f * s.y, 0.18f * s.x, 0.82f * s.x, 0.003f * s.y, rgb(0xffc23a, 0.7f));
    const float icon = 0.17f * s.y;
    paste(cv, "skull", vec2(0.255f * s.x, 0.40f * s.y) - vec2(0.5f * icon), vec2(icon));
    paste(cv, "smart_rocket_icon", vec2(0.255f * s.x, 0.673f * s.y) - vec2(0.5f * icon), vec2(icon));
}

// The rating prompt's panel: the request above, five stars under it, a rule over the answers.
void draw_rating_panel(Canvas& cv) {
    const vec2 s = cv.size();
    panel(cv, rgb(0x1f3a66), rgb(0x08111f), rgb(0x7ac8ff));
    const float r = 0.075f * s.y, step = 2.4f * r;
    for (int i = 0; i < 5; ++i) gold_star(cv, vec2(0.5f * s.x + float(i - 2) * step, 0.6f * s.y), r, 0.35f);
    rule(cv, 0.745f * s.y, 0.12f * s.x, 0.88f * s.x, 0.0025f * s.y, rgb(0x7ac8ff, 0.6f));
}

// The prompt's answer buttons: a pill that fills its rectangle, so that the large caption the
// prompt writes on it stays inside. `state` 0 normal, 1 under the pointer, 2 pressed.
void draw_prompt_button(Canvas& cv, int state) {
    const vec2 s = cv.size();
    const float press = state == 2 ? 0.03f * s.y : 0.0f;
    const vec2 c = s * 0.5f + vec2(0.0f, press);
    const vec2 half(0.48f * s.x, 0.42f * s.y);
    auto shape = [&](vec2 p) { return sdf::box(p, c, half, 0.38f * s.y); };
    vec4 top = rgb(0x5cc8ff), bottom = rgb(0x1c5fc0);
    if (state == 1) top = lighten(top, 0.3f), bottom = lighten(bottom, 0.2f);
    if (state == 2) std::swap(top, bottom), top = darken(top, 0.2f);
    if (state != 2) cv.shadow(shape, vec2(0.0f, 0.04f * s.y), 0.06f * s.y, vec4(0, 0, 0, 0.5f));
    cv.fill([&](vec2 p) { return shape(p) - 0.03f * s.y; }, rgb(0x0c1a32));
    cv.fill(shape, Linear{c - vec2(0.0f, half.y), c + vec2(0.0f, half.y), top, bottom});
    if (state != 2)
        cv.fill([&](vec2 p) { return sdf::intersect(shape(p) + 0.05f * s.y, p.y - c.y); },
                Linear{c - vec2(0.0f, half.y), c, vec4(1, 1, 1, 0.4f), vec4(1, 1, 1, 0.05f)});
    cv.stroke([&](vec2 p) { return shape(p) + 0.04f * s.y; }, 0.025f * s.y, vec4(1, 1, 1, 0.3f));
}

// The captain of the hints with a speech bubble shaped for the hint's text: the screens write it
// at a sixth of the screen's width from the left, a third of the portrait's width, so the bubble
// spans the middle of the picture and its tail points at the captain's mouth. The portrait
// itself is the kit's captain, lifted off his own bubble.
void draw_captain_hint(Canvas& cv) {
    const vec2 s = cv.size();  // 2:1
    const float u = s.y;
    auto bubble = [&](vec2 p) {
        const float body = sdf::box(p, vec2(0.43f * s.x, 0.38f * s.y), vec2(0.23f * s.x, 0.32f * s.y), 0.1f * u);
        const float tail = sdf::polygon(p, {vec2(0.23f * s.x, 0.44f * s.y), vec2(0.23f * s.x, 0.6f * s.y), vec2(0.185f * s.x, 0.66f * s.y)});
        return sdf::blend(body, tail, 0.01f * u);
    };
    cv.shadow(bubble, vec2(0.0f, 0.015f * u), 0.04f * u, vec4(0, 0, 0, 0.45f));
    cv.fill([&](vec2 p) { return bubble(p) - 0.012f * u; }, rgb(0x1f2a3a));
    cv.fill(bubble, Linear{vec2(0, 0.06f * s.y), vec2(0, 0.7f * s.y), rgb(0xffffff), rgb(0xdce6f2)});
    // The kit's picture keeps its bubble to the right of the portrait: only the portrait is taken
    // (the head, and the shoulders of the flight suit).
    const vec2 head(0.15f, 0.43f);
    paste(cv, "captain", vec2(0.0f), s, [&](vec2 q) {
        const vec2 p = q * s;
        const float face = sdf::ellipse(p, head * s, vec2(0.18f * u, 0.25f * u));
        const float neck = sdf::box(p, vec2(0.15f * s.x, 0.68f * s.y), vec2(0.07f * u, 0.09f * u));
        // The suit with its outline, not the old bubble's tail beside it.
        const float suit = sdf::ellipse(p, vec2(0.15f * s.x, 1.02f * s.y), vec2(0.15f * s.x, 0.3f * s.y)) - 0.011f * u;
        return std::min(std::min(face, neck), suit) < 0.0f;
    });
}

}  // namespace

void add_rank_pictures(const AddPicture& add) {
    add("background_ranks", 640, 360, draw_background_ranks);
    add("rank_reward", 768, 432, draw_rank_reward);
    add("rating_panel", 760, 480, draw_rating_panel);
    add("captain_hint", 512, 256, draw_captain_hint);
    add("prompt_button", 256, 128, [](Canvas& c) { draw_prompt_button(c, 0); });
    add("prompt_button_hover", 256, 128, [](Canvas& c) { draw_prompt_button(c, 1); });
    add("prompt_button_pressed", 256, 128, [](Canvas& c) { draw_prompt_button(c, 2); });
}

}  // namespace sk::content::art
