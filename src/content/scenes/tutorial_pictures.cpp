#include "content/scenes/tutorial_pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/art/art.h"
#include "content/art/canvas.h"

namespace sk::content {

namespace {

using namespace art;

// Straight-alpha "over" of `top` onto `base`, both 0..255 RGBA.
void over(std::uint8_t* base, const std::uint8_t* top) {
    const float ta = float(top[3]) / 255.0f, ba = float(base[3]) / 255.0f;
    const float oa = ta + ba * (1.0f - ta);
    for (int c = 0; c < 3; ++c) {
        const float v = oa > 0.0f ? (float(top[c]) * ta + float(base[c]) * ba * (1.0f - ta)) / oa : 0.0f;
        base[c] = std::uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f);
    }
    base[3] = std::uint8_t(std::clamp(oa * 255.0f, 0.0f, 255.0f) + 0.5f);
}

Image draw_captain_with_bubble() {
    const int w = 512, h = 256;
    Canvas cv(w, h);
    // The bubble: white, with a soft shadow, a dark outline and a tail up to the captain's face.
    const vec2 c(200.0f, 212.0f), half(182.0f, 40.0f);
    const std::vector<vec2> tail{{330.0f, 182.0f}, {372.0f, 182.0f}, {402.0f, 150.0f}};
    auto bubble = [=](vec2 p) { return sdf::unite(sdf::box(p, c, half, 26.0f), sdf::polygon(p, tail)); };
    cv.shadow(bubble, vec2(0.0f, 5.0f), 9.0f, vec4(0.0f, 0.0f, 0.0f, 0.45f));
    cv.fill([=](vec2 p) { return bubble(p) - 3.0f; }, rgb(0x1a1f2b));
    cv.fill(bubble, Linear{vec2(0.0f, 172.0f), vec2(0.0f, 252.0f), rgb(0xffffff), rgb(0xe2ebf7)});
    Image img = cv.to_image();
    // The captain himself is the one of the game's pictures: his figure is its left part, without
    // the tail of that picture's own bubble, which ends at his shoulder.
    if (TexturePtr cap = make_picture("captain")) {
        const Image& src = cap->image();
        const int sw = std::min(158, src.width), dx0 = w - sw;
        const std::vector<vec2> old_tail{{98.0f, 200.0f}, {134.0f, 140.0f}, {134.0f, 200.0f}};
        for (int y = 0; y < std::min(h, src.height); ++y) {
            const float top = float(src.height - 1 - y);  // rows of an Image run bottom first
            for (int x = 0; x < sw; ++x) {
                const std::uint8_t* p = src.at(x, y);
                // Where his shoulder meets that bubble and its tail, the olive of the jacket and
                // its outline stay; the bubble's white and its blue-black outline go.
                const bool near_bubble = (x >= 126 && top > 140.0f) ||
                                         sdf::polygon(vec2(float(x) + 0.5f, top + 0.5f), old_tail) < 1.5f;
                const bool jacket = p[1] >= p[2] && p[1] + 8 >= p[0] && p[0] < 200;
                const bool keep = x < 126 ? (!near_bubble || jacket) : (top > 229.0f || (top > 140.0f && jacket));
                if (keep) over(img.at(dx0 + x, y), p);
            }
        }
    }
    return img;
}

Image draw_backdrop() {
    const int w = 512, h = 288;
    Canvas cv(w, h);
    const vec2 s = cv.size();
    // A vignette that leaves the upper middle clear for the plane.
    cv.fill([](vec2) { return -1.0f; },
            Radial{vec2(s.x * 0.5f, s.y * 0.3f), 0.62f * s.x, rgb(0x061428, 0.0f), rgb(0x061428, 0.78f)});
    // Dark bands at the top and the bottom, with a thin light line on their inner edges.
    cv.fill([=](vec2 p) { return sdf::box(p, vec2(s.x * 0.5f, 0.0f), vec2(s.x, 16.0f)); }, rgb(0x081a33, 0.85f));
    cv.fill([=](vec2 p) { return sdf::box(p, vec2(s.x * 0.5f, s.y), vec2(s.x, 26.0f)); }, rgb(0x081a33, 0.85f));
    cv.fill([=](vec2 p) { return sdf::box(p, vec2(s.x * 0.5f, 16.0f), vec2(s.x, 0.8f)); }, rgb(0x7ac8ff, 0.7f));
    cv.fill([=](vec2 p) { return sdf::box(p, vec2(s.x * 0.5f, s.y - 26.0f), vec2(s.x, 0.8f)); }, rgb(0x7ac8ff, 0.7f));
    return cv.to_image();
}

// Small enough to draw at every scene start (a few milliseconds), so no disk cache.
TexturePtr drawn(const char* name, Image (*draw)()) {
    auto t = make_texture(name, draw());
    t->wrap = TextureWrap::Clamp;
    return t;
}

}  // namespace

TexturePtr make_tutorial_captain() { return drawn("tutorial_captain", draw_captain_with_bubble); }

Image draw_shade() {
    Canvas cv(64, 64);
    const vec2 s = cv.size();
    cv.fill([](vec2) { return -1.0f; }, Radial{s * 0.5f, 0.72f * s.x, rgb(0x06101c, 0.12f), rgb(0x06101c, 0.5f)});
    return cv.to_image();
}

TexturePtr make_tutorial_shade() { return drawn("tutorial_shade", draw_shade); }

TexturePtr make_chooser_backdrop() { return drawn("chooser_backdrop", draw_backdrop); }

}  // namespace sk::content
