// GUI pictures and icons. Each is drawn from distance-field shapes in layers the way a game
// artist would paint it: a soft drop shadow, a dark outline, a gradient body, a glossy
// highlight, then the symbol. Shapes are written in units of the picture's size so that every
// picture can be drawn at any resolution.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/art/art.h"
#include "content/art/cache.h"
#include "content/art/canvas.h"
#include "content/art/pictures_startup.h"
#include "content/art/pictures_effects.h"
#include "content/art/pictures_ranks.h"
#include "content/noise/terrain_noise.h"

namespace sk::content {

namespace {

using namespace art;
namespace nz = noise;

constexpr float kPi = 3.14159265f;

// Turns p about the origin by a radians. As y grows downward, a positive angle turns clockwise on
// screen: (1, 0) turned by pi/2 becomes (0, 1), which points down. To draw a shape turned by some
// angle, the sample point is passed through here with the negative angle.
vec2 rot(vec2 p, float a) {
    float c = std::cos(a), s = std::sin(a);
    return vec2(c * p.x - s * p.y, s * p.x + c * p.y);
}

// Returns 2n vertices, pi/n apart, alternating between the outer and inner radius. The default
// angle puts the first tip straight up. Even indices are tips and odd ones the notches after them,
// an order that draw_star relies on for its facets.
std::vector<vec2> star_points(vec2 c, float outer, float inner, int n, float angle = -kPi / 2.0f) {
    std::vector<vec2> pts;
    for (int i = 0; i < 2 * n; ++i) {
        float a = angle + float(i) * kPi / float(n);
        float r = (i % 2 == 0) ? outer : inner;
        pts.push_back(c + vec2(std::cos(a), std::sin(a)) * r);
    }
    return pts;
}

// A shape with its own gradient and outline, the house style of every button and icon.
struct Style {
    // The brace lists below fill these members by position, so reordering them would silently
    // change many pictures. A list of two colours, as for kGreen, keeps the defaults of the
    // remaining members.
    vec4 top, bottom;          // body gradient, top to bottom
    vec4 outline = rgb(0x1a1f2b);
    // The outline grows outward from the shape, so a shape has to leave room for it: 0.02 on a 256
    // pixel picture is 5.12 pixels.
    float outline_w = 0.02f;   // fraction of the picture's smaller side
    float gloss = 0.45f;       // highlight strength on the upper half
    float shadow = 0.5f;       // drop shadow opacity
};

// Composites shadow, outline, body and gloss in that order, each over the last. y0 and y1 are the
// rows in pixels between which the gradients run; they do not clip the shape. The shape is sampled
// again for each layer, so it must give the same answer for the same point.
template <class Shape>
void draw_styled(Canvas& cv, Shape shape, float y0, float y1, const Style& st) {
    float u = float(std::min(cv.width(), cv.height()));
    float ow = st.outline_w * u;
    // Taking ow off the distance moves the edge outward by ow pixels. The body is filled over the
    // middle of this larger copy, which leaves a rim. like() passes on a steep mark, without which
    // tiles of a shape that is not a distance could be skipped by mistake.
    auto outlined = like(shape, [&](vec2 p) { return shape(p) - ow; });
    // The shadow starts at zero opacity on the shifted outline and is full 0.05u inside it. Just
    // under a flat bottom edge the shifted shape is 0.03u deep, so 0.03 / 0.05 = 0.6 of st.shadow
    // shows there.
    if (st.shadow > 0.0f) cv.shadow(outlined, vec2(0.0f, 0.03f * u), 0.05f * u, vec4(0, 0, 0, st.shadow));
    if (ow > 0.0f) cv.fill(outlined, st.outline);
    cv.fill(shape, Linear{vec2(0, y0), vec2(0, y1), st.top, st.bottom});
    if (st.gloss > 0.0f) {
        // The highlight is the shape shrunk by 0.035u and cut off below this row. With y0 = 0 and
        // y1 = 100 it ends at 48, having faded from st.gloss to an opacity of 0.04.
        float mid = y0 + (y1 - y0) * 0.48f;
        cv.fill(like(shape, [&](vec2 p) { return sdf::intersect(shape(p) + 0.035f * u, p.y - mid); }),
                Linear{vec2(0, y0), vec2(0, mid), vec4(1, 1, 1, st.gloss), vec4(1, 1, 1, 0.04f)});
    }
}

// White symbol with a soft dark drop so it reads on any button colour.
template <class Shape>
void draw_symbol(Canvas& cv, Shape shape, vec4 colour = vec4(1.0f)) {
    float u = float(std::min(cv.width(), cv.height()));
    cv.shadow(shape, vec2(0.0f, 0.02f * u), 0.03f * u, vec4(0, 0, 0, 0.45f));
    // The gradient spans the whole canvas and not the symbol, so several symbols on one picture
    // share one shading, and a small symbol near the middle shows about half of the 12 percent
    // darkening.
    cv.fill(shape, Linear{vec2(0, 0), vec2(0, float(cv.height())), colour, darken(colour, 0.12f)});
}

// --- the pieces ------------------------------------------------------------------------------

const Style kGreen{rgb(0x8be04a), rgb(0x2f8a1c)};
const Style kOrange{rgb(0xffc23a), rgb(0xe0641a)};
const Style kBlue{rgb(0x5cc8ff), rgb(0x1c5fc0)};
const Style kRed{rgb(0xff6a5a), rgb(0xb01a22)};
// The third colour replaces the default outline: a dark brown for gold, a dark blue-grey for
// steel.
const Style kGold{rgb(0xfff0a0), rgb(0xc98a1a), rgb(0x4a2e08)};
const Style kSteel{rgb(0xe6ebf2), rgb(0x7b8696), rgb(0x1f2530)};

// The disc's radius is 0.42 of the width, 107.5 pixels at 256, which leaves about 20 pixels on
// each side for the outline and the shadow. Callers paint this first and their symbol over it.
void round_button(Canvas& cv, const Style& st) {
    vec2 s = cv.size();
    float r = 0.42f * s.x;
    draw_styled(cv, [&](vec2 p) { return sdf::circle(p, s * 0.5f, r); }, s.y * 0.5f - r, s.y * 0.5f + r, st);
    // A thin light rim inside the outline gives the button its bevel.
    cv.stroke([&](vec2 p) { return sdf::circle(p, s * 0.5f, r - 0.02f * s.x); }, 0.012f * s.x, vec4(1, 1, 1, 0.35f));
}

void rect_button(Canvas& cv, const Style& st, float press = 0.0f) {
    vec2 s = cv.size();
    vec2 c = s * 0.5f + vec2(0.0f, press * 0.03f * s.y);
    // The corner radius of 0.3 of the height used below has to stay within the smaller half
    // extent, here 0.36 of the height, for the box to keep straight sides.
    vec2 h = vec2(0.46f * s.x, 0.36f * s.y);
    Style t = st;
    t.shadow = st.shadow * (1.0f - press * 0.6f);
    draw_styled(cv, [&](vec2 p) { return sdf::box(p, c, h, 0.3f * s.y); }, c.y - h.y, c.y + h.y, t);
    // The rim's corner radius shrinks from 0.3 to 0.27 of the height along with its inset of
    // 0.025, so that it runs nearly parallel to the body's edge around the corners.
    cv.stroke([&](vec2 p) { return sdf::box(p, c, h - vec2(0.025f * s.y), 0.27f * s.y); }, 0.02f * s.y, vec4(1, 1, 1, 0.3f));
}

void draw_arrow(Canvas& cv, bool right) {
    vec2 s = cv.size();
    auto shape = [&](vec2 p) {
        // The points below describe the right arrow. The left one comes from mirroring the sample
        // point: on a 256 pixel canvas x = 10 reads the shape at 246. A mirror keeps distances, so
        // tile skipping still holds.
        if (!right) p.x = s.x - p.x;
        std::vector<vec2> pts = {s * vec2(0.14f, 0.38f), s * vec2(0.52f, 0.38f), s * vec2(0.52f, 0.18f),
                                 s * vec2(0.88f, 0.5f),  s * vec2(0.52f, 0.82f), s * vec2(0.52f, 0.62f),
                                 s * vec2(0.14f, 0.62f)};
        return sdf::polygon(p, pts) - 0.04f * s.y;  // rounded corners
    };
    Style st = kOrange;
    st.outline_w = 0.035f;
    // The polygon spans 0.18 to 0.82 of the height and the rounding adds 0.04 at both ends, hence
    // a gradient from 0.14 to 0.86.
    draw_styled(cv, shape, 0.14f * s.y, 0.86f * s.y, st);
}

// Makes a distance function for a skull centred at c, with k pixels to one skull unit. Head,
// cheeks and jaw are joined, then the eyes, nose and tooth gaps are cut out. c and k are captured
// by value, so the result can be kept after this call returns.
std::function<float(vec2)> skull_shape(vec2 c, float k) {
    return [c, k](vec2 p) {
        vec2 q = (p - c) / k;  // skull units: about -1..1
        float head = sdf::circle(q, vec2(0.0f, -0.18f), 0.78f);
        float jaw = sdf::box(q, vec2(0.0f, 0.55f), vec2(0.42f, 0.3f), 0.16f);
        float cheeks = sdf::box(q, vec2(0.0f, 0.25f), vec2(0.62f, 0.2f), 0.2f);
        // The blend radius is in skull units too: at k = 102.4, the scale draw_skull uses on a 256
        // pixel picture, 0.12 means about 12 pixels of rounding at each joint.
        float d = sdf::blend(sdf::blend(head, cheeks, 0.12f), jaw, 0.12f);
        float eyes = std::min(sdf::ellipse(q, vec2(-0.32f, 0.02f), vec2(0.22f, 0.2f)),
                              sdf::ellipse(q, vec2(0.32f, 0.02f), vec2(0.22f, 0.2f)));
        float nose = sdf::polygon(q, {vec2(0.0f, 0.22f), vec2(0.11f, 0.42f), vec2(-0.11f, 0.42f)}) - 0.02f;
        float teeth = 1e9f;
        // Five narrow slots at x = -0.32, -0.16, 0, 0.16 and 0.32. They are subtracted with the
        // eyes and nose, so these are the gaps between teeth and not the teeth themselves.
        for (int i = -2; i <= 2; ++i)
            teeth = std::min(teeth, sdf::box(q, vec2(float(i) * 0.16f, 0.72f), vec2(0.018f, 0.13f), 0.01f));
        d = sdf::subtract(d, std::min({eyes, nose, teeth}));
        // The distance was measured in skull units and must go back to pixels. Without the factor
        // it would change by only 1/k per pixel, and the edge ramp of one pixel would smear over k
        // pixels.
        return d * k;
    };
}

void draw_skull(Canvas& cv) {
    vec2 s = cv.size();
    auto shape = skull_shape(s * 0.5f + vec2(0.0f, 0.02f * s.y), 0.4f * s.x);
    cv.glow(shape, 0.06f * s.x, rgb(0xffd35a, 0.35f));
    // The body is not painted in the cut-out parts, but the outline reaches 0.03 of the width into
    // them. That is enough to close the tooth slots with the dark outline colour, while the wider
    // eye sockets keep an open middle through which the glow and shadow show.
    Style st{rgb(0xfffdf3), rgb(0xcdbf9a), rgb(0x2a1e12), 0.03f, 0.35f, 0.5f};
    draw_styled(cv, shape, 0.1f * s.y, 0.9f * s.y, st);
}

void draw_lock(Canvas& cv) {
    vec2 s = cv.size();
    auto shackle = [&](vec2 p) {
        float ring = sdf::ring(p, s * vec2(0.5f, 0.40f), 0.2f * s.x, 0.055f * s.x);
        // The second term is negative above the middle row, so the intersection keeps the ring's
        // upper part. The cut ends lie at 0.5 of the height, below the body's top at 0.41, and the
        // body is painted afterwards and hides them.
        return sdf::intersect(ring, p.y - 0.5f * s.y);
    };
    draw_styled(cv, shackle, 0.15f * s.y, 0.5f * s.y, kSteel);
    auto body = [&](vec2 p) { return sdf::box(p, s * vec2(0.5f, 0.65f), s * vec2(0.33f, 0.24f), 0.07f * s.x); };
    Style st = kGold;
    st.outline_w = 0.03f;
    draw_styled(cv, body, 0.41f * s.y, 0.89f * s.y, st);
    // The keyhole is a circle joined with a slot that widens downward; a plain minimum does, as
    // the slot starts inside the circle.
    auto hole = [&](vec2 p) {
        return std::min(sdf::circle(p, s * vec2(0.5f, 0.6f), 0.06f * s.x),
                        sdf::polygon(p, {s * vec2(0.47f, 0.62f), s * vec2(0.53f, 0.62f), s * vec2(0.555f, 0.76f),
                                         s * vec2(0.445f, 0.76f)}));
    };
    cv.fill(hole, Linear{vec2(0, 0.55f * s.y), vec2(0, 0.76f * s.y), rgb(0x2a1a08), rgb(0x5a3a10)});
}

void draw_rocket(Canvas& cv, bool smart) {
    vec2 s = cv.size();
    // Drawn pointing up and to the right, as a rocket in flight.
    const float a = -kPi / 4.0f;
    vec2 c = s * 0.5f;
    // Maps a canvas point into the rocket's own frame, in fractions of the width. The turn comes
    // to -pi/4, which takes the up-right direction (0.707, -0.707) to (0, -1), so the parts below
    // can be laid out for a rocket standing upright.
    auto local = [&](vec2 p) { return rot(p - c, -a - kPi / 2.0f) / s.x; };  // rocket axis along -y
    auto body = [&](vec2 p) {
        vec2 q = local(p);
        float tube = sdf::box(q, vec2(0.0f, 0.02f), vec2(0.085f, 0.25f), 0.02f);
        float nose = sdf::ellipse(q, vec2(0.0f, -0.22f), vec2(0.085f, 0.2f));
        float fins = std::min(sdf::polygon(q, {vec2(0.07f, 0.1f), vec2(0.2f, 0.3f), vec2(0.2f, 0.36f), vec2(0.07f, 0.27f)}),
                              sdf::polygon(q, {vec2(-0.07f, 0.1f), vec2(-0.2f, 0.3f), vec2(-0.2f, 0.36f), vec2(-0.07f, 0.27f)}));
        // The parts are measured in fractions of the width; multiplying by s.x turns the nearest
        // of them back into pixels, as the canvas expects.
        return std::min({tube, nose, fins}) * s.x;
    };
    auto flame = [&](vec2 p) {
        vec2 q = local(p);
        return sdf::ellipse(q, vec2(0.0f, 0.37f), vec2(0.07f, 0.14f)) * s.x;
    };
    // The ring and its four ticks go down first, so the flame and the rocket lie over them. The
    // ticks run from 0.33 to 0.47 of the width and so cross the ring at 0.4.
    if (smart) {
        cv.glow([&](vec2 p) { return sdf::ring(p, c, 0.4f * s.x, 0.02f * s.x); }, 0.04f * s.x, rgb(0xffc83a, 0.8f));
        cv.fill([&](vec2 p) { return sdf::ring(p, c, 0.4f * s.x, 0.018f * s.x); }, rgb(0xffe27a));
        for (int i = 0; i < 4; ++i) {
            vec2 d = rot(vec2(0.0f, -1.0f), float(i) * kPi / 2.0f);
            cv.fill([&](vec2 p) { return sdf::segment(p, c + d * (0.33f * s.x), c + d * (0.47f * s.x), 0.018f * s.x); }, rgb(0xffe27a));
        }
    }
    // The flame is painted before the body, which then covers its upper end: the flame starts at
    // 0.23 in the rocket's frame and the tube ends at 0.27.
    cv.glow(flame, 0.08f * s.x, rgb(0xff8a1a, 0.6f));
    // The paint works in canvas pixels, so the hot centre at (0, 0.3) in the rocket's frame is
    // turned the opposite way to local(). It lands at about (-0.21, 0.21) of the width from the
    // middle, down and to the left.
    cv.fill(flame, Radial{c + rot(vec2(0.0f, 0.3f), a + kPi / 2.0f) * s.x, 0.2f * s.x, rgb(0xfff6c0), rgb(0xff5a10, 0.6f)});
    Style st = smart ? Style{rgb(0x5a5a66), rgb(0x101018), rgb(0xffcf4a), 0.02f, 0.4f, 0.5f}
                     : Style{rgb(0xffffff), rgb(0x9aa4b4), rgb(0x1f2530), 0.02f, 0.4f, 0.5f};
    draw_styled(cv, body, 0.12f * s.y, 0.85f * s.y, st);
    // The warhead band: red on the plain rocket, gold on the smart one.
    cv.fill([&](vec2 p) {
        vec2 q = local(p);
        // The second term keeps local rows from -0.13 to -0.07, and intersecting with the body
        // trims the band to the hull.
        return sdf::intersect(body(p), (std::fabs(q.y + 0.1f) - 0.03f) * s.x);
    }, smart ? rgb(0xffc83a) : rgb(0xe53a2a));
}

void draw_aim(Canvas& cv, bool locked) {
    vec2 s = cv.size(), c = s * 0.5f;
    vec4 col = locked ? rgb(0xff3a2a) : rgb(0x5affc8);
    auto ring = [&](vec2 p) { return sdf::ring(p, c, 0.40f * s.x, 0.018f * s.x); };
    auto ticks = [&](vec2 p) {
        float d = 1e9f;
        for (int i = 0; i < 4; ++i) {
            vec2 dir = rot(vec2(1.0f, 0.0f), float(i) * kPi / 2.0f);
            d = std::min(d, sdf::segment(p, c + dir * (0.30f * s.x), c + dir * (0.47f * s.x), 0.016f * s.x));
        }
        return d;
    };
    // Ring and ticks are merged before painting. Painted one by one, their half-transparent glows
    // would add up where they cross.
    auto all = [&](vec2 p) { return std::min(ring(p), ticks(p)); };
    cv.glow(all, 0.05f * s.x, with_alpha(col, 0.55f));
    // A half-opaque black copy, grown by 0.008 of the width, goes under the coloured lines and
    // gives them a dark edge against a bright background.
    cv.fill([&](vec2 p) { return all(p) - 0.008f * s.x; }, vec4(0, 0, 0, 0.5f));
    cv.fill(all, col);
    if (locked) {
        // Corner brackets and a centre pip: the lock is on.
        for (int i = 0; i < 4; ++i) {
            vec2 d = rot(vec2(0.7071f, 0.7071f), float(i) * kPi / 2.0f);
            vec2 corner = c + d * (0.27f * s.x);
            // The bracket's arms leave the corner at 135 degrees to either side of the outward
            // diagonal. For the corner at 45 degrees, lower right on screen, that gives directions
            // of 180 and -90 degrees, left and up, so both arms follow the sides of a square
            // around the centre.
            vec2 e1 = rot(d, 3.0f * kPi / 4.0f) * (0.09f * s.x), e2 = rot(d, -3.0f * kPi / 4.0f) * (0.09f * s.x);
            auto br = [&](vec2 p) {
                return std::min(sdf::segment(p, corner, corner + e1, 0.014f * s.x), sdf::segment(p, corner, corner + e2, 0.014f * s.x));
            };
            cv.glow(br, 0.03f * s.x, with_alpha(col, 0.5f));
            cv.fill(br, col);
        }
        cv.fill([&](vec2 p) { return sdf::circle(p, c, 0.025f * s.x); }, col);
    } else {
        cv.fill([&](vec2 p) { return sdf::ring(p, c, 0.05f * s.x, 0.01f * s.x); }, with_alpha(col, 0.8f));
    }
}

void draw_bar(Canvas& cv, vec4 top, vec4 bottom) {
    vec2 s = cv.size();
    // Both ends are inset by 2 pixels. The picture bar_back uses the same inset and corner radius,
    // so a bar laid over it at the same size covers it exactly; change them together.
    auto shape = [&](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(2.0f), 0.35f * s.y); };
    cv.fill(shape, Linear{vec2(0, 0), vec2(0, s.y), top, bottom});
    // The gloss sits 2 pixels inside the edge and stops at 0.45 of the height.
    cv.fill([&](vec2 p) { return sdf::intersect(shape(p) + 2.0f, p.y - 0.45f * s.y); },
            Linear{vec2(0, 0), vec2(0, 0.45f * s.y), vec4(1, 1, 1, 0.5f), vec4(1, 1, 1, 0.08f)});
    // Fine diagonal stripes read as "energy" and show that the bar moves when it shrinks.
    cv.fill(steep([&](vec2 p) {
        // At a height of 32 the stripes repeat every 28.8 pixels along x, and a pixel is covered
        // while st lies within 3.84 of zero. The sum x + y changes by up to 1.41 per pixel and
        // fmod jumps where it wraps, so this cannot pass for a distance and needs steep().
        float st = std::fmod(p.x + p.y + 1000.0f, 0.9f * s.y) - 0.45f * s.y;
        return sdf::intersect(shape(p), std::fabs(st) - 0.12f * s.y);
    }), vec4(1, 1, 1, 0.12f));
}

void draw_bar_frame(Canvas& cv) {
    vec2 s = cv.size();
    auto shape = [&](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(2.5f), 0.35f * s.y); };
    cv.glow([&](vec2 p) { return std::fabs(shape(p)) - 1.5f; }, 3.0f, vec4(0, 0, 0, 0.5f));
    // The stroke reaches 1.75 pixels to either side of an edge that is inset by 2.5, which leaves
    // 0.75 of a pixel before the picture's border.
    cv.stroke(shape, 3.5f, Linear{vec2(0, 0), vec2(0, s.y), rgb(0xf2f6ff), rgb(0x8a96aa)});
    // This dark line covers depths of 2 to 3 pixels, just inside the light stroke, which ends at
    // 1.75.
    cv.stroke([&](vec2 p) { return shape(p) + 2.5f; }, 1.0f, vec4(0, 0, 0, 0.5f));
}

void draw_frame(Canvas& cv) {
    vec2 s = cv.size();
    float u = s.x;
    // Everything in the frame is placed in fractions of the width, including the vertical insets,
    // so that the border is equally thick on all sides.
    auto outer = [&](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(0.04f * u), 0.06f * u); };
    cv.glow([&](vec2 p) { return std::fabs(outer(p)) - 0.01f * u; }, 0.03f * u, rgb(0x4ac8ff, 0.45f));
    cv.stroke(outer, 0.035f * u, Linear{vec2(0, 0), vec2(0, s.y), rgb(0xdff4ff), rgb(0x3a7ab8)});
    cv.stroke([&](vec2 p) { return outer(p) + 0.035f * u; }, 0.008f * u, rgb(0xbfe8ff, 0.7f));
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the right side and bit 1 the bottom: 0 is top left, 1 top right, 2
        // bottom left and 3 bottom right.
        vec2 corner((i & 1) ? s.x - 0.07f * u : 0.07f * u, (i & 2) ? s.y - 0.07f * u : 0.07f * u);
        auto gem = [&](vec2 p) {
            vec2 q = glm::abs(p - corner);
            // |x| + |y| draws a diamond. The factor 0.7071 makes the value change by one unit per
            // pixel, so it works as a distance without steep(). It also moves the gem's tips out
            // to 0.045 / 0.7071 = 0.064u from the corner point.
            return (q.x + q.y) * 0.7071f - 0.045f * u;
        };
        draw_styled(cv, gem, corner.y - 0.045f * u, corner.y + 0.045f * u, Style{rgb(0xfff3b0), rgb(0xd08a1a), rgb(0x3a2408), 0.01f, 0.5f, 0.4f});
    }
}

// The body colours may be partly transparent; the shadow is painted first and then darkens what
// shows through them. The rim colour is used twice, for the edge and, at half its alpha, for a
// fine line inside it.
void draw_panel(Canvas& cv, vec4 top, vec4 bottom, vec4 rim) {
    vec2 s = cv.size();
    float u = std::min(s.x, s.y);
    auto shape = [&](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(0.05f * u), 0.08f * u); };
    cv.shadow(shape, vec2(0.0f, 0.02f * u), 0.05f * u, vec4(0, 0, 0, 0.5f));
    cv.fill(shape, Linear{vec2(0, 0), vec2(0, s.y), top, bottom});
    // Faint diagonal sheen across the top third, as on glass.
    cv.fill([&](vec2 p) { return sdf::intersect(shape(p) + 0.02f * u, p.y + p.x * 0.25f - 0.35f * s.y); },
            Linear{vec2(0, 0), vec2(0, 0.4f * s.y), vec4(1, 1, 1, 0.14f), vec4(1, 1, 1, 0.0f)});
    cv.stroke(shape, 0.02f * u, rim);
    cv.stroke([&](vec2 p) { return shape(p) + 0.03f * u; }, 0.006f * u, with_alpha(rim, rim.a * 0.5f));
}

// A laurel branch along an arc, leaves alternating either side of the stem.
void laurel(Canvas& cv, vec2 c, float radius, float a0, float a1, int leaves, float leaf, const Style& st) {
    auto stem = steep([&](vec2 p) {
        vec2 d = p - c;
        float ang = std::atan2(d.y, d.x);
        // The arc may be given in either direction, and the right-hand branches pass a1 below a0,
        // so the limits are sorted before the sample's angle is compared with them.
        float lo = std::min(a0, a1), hi = std::max(a0, a1);
        float arc = std::fabs(glm::length(d) - radius) - 0.006f * cv.width();
        // Multiplying by the radius turns the angle outside the limits into a length along the
        // arc, in pixels like the other term. Taking the larger of the two keeps only points that
        // are on the line and between the limits.
        float cap = std::max(lo - ang, ang - hi) * radius;
        return std::max(arc, cap);
    });
    cv.fill(stem, st.bottom);
    for (int i = 0; i < leaves; ++i) {
        // The half step keeps leaves off the ends of the arc: four leaves sit at 0.125, 0.375,
        // 0.625 and 0.875 of it.
        float t = (float(i) + 0.5f) / float(leaves);
        float ang = a0 + (a1 - a0) * t;
        vec2 onarc = c + vec2(std::cos(ang), std::sin(ang)) * radius;
        // The tangent points in the direction of growth from a0 to a1, so it is flipped when the
        // angle decreases. Without the flip, the leaves of a right-hand branch would point back
        // towards its root.
        vec2 tangent = vec2(-std::sin(ang), std::cos(ang)) * (a1 > a0 ? 1.0f : -1.0f);
        vec2 normal = vec2(std::cos(ang), std::sin(ang));
        float side = (i % 2 == 0) ? 1.0f : -1.0f;
        // Leaves get smaller towards the tip: of nine, the first is 0.98 and the last 0.72 of the
        // given size.
        float size = leaf * (0.7f + 0.3f * (1.0f - t));
        // The centre is moved 0.6 of the leaf's size off the stem and 0.4 along it, so the leaf
        // starts near the stem and reaches forward.
        vec2 lc = onarc + normal * side * size * 0.6f + tangent * size * 0.4f;
        // Adding 0.8 of the normal to the tangent leans each leaf about 39 degrees away from the
        // stem, to its own side.
        float la = std::atan2(tangent.y + normal.y * side * 0.8f, tangent.x + normal.x * side * 0.8f);
        // The ellipse's distance is an estimate that runs steeper than one per pixel at the tips.
        auto shape = steep([&](vec2 p) { return sdf::ellipse(rot(p - lc, -la), vec2(0.0f), vec2(size, size * 0.42f)); });
        // Leaves use the caller's colours and outline, but their shadow and gloss are fixed here,
        // so setting those two in st has no effect on a laurel.
        Style ls = st;
        ls.shadow = 0.3f;
        ls.gloss = 0.3f;
        draw_styled(cv, shape, lc.y - size, lc.y + size, ls);
    }
}

void draw_ribbon(Canvas& cv, vec2 c, vec2 half, const Style& st) {
    vec2 s = cv.size();
    float u = s.x;
    // Tails behind the band, folded (darker) where they tuck under.
    for (int side = -1; side <= 1; side += 2) {
        float fs = float(side);
        // The third point lies further in than its neighbours, 0.07u against 0.11u and 0.13u, and
        // cuts the swallow-tail notch. Multiplying by fs mirrors the list and reverses its
        // winding, which sdf::polygon accepts.
        std::vector<vec2> tail = {c + vec2(fs * (half.x - 0.02f * u), -half.y * 0.45f), c + vec2(fs * (half.x + 0.11f * u), -half.y * 0.45f),
                                  c + vec2(fs * (half.x + 0.07f * u), half.y * 0.5f), c + vec2(fs * (half.x + 0.13f * u), half.y * 1.45f),
                                  c + vec2(fs * (half.x - 0.02f * u), half.y * 1.45f)};
        Style ts = st;
        ts.top = darken(st.top, 0.25f);
        ts.bottom = darken(st.bottom, 0.3f);
        draw_styled(cv, [&](vec2 p) { return sdf::polygon(p, tail); }, c.y - half.y, c.y + half.y * 1.5f, ts);
    }
    auto band = [&](vec2 p) {
        // The band bows upward in the middle like a banner hung at its ends.
        float bow = 0.06f * u * (1.0f - std::pow((p.x - c.x) / half.x, 2.0f));
        return sdf::box(p + vec2(0.0f, bow), c, half, 0.01f * u);
    };
    // The gradient starts 0.06u above the box because the middle of the band is lifted by that
    // much.
    draw_styled(cv, band, c.y - half.y - 0.06f * u, c.y + half.y, st);
}

// 1 in the middle of a picture, easing to 0 at its edges: a glow multiplied by it ends inside
// the picture instead of being cut off by its rectangle.
float edge_fade(vec2 p, vec2 s) {
    auto ease = [](float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    // The fade takes up a fifth of the width at either side and three tenths of the height at top
    // and bottom. At a tenth of the width in from the side the first ramp is at 0.5, which eases
    // to 0.5. The product makes corners fade faster than sides.
    return ease(std::min(p.x, s.x - p.x) / (0.2f * s.x)) * ease(std::min(p.y, s.y - p.y) / (0.3f * s.y));
}

// A soft round glow around c that fades out before the picture's edges.
void soft_glow(Canvas& cv, vec2 c, float radius, vec4 col) {
    vec2 s = cv.size();
    // A constant distance of -1 gives full coverage everywhere, so the paint's alpha alone shapes
    // the glow. The square of t makes it fall quickly: halfway out, a quarter of col's alpha is
    // left before the edge fade.
    cv.fill([](vec2) { return -1.0f; }, [&](vec2 p) {
        float t = std::max(0.0f, 1.0f - glm::length(p - c) / radius);
        return with_alpha(col, col.a * t * t * edge_fade(p, s));
    });
}

void draw_victory(Canvas& cv) {
    vec2 s = cv.size();
    float u = s.x;
    vec2 c(s.x * 0.5f, s.y * 0.5f);
    soft_glow(cv, c, 0.36f * u, rgb(0xffe07a, 0.75f));
    // Sun rays behind everything, fading out towards the edges.
    cv.fill(steep([&](vec2 p) {
        vec2 d = p - c;
        float ang = std::atan2(d.y, d.x);
        // One full turn spans 24 units and the folding has a period of 2, which makes 12 rays. The
        // added 100.5 keeps the argument of fmod positive, since fmod keeps the sign of a negative
        // one.
        float k = std::fabs(std::fmod(ang * 12.0f / kPi + 100.5f, 2.0f) - 1.0f);
        // Inside a ray, where k is under 0.35, only the radial term counts. At the centre of a 512
        // pixel picture that term is about -46 and outweighs the 26 that k can add, so the rays
        // merge there and part further out.
        return std::max(k - 0.35f, 0.0f) * 40.0f + (glm::length(d) - 0.45f * u) * 0.2f;
    }), [&](vec2 p) {
        float t = std::max(0.0f, 1.0f - glm::length(p - c) / (0.45f * u));
        return rgb(0xfff2b0, 0.75f * t * edge_fade(p, s));
    }, 6.0f);
    Style leaf{rgb(0xfff29a), rgb(0xd89a1c), rgb(0x4a2e08), 0.006f, 0.4f, 0.4f};
    // The two branches are mirror images, since pi - 0.62 pi = 0.38 pi and pi - 1.45 pi = -0.45
    // pi. Each grows from below upward, and both have to be changed together to stay symmetrical.
    laurel(cv, c, 0.18f * u, kPi * 0.62f, kPi * 1.45f, 9, 0.046f * u, leaf);
    laurel(cv, c, 0.18f * u, kPi * 0.38f, -kPi * 0.45f, 9, 0.046f * u, leaf);
    std::vector<vec2> star = star_points(c, 0.13f * u, 0.055f * u, 5);
    cv.glow([&](vec2 p) { return sdf::polygon(p, star); }, 0.04f * u, rgb(0xfff0a0, 0.6f));
    draw_styled(cv, [&](vec2 p) { return sdf::polygon(p, star) - 0.006f * u; }, c.y - 0.13f * u, c.y + 0.1f * u, kGold);
    // The ribbon comes last so that it covers the lower ends of the branches.
    draw_ribbon(cv, vec2(s.x * 0.5f, s.y * 0.8f), vec2(0.34f * u, 0.055f * u),
                Style{rgb(0x4ab0ff), rgb(0x1a4aa8), rgb(0x0c1a3a), 0.006f, 0.45f, 0.5f});
}

void draw_defeat(Canvas& cv) {
    vec2 s = cv.size();
    float u = s.x;
    vec2 c(s.x * 0.5f, s.y * 0.49f);
    soft_glow(cv, c, 0.34f * u, rgb(0xff3a2a, 0.4f));
    // A cracked shield between drooping grey branches.
    Style leaf{rgb(0xb8bcc4), rgb(0x5a6070), rgb(0x1a1c22), 0.006f, 0.25f, 0.4f};
    laurel(cv, c, 0.18f * u, kPi * 0.75f, kPi * 1.3f, 7, 0.042f * u, leaf);
    laurel(cv, c, 0.18f * u, kPi * 0.25f, -kPi * 0.3f, 7, 0.042f * u, leaf);
    // The shield is built in fractions of the width around c, and its distance is scaled back by u
    // on return. The small blend radius rounds the joint between the box and the point below it.
    auto shield = [&](vec2 p) {
        vec2 q = (p - c) / u;
        float top = sdf::box(q, vec2(0.0f, -0.04f), vec2(0.12f, 0.08f), 0.02f);
        float point = sdf::polygon(q, {vec2(-0.12f, 0.0f), vec2(0.12f, 0.0f), vec2(0.0f, 0.17f)});
        return sdf::blend(top, point, 0.03f) * u;
    };
    draw_styled(cv, shield, c.y - 0.12f * u, c.y + 0.17f * u, Style{rgb(0x8a95a8), rgb(0x3a4150), rgb(0x101218), 0.008f, 0.35f, 0.5f});
    auto crack = [&](vec2 p) {
        std::vector<vec2> zz = {c + vec2(-0.01f, -0.12f) * u, c + vec2(0.03f, -0.04f) * u, c + vec2(-0.02f, 0.02f) * u,
                                c + vec2(0.02f, 0.09f) * u, c + vec2(0.0f, 0.16f) * u};
        float d = 1e9f;
        // Five points make four segments; the bound i + 1 keeps zz[i + 1] in range. The nearest
        // segment gives the distance to the whole zigzag.
        for (std::size_t i = 0; i + 1 < zz.size(); ++i) d = std::min(d, sdf::segment(p, zz[i], zz[i + 1], 0.006f * u));
        return d;
    };
    cv.fill(crack, rgb(0x0c0d10));
    // glow() also covers the inside of its shape, so painting it after the dark line mixes half
    // red into the crack itself as well as its surroundings.
    cv.glow(crack, 0.01f * u, rgb(0xff5a3a, 0.5f));
    draw_ribbon(cv, vec2(s.x * 0.5f, s.y * 0.8f), vec2(0.34f * u, 0.055f * u),
                Style{rgb(0xd8443a), rgb(0x6a1018), rgb(0x1a0406), 0.006f, 0.35f, 0.5f});
}

void draw_rank_banner(Canvas& cv, bool gained) {
    vec2 s = cv.size();
    float u = s.x;
    Style st = gained ? Style{rgb(0xffe27a), rgb(0xd0801a), rgb(0x3a2408), 0.006f, 0.5f, 0.5f}
                      : Style{rgb(0x9aa2b0), rgb(0x4a5262), rgb(0x14161c), 0.006f, 0.35f, 0.5f};
    draw_ribbon(cv, vec2(s.x * 0.5f, s.y * 0.58f), vec2(0.33f * u, 0.09f * u), st);
    // Chevrons at both ends of the band point the way the rank went. They stay on the band: the
    // banner is drawn just under the end picture, and anything above the band would cover it.
    float dir = gained ? -1.0f : 1.0f;
    for (float side : {-1.0f, 1.0f}) {
        // The band bows up by 0.06 of the width in the middle, less towards its ends.
        const float x = 0.23f * side, bow = 0.06f * (1.0f - std::pow(x / 0.33f, 2.0f));
        // This repeats the ribbon's geometry: half width 0.33, centre height 0.58 and the same
        // bow. At x = 0.23 the lift is 0.06 * (1 - 0.486) = 0.031 of the width. Changing the
        // ribbon above without these numbers would leave the chevrons off its centre line.
        vec2 c(s.x * 0.5f + x * u, s.y * 0.58f - bow * u);
        const float k = 0.55f;
        // With dir = -1 the middle vertex is at y = -0.06 and the outer ones at 0.03, before
        // scaling by k, so the chevron points up; dir = 1 turns it over. The last three points run
        // back along the lower edge.
        std::vector<vec2> chev = {c + vec2(-0.1f, 0.03f * -dir) * u * k, c + vec2(0.0f, 0.06f * dir) * u * k,
                                  c + vec2(0.1f, 0.03f * -dir) * u * k, c + vec2(0.1f, 0.075f * -dir) * u * k,
                                  c + vec2(0.0f, 0.015f * dir) * u * k, c + vec2(-0.1f, 0.075f * -dir) * u * k};
        draw_styled(cv, [&](vec2 p) { return sdf::polygon(p, chev); }, c.y - 0.05f * u, c.y + 0.05f * u, gained ? kGreen : kRed);
    }
}

void draw_star(Canvas& cv, const Style& st, float glow) {
    vec2 s = cv.size();
    // The centre sits below the middle because a five-pointed star reaches further up than down:
    // 0.42 of the width to the top tip but only about 0.34 to the lower ones. At 0.53 the margins
    // come to 0.11 and 0.13.
    vec2 c = s * vec2(0.5f, 0.53f);
    std::vector<vec2> pts = star_points(c, 0.42f * s.x, 0.19f * s.x, 5);
    auto shape = [&](vec2 p) { return sdf::polygon(p, pts) - 0.02f * s.x; };
    if (glow > 0.0f) cv.glow(shape, 0.06f * s.x, rgb(0xffe27a, glow));
    draw_styled(cv, shape, c.y - 0.42f * s.x, c.y + 0.35f * s.x, st);
    // Facets: each arm lit on one side, the sculpted look of a medal star.
    for (int i = 0; i < 5; ++i) {
        // Centre, tip and the notch after it bound one half of an arm. The highest index used is
        // 9, the last of the ten points star_points returns for n = 5.
        vec2 tip = pts[std::size_t(2 * i)], inner = pts[std::size_t(2 * i + 1)];
        cv.fill([&](vec2 p) { return sdf::polygon(p, {c, tip, inner}); }, vec4(1, 1, 1, 0.16f));
    }
}

// Insignia of the first force, on a pointed badge. The ladder reads at a glance from the count
// of chevrons (1 to 3), then of rockers bowed under them (1 or 2), then the device between
// them (a star, then a star in a wreath), and from the badge's colour: blue with a steel rim
// for ranks 0 to 2, blue with a gold rim for 3 and 4, purple for 5 and 6, crimson from 7;
// the top rank of the force spreads wings behind its badge.
void draw_rank_chevrons(Canvas& cv, int rank) {
    const vec2 s = cv.size();
    const float u = s.x;
    // Rank 0 has one chevron, rank 1 two and all later ones three. Rockers start at rank 3: one
    // for ranks 3, 5 and 7, two for 4, 6, 8 and 9.
    const int chevrons = std::min(rank + 1, 3);
    const int rockers = rank < 3 ? 0 : (rank == 3 || rank == 5 || rank == 7) ? 1 : 2;
    const bool star = rank >= 5, wreath = rank >= 7, wings = rank >= 9;
    const float k = 0.8f;  // the badge leaves room at the sides for the top rank's wings
    // Turns badge units into canvas pixels; on a 256 pixel picture one unit is 204.8. The shapes
    // below do the reverse with q = (p - s * 0.5f) / (u * k), so both must use the same centre and
    // scale.
    auto at = [&](float x, float y) { return s * 0.5f + vec2(x, y) * (u * k); };  // badge units, centre 0
    vec4 top = rgb(0x2a5aa0), bottom = rgb(0x0c1a38), rim = rgb(0xb8c4d8);
    // These tests run from the lowest rank upward and later ones overwrite earlier colours, so
    // their order matters: rank 8 passes through purple, ends up crimson and keeps the gold rim.
    if (rank >= 3) rim = rgb(0xe0b04a);
    if (rank >= 5) top = rgb(0x5a3a8a), bottom = rgb(0x1a0c30);
    if (rank >= 7) top = rgb(0xa02a3a), bottom = rgb(0x3a0812);
    if (wings) {
        // Three long feathers a side, fanned out and up from behind the badge's shoulders.
        for (float side : {-1.0f, 1.0f})
            for (int f = 0; f < 3; ++f) {
                const float len = (0.26f - 0.035f * float(f)) * u;
                // The three feathers stand at 0.5, 0.2 and -0.1 radians, so the lowest dips a
                // little below the horizontal.
                const float ang = (0.5f - 0.3f * float(f));  // radians above the horizontal
                const vec2 dir(side * std::cos(ang), -std::sin(ang));
                // The roots lie at 0.3 units from the middle, inside the badge's half width of
                // 0.4. The badge is drawn after the wings and hides them, which is why this block
                // has to come first.
                const vec2 root = at(side * 0.3f, -0.22f + 0.1f * float(f));
                const vec2 mid = root + dir * (0.5f * len);
                const float turn = std::atan2(dir.y, dir.x);
                auto feather = steep([&](vec2 p) { return sdf::ellipse(rot(p - mid, -turn), vec2(0.0f), vec2(0.5f * len, 0.11f * len)); });
                draw_styled(cv, feather, mid.y - 0.5f * len, mid.y + 0.5f * len,
                            Style{rgb(0xfff0a0), rgb(0xc98a1a), rgb(0x4a2e08), 0.008f, 0.35f, 0.35f});
            }
    }
    auto badge = [&](vec2 p) {
        vec2 q = (p - s * 0.5f) / (u * k);
        float body = sdf::box(q, vec2(0.0f, -0.08f), vec2(0.4f, 0.36f), 0.09f);
        float point = sdf::polygon(q, {vec2(-0.4f, 0.16f), vec2(0.4f, 0.16f), vec2(0.0f, 0.56f)});
        // Distances were taken in badge units; the factor brings them back to pixels. The blend
        // softens the shoulders where the pointed part leaves the box.
        return sdf::blend(body, point, 0.06f) * u * k;
    };
    // The gradient ends are the shape's own limits: the box starts at -0.08 - 0.36 = -0.44 and the
    // point ends at 0.56.
    draw_styled(cv, badge, at(0, -0.44f).y, at(0, 0.56f).y, Style{top, bottom, rim, 0.022f, 0.25f, 0.5f});
    // A fine inner line follows the badge's edge, as stitching on a cloth patch.
    cv.stroke([&](vec2 p) { return badge(p) + 0.035f * u; }, 0.006f * u, with_alpha(rim, 0.55f));

    Style gold = kGold;
    gold.outline_w = 0.008f;
    gold.shadow = 0.35f;
    // Alone, the chevrons sit in the middle of the badge; with rockers they move up.
    const float first = rockers == 0 ? -0.16f + 0.05f * float(3 - chevrons) : -0.3f;
    for (int i = 0; i < chevrons; ++i) {
        const float y = first + 0.1f * float(i);
        auto chev = [&, y](vec2 p) {
            vec2 q = (p - s * 0.5f) / (u * k);
            // Two thick segments meet at the apex (0, y), and their outer ends hang 0.13 lower.
            float d1 = sdf::segment(q, vec2(-0.3f, y + 0.13f), vec2(0.0f, y), 0.035f);
            float d2 = sdf::segment(q, vec2(0.3f, y + 0.13f), vec2(0.0f, y), 0.035f);
            return std::min(d1, d2) * u * k;
        };
        draw_styled(cv, chev, at(0, y - 0.04f).y, at(0, y + 0.17f).y, gold);
    }
    for (int j = 0; j < rockers; ++j) {
        // A shallow arc bowed under the chevrons, its ends cut square.
        const float low = 0.21f + 0.1f * float(j), radius = 0.6f;
        // The ring's centre is one radius above low, so its lowest point touches low: 0.21 for the
        // first rocker and 0.31 for the second.
        auto rocker = [&, low](vec2 p) {
            vec2 q = (p - s * 0.5f) / (u * k);
            const vec2 c(0.0f, low - radius);
            const float arc = sdf::intersect(sdf::ring(q, c, radius, 0.035f), std::fabs(q.x) - 0.28f);
            // This keeps just the bottom of the ring, below c.y + 0.3. At the side limits of 0.28
            // the arc has risen by about 0.07 from its lowest point.
            return sdf::intersect(arc, c.y + 0.3f - q.y) * u * k;
        };
        draw_styled(cv, rocker, at(0, low - 0.11f).y, at(0, low + 0.04f).y, gold);
    }
    if (star) {
        // The wreath goes down before the star, whose tips reach 0.07u and so come close to the
        // branches at 0.08u.
        const vec2 c = at(0.0f, 0.035f);
        if (wreath) {
            Style leaf{rgb(0xfff29a), rgb(0xd89a1c), rgb(0x4a2e08), 0.006f, 0.4f, 0.4f};
            laurel(cv, c, 0.08f * u, kPi * 0.7f, kPi * 1.3f, 4, 0.03f * u, leaf);
            laurel(cv, c, 0.08f * u, kPi * 0.3f, -kPi * 0.3f, 4, 0.03f * u, leaf);
        }
        std::vector<vec2> pts = star_points(c, 0.07f * u, 0.03f * u, 5);
        draw_styled(cv, [&](vec2 p) { return sdf::polygon(p, pts); }, c.y - 0.07f * u, c.y + 0.06f * u,
                    Style{rgb(0xffffff), rgb(0xc8d4e8), rgb(0x1a2030), 0.008f, 0.3f, 0.35f});
    }
}

// Insignia of the second force: shoulder boards. Plain green boards for ranks 10 to 13, one
// gold stripe for 14 to 17, two for 18 to 21, each with 1 to 4 stars; woven gold boards with
// silver stars for 22 to 25; and for the two lords of the sky a crimson board edged in gold
// with gold stars over a wreath.
void draw_rank_board(Canvas& cv, int rank) {
    const vec2 s = cv.size();
    // Counts ranks from the first board. Rank 21 gives k = 11, so tier 2 and 4 stars; rank 26
    // gives k = 16, so tier 4 and 1 star. Ranks below 10 belong to draw_rank_chevrons and must not
    // be passed here.
    const int k = rank - 10;                // 0..17
    const int tier = std::min(k / 4, 4);    // 0..4
    const int stars = k < 16 ? k % 4 + 1 : k - 15;
    const bool lord = tier == 4, woven = tier == 3;
    auto board = [&](vec2 p) {
        // Width and height are both scaled to 0..1, but the result is multiplied by the width
        // alone. On a board of 136 by 258 the value grows by about 0.53 per pixel vertically, so
        // outlines and insets look nearly twice as thick at top and bottom. It stays under one per
        // pixel, as tile skipping requires.
        vec2 q = p / s;
        float body = sdf::box(q, vec2(0.5f, 0.56f), vec2(0.4f, 0.4f), 0.06f);
        float tip = sdf::polygon(q, {vec2(0.1f, 0.2f), vec2(0.5f, 0.06f), vec2(0.9f, 0.2f)});
        return std::min(body, tip) * s.x;
    };
    Style bs = lord    ? Style{rgb(0xc0303c), rgb(0x4a0a14), rgb(0x2a0408), 0.03f, 0.3f, 0.5f}
               : woven ? Style{rgb(0xf6d56a), rgb(0xb07a16), rgb(0x3a2408), 0.03f, 0.35f, 0.5f}
                       : Style{rgb(0x6b7a4a), rgb(0x2f3a1e), rgb(0x141a0c), 0.03f, 0.3f, 0.5f};
    draw_styled(cv, board, 0.05f * s.y, 0.97f * s.y, bs);
    if (tier == 1 || tier == 2) {
        const int stripes = tier;
        for (int i = 0; i < stripes; ++i) {
            // A single stripe runs down the middle; two stand at a third and two thirds of the
            // width, with the stars between them.
            const float x = stripes == 1 ? 0.5f : (i == 0 ? 0.33f : 0.67f);
            cv.fill([&](vec2 p) { return sdf::intersect(board(p) + 0.08f * s.x, std::fabs(p.x - x * s.x) - 0.05f * s.x); },
                    Linear{vec2(0, 0), vec2(0, s.y), rgb(0xf0d060), rgb(0xb08a20)});
        }
    } else if (woven || lord) {
        // A zig-zag weave over the field; on the lords' board it is a gold edging only.
        cv.fill(steep([&](vec2 p) {
            // The pattern repeats every tenth of the width going down, and the x term bends its
            // rows into a V around the middle. z is negative for 36 percent of each period, from
            // 0.32 to 0.68 of it.
            float z = std::fabs(std::fmod(p.y / s.x * 10.0f + std::fabs(p.x / s.x - 0.5f) * 6.0f + 100.0f, 1.0f) - 0.5f) - 0.18f;
            // For a lord this is a band from 0.05 to 0.13 of the width inside the edge; the
            // negated second term cuts out the middle. Otherwise it is the whole field further in
            // than 0.07.
            float area = lord ? std::max(board(p) + 0.05f * s.x, -(board(p) + 0.13f * s.x)) : board(p) + 0.07f * s.x;
            // One pattern period is a tenth of the width, so this factor turns z into roughly
            // pixels and keeps the weave's edges about a pixel soft.
            return sdf::intersect(area, z * s.x * 0.1f);
        }), lord ? rgb(0xffd25a, 0.85f) : vec4(0.45f, 0.28f, 0.05f, 0.35f));
        if (lord) cv.stroke([&](vec2 p) { return board(p) + 0.13f * s.x; }, 0.012f * s.x, rgb(0xffd25a));
    }
    // A button at the narrow end, as on a real board.
    draw_styled(cv, [&](vec2 p) { return sdf::circle(p, s * vec2(0.5f, 0.16f), 0.09f * s.x); }, 0.12f * s.y, 0.2f * s.y, kGold);
    // The stars stand in a line down the middle, smaller where there are more of them.
    const float spacing = std::min(0.2f, 0.62f / float(stars)) * s.y;
    // Up to three stars stand 0.2 of the height apart, four only 0.155. As 0.48 of the spacing is
    // less than half, neighbours never touch: on a board 258 pixels high the radius is about 24.8
    // pixels for up to three stars and 19.2 for four.
    const float radius = std::min((lord ? 0.3f : woven ? 0.25f : 0.21f) * s.x, 0.48f * spacing);
    const float mid = 0.6f * s.y;
    if (lord) {
        Style leaf{rgb(0xfff29a), rgb(0xd89a1c), rgb(0x4a2e08), 0.006f, 0.4f, 0.4f};
        // The wreath surrounds the lowest star: with one star the offset is zero, with two it is
        // half a spacing down.
        const vec2 c(0.5f * s.x, mid + 0.5f * float(stars - 1) * spacing);
        laurel(cv, c, 1.05f * radius, kPi * 0.55f, kPi * 1.25f, 4, 0.25f * radius, leaf);
        laurel(cv, c, 1.05f * radius, kPi * 0.45f, -kPi * 0.25f, 4, 0.25f * radius, leaf);
    }
    for (int i = 0; i < stars; ++i) {
        // Centres the row on mid: three stars get offsets of -1, 0 and 1 spacings, two get -0.5
        // and 0.5.
        const float y = mid + (float(i) - 0.5f * float(stars - 1)) * spacing;
        std::vector<vec2> pts = star_points(vec2(0.5f * s.x, y), radius, radius * 0.43f, 5);
        Style st = woven ? Style{rgb(0xfff6d0), rgb(0xd8d0c0), rgb(0x4a3008), 0.012f, 0.3f, 0.35f}
                         : Style{rgb(0xfff29a), rgb(0xc98a1a), rgb(0x2a1a04), 0.012f, 0.4f, 0.35f};
        draw_styled(cv, [&](vec2 p) { return sdf::polygon(p, pts); }, y - radius, y + 0.8f * radius, st);
    }
}

void draw_captain(Canvas& cv) {
    vec2 s = cv.size();  // 2:1
    // The face is measured in heights, the shorter side of this wide picture, so that it keeps its
    // proportions. The bubble and shoulders use fractions of both sides instead.
    float u = s.y;
    // Speech bubble first, behind the portrait: the hint text is drawn over its middle.
    auto bubble = [&](vec2 p) {
        float body = sdf::box(p, vec2(0.62f * s.x, 0.47f * s.y), vec2(0.36f * s.x, 0.40f * s.y), 0.12f * u);
        float tail = sdf::polygon(p, {vec2(0.27f * s.x, 0.55f * s.y), vec2(0.33f * s.x, 0.68f * s.y), vec2(0.2f * s.x, 0.78f * s.y)});
        return std::min(body, tail);
    };
    draw_styled(cv, bubble, 0.07f * s.y, 0.87f * s.y, Style{rgb(0xffffff), rgb(0xdce6f2), rgb(0x1f2a3a), 0.012f, 0.0f, 0.45f});
    vec2 head(0.15f * s.x, 0.44f * s.y);
    // Shoulders and flight suit collar.
    auto suit = [&](vec2 p) {
        // The ellipse is centred just below the picture, so only the top of it shows, as
        // shoulders.
        return sdf::intersect(sdf::ellipse(p, vec2(head.x, 1.02f * s.y), vec2(0.15f * s.x, 0.3f * s.y)), p.y - 0.995f * s.y);
    };
    draw_styled(cv, suit, 0.7f * s.y, 1.0f * s.y, Style{rgb(0x6b7a4a), rgb(0x3a4424), rgb(0x141a0c), 0.01f, 0.2f, 0.0f});
    cv.fill([&](vec2 p) { return sdf::polygon(p, {head + vec2(-0.07f, 0.3f) * u, head + vec2(0.0f, 0.45f) * u, head + vec2(0.07f, 0.3f) * u, head + vec2(0.0f, 0.36f) * u}); },
            rgb(0xe8e2c8));
    // A gold wing badge on the chest.
    cv.fill([&](vec2 p) { return sdf::ellipse(p, head + vec2(0.13f, 0.46f) * u, vec2(0.045f, 0.012f) * u); }, rgb(0xf0c040));
    // Neck, face, ears.
    cv.fill([&](vec2 p) { return sdf::box(p, head + vec2(0.0f, 0.24f) * u, vec2(0.06f, 0.08f) * u, 0.02f * u); }, rgb(0xc98a62));
    auto face = [&](vec2 p) {
        float f = sdf::ellipse(p, head + vec2(0.0f, 0.04f) * u, vec2(0.14f, 0.19f) * u);
        float ears = std::min(sdf::circle(p, head + vec2(-0.14f, 0.04f) * u, 0.035f * u), sdf::circle(p, head + vec2(0.14f, 0.04f) * u, 0.035f * u));
        // The tiny blend joins the ears to the head, so that a single outline runs around all
        // three.
        return sdf::blend(f, ears, 0.01f * u);
    };
    draw_styled(cv, face, head.y - 0.15f * u, head.y + 0.23f * u, Style{rgb(0xf2c69a), rgb(0xd09068), rgb(0x3a2014), 0.008f, 0.15f, 0.0f});
    // Square jaw shadow, moustache, smile, eyes with a wink of light, bushy brows.
    cv.fill([&](vec2 p) { return sdf::intersect(face(p), head.y + 0.12f * u - p.y); }, vec4(0.55f, 0.3f, 0.2f, 0.18f));
    // The halves of the moustache are turned by 0.25 radians in opposite directions, each about
    // its own centre, which makes them droop to the sides.
    cv.fill([&](vec2 p) {
        return std::min(sdf::ellipse(rot(p - (head + vec2(-0.045f, 0.1f) * u), 0.25f), vec2(0.0f), vec2(0.055f, 0.02f) * u),
                        sdf::ellipse(rot(p - (head + vec2(0.045f, 0.1f) * u), -0.25f), vec2(0.0f), vec2(0.055f, 0.02f) * u));
    }, rgb(0x5a3a22));
    // The mouth is the bottom of a ring: its lowest point is 0.15u under the head's centre, and
    // the parts above 0.13u are cut off.
    cv.fill([&](vec2 p) { return sdf::intersect(sdf::ring(p, head + vec2(0.0f, 0.1f) * u, 0.05f * u, 0.007f * u), head.y + 0.13f * u - p.y); },
            rgb(0x6a2a1a));
    for (int e = -1; e <= 1; e += 2) {
        vec2 eye = head + vec2(0.055f * float(e), 0.01f) * u;
        cv.fill([&](vec2 p) { return sdf::ellipse(p, eye, vec2(0.022f, 0.026f) * u); }, rgb(0xffffff));
        cv.fill([&](vec2 p) { return sdf::circle(p, eye + vec2(0.004f, 0.004f) * u, 0.013f * u); }, rgb(0x2a4a7a));
        cv.fill([&](vec2 p) { return sdf::circle(p, eye + vec2(0.0f, 0.0f) * u, 0.004f * u); }, rgb(0xffffff));
        // The left end of the brow is at -0.045 for both eyes, while the right end is at -0.062
        // for the left eye and -0.038 for the right, so both brows slope down away from the nose.
        cv.fill([&](vec2 p) { return sdf::segment(p, eye + vec2(-0.03f, -0.045f) * u, eye + vec2(0.03f, -0.05f + 0.012f * float(e)) * u, 0.01f * u); },
                rgb(0x4a2e1a));
    }
    cv.fill([&](vec2 p) { return sdf::ellipse(p, head + vec2(0.0f, 0.06f) * u, vec2(0.018f, 0.03f) * u); }, vec4(0.7f, 0.4f, 0.3f, 0.5f));
    // Flight helmet with raised visor and a star.
    auto helmet = [&](vec2 p) {
        // The helmet comes after the face and covers the forehead; the cut at 0.03u above the
        // head's centre leaves the eyes free. The visor and the star have to follow it.
        float dome = sdf::ellipse(p, head + vec2(0.0f, -0.06f) * u, vec2(0.165f, 0.16f) * u);
        return sdf::intersect(dome, p.y - (head.y - 0.03f * u));
    };
    draw_styled(cv, helmet, head.y - 0.22f * u, head.y - 0.03f * u, Style{rgb(0xf2f4f8), rgb(0x9aa4b4), rgb(0x1f2530), 0.012f, 0.5f, 0.0f});
    auto visor = [&](vec2 p) { return sdf::box(p, head + vec2(0.0f, -0.12f) * u, vec2(0.13f, 0.035f) * u, 0.03f * u); };
    draw_styled(cv, visor, head.y - 0.155f * u, head.y - 0.085f * u, Style{rgb(0x7ad8ff), rgb(0x1a4a8a), rgb(0x0c1a2a), 0.006f, 0.7f, 0.0f});
    std::vector<vec2> st = star_points(head + vec2(0.0f, -0.19f) * u, 0.03f * u, 0.012f * u, 5);
    cv.fill([&](vec2 p) { return sdf::polygon(p, st); }, rgb(0xe53a2a));
}

void draw_hand(Canvas& cv) {
    vec2 s = cv.size();
    float u = s.x;
    // The hand is drawn in its own 0..1 frame and set a little smaller and lower in the picture,
    // so that the tap lines above the fingertip fit inside it.
    const float k = 0.92f;
    const vec2 at(0.5f, 0.535f);
    // Takes a point of the hand's frame to canvas pixels. The fingertip (0.42, 0.14) lands at
    // about (109, 52) on a 256 pixel picture.
    auto place = [&](vec2 q) { return ((q - vec2(0.5f)) * k + at) * u; };
    // A gloved hand pointing up, as in a cartoon tutorial.
    auto shape = [&](vec2 p) {
        // The exact inverse of place(). If one is changed without the other, the creases and tap
        // lines no longer sit on the hand.
        vec2 q = (p / u - at) / k + vec2(0.5f);
        float palm = sdf::box(q, vec2(0.52f, 0.66f), vec2(0.17f, 0.15f), 0.08f);
        float index = sdf::segment(q, vec2(0.42f, 0.55f), vec2(0.42f, 0.14f), 0.065f);
        float f2 = sdf::segment(q, vec2(0.54f, 0.55f), vec2(0.55f, 0.46f), 0.062f);
        float f3 = sdf::segment(q, vec2(0.64f, 0.57f), vec2(0.65f, 0.5f), 0.058f);
        float f4 = sdf::segment(q, vec2(0.72f, 0.61f), vec2(0.72f, 0.56f), 0.05f);
        float thumb = sdf::segment(q, vec2(0.4f, 0.72f), vec2(0.28f, 0.6f), 0.06f);
        float cuff = sdf::box(q, vec2(0.54f, 0.86f), vec2(0.15f, 0.06f), 0.03f);
        float d = sdf::blend(palm, index, 0.02f);
        d = sdf::blend(d, f2, 0.02f);
        d = sdf::blend(d, f3, 0.02f);
        d = sdf::blend(d, f4, 0.02f);
        d = sdf::blend(d, thumb, 0.03f);
        // The cuff is joined with a plain minimum, so its seam stays sharp where the fingers blend
        // into the palm. The factor k * u undoes both scalings of q and gives pixels.
        return std::min(d, cuff) * k * u;
    };
    // Motion lines fanning out above the fingertip: "tap here".
    const vec2 tip = place(vec2(0.42f, 0.14f));
    for (int i = -1; i <= 1; ++i) {
        // The three lines lean -0.7, 0 and 0.7 radians from straight up. They start 0.1u from the
        // tip's centre, clear of the finger's 0.06u radius and its 0.025u outline.
        float a = 0.7f * float(i);
        vec2 dir(std::sin(a), -std::cos(a));
        vec2 from = tip + dir * 0.1f * u, to = tip + dir * 0.15f * u;
        cv.fill([&](vec2 p) { return sdf::segment(p, from, to, 0.011f * u); }, rgb(0xffe27a));
    }
    draw_styled(cv, shape, place(vec2(0.5f, 0.08f)).y, place(vec2(0.5f, 0.92f)).y,
                Style{rgb(0xffffff), rgb(0xd4dbe6), rgb(0x1a1f2b), 0.025f, 0.3f, 0.5f});
    // Knuckle creases.
    for (float x : {0.54f, 0.64f})
        cv.fill([&](vec2 p) { return sdf::segment(p, place(vec2(x, 0.58f)), place(vec2(x + 0.01f, 0.64f)), 0.006f * u); },
                vec4(0.3f, 0.35f, 0.45f, 0.6f));
    cv.fill([&](vec2 p) { return sdf::segment(p, place(vec2(0.4f, 0.83f)), place(vec2(0.68f, 0.83f)), 0.007f * u); },
            vec4(0.3f, 0.35f, 0.45f, 0.6f));
}

void draw_clouds(Canvas& cv, float y, float scale, vec4 col, std::uint32_t seed) {
    vec2 s = cv.size();
    // The generator starts from the given seed on every call, so the same arguments draw the same
    // clouds, as a picture that may be either cached or redrawn needs.
    nz::Rng rng(seed);
    for (int i = 0; i < 7; ++i) {
        // Three numbers are taken per cloud, in the order x, y, width. Another call to rng in this
        // loop would move every cloud after it.
        float cx = rng.range(0.0f, 1.0f) * s.x, cy = (y + rng.range(-0.06f, 0.06f)) * s.y, w = rng.range(0.08f, 0.16f) * s.x * scale;
        auto cloud = [&](vec2 p) {
            float d = sdf::ellipse(p, vec2(cx, cy), vec2(w, w * 0.22f));
            d = sdf::blend(d, sdf::circle(p, vec2(cx - w * 0.3f, cy - w * 0.12f), w * 0.3f), w * 0.1f);
            d = sdf::blend(d, sdf::circle(p, vec2(cx + w * 0.2f, cy - w * 0.18f), w * 0.38f), w * 0.1f);
            // Cuts the cloud off a little below its centre, which gives it the flat base.
            return sdf::intersect(d, p.y - cy - w * 0.12f);
        };
        cv.fill(cloud, Linear{vec2(0, cy - w * 0.6f), vec2(0, cy + w * 0.15f), col, darken(col, 0.12f)}, 2.0f);
    }
}

void draw_background_menu(Canvas& cv) {
    vec2 s = cv.size();
    cv.fill([](vec2) { return -1.0f; }, Linear{vec2(0, 0), vec2(0, s.y), rgb(0x1a4a9a), rgb(0x8ac8f0)});
    vec2 sun(0.78f * s.x, 0.3f * s.y);
    cv.fill(steep([&](vec2 p) {
        vec2 d = p - sun;
        // A full turn spans 18 units and the fold has a period of 2, so there are nine rays. The
        // offset keeps the argument of fmod positive.
        float k = std::fabs(std::fmod(std::atan2(d.y, d.x) * 9.0f / kPi + 100.5f, 2.0f) - 1.0f);
        // With a feather of 8 the factor 30 spreads the ray's edge over k from about 0.32 to 0.58,
        // a soft beam instead of a hard wedge.
        return (k - 0.45f) * 30.0f;
    }), Radial{sun, 0.8f * s.x, rgb(0xffffff, 0.16f), rgb(0xffffff, 0.0f)}, 8.0f);
    cv.glow([&](vec2 p) { return sdf::circle(p, sun, 0.05f * s.x); }, 0.12f * s.x, rgb(0xfff2c0, 0.7f));
    cv.fill([&](vec2 p) { return sdf::circle(p, sun, 0.05f * s.x); }, rgb(0xfffbe8));
    draw_clouds(cv, 0.55f, 1.4f, rgb(0xffffff, 0.85f), 7);
    // Far mountain ridges in aerial perspective.
    for (int layer = 0; layer < 3; ++layer) {
        // The ridges go from far to near, at 0.72, 0.82 and 0.92 of the height and from pale to
        // dark. Each one covers everything below its own line, so painting them in another order
        // would hide the nearer ones.
        float base = 0.72f + 0.1f * float(layer);
        vec4 col = mix(rgb(0x9cc0e0), rgb(0x2a4a6a), float(layer) / 2.0f);
        cv.fill(steep([&](vec2 p) {
            float x = p.x / s.x;
            // Each layer samples its own row of the noise with its own seed, so that the ridges do
            // not repeat one another. A noise value of 1 lifts the line by 0.09 of the height and
            // a value of -1 leaves it at base.
            float ridge = base - 0.09f * (0.5f + 0.5f * nz::ridged(x * 3.0f, float(layer) * 7.0f, 40u + std::uint32_t(layer), 4));
            return (ridge * s.y - p.y);
        }), col, 1.5f);
    }
    cv.tint([&](vec2 p) {
        // Full brightness in the middle; in the corners the scaled offset is (0.6, 0.8), of length
        // 1, which leaves 1 - 0.35 = 0.65. tint() multiplies what is already there, so it has to
        // come last.
        float v = 1.0f - 0.35f * std::pow(glm::length((p / s - vec2(0.5f)) * vec2(1.2f, 1.6f)), 2.0f);
        return vec4(v, v, v, 1.0f);
    });
}

void draw_background_hangar(Canvas& cv) {
    vec2 s = cv.size();
    cv.fill([](vec2) { return -1.0f; }, Linear{vec2(0, 0), vec2(0, s.y), rgb(0x2a3442), rgb(0x121820)});
    // Back wall: corrugated panels.
    cv.fill(steep([&](vec2 p) {
        // Gives 48 panels across the width. A panel is lit where k is under 0.2, which is 40
        // percent of its width, and the factor 8 with a feather of 3 softens its sides.
        float k = std::fabs(std::fmod(p.x / s.x * 48.0f, 1.0f) - 0.5f);
        return sdf::intersect(p.y - 0.62f * s.y, (k - 0.2f) * 8.0f);
    }), rgb(0x3a4656, 0.6f), 3.0f);
    // Roof trusses converging toward the back.
    for (int i = 0; i <= 8; ++i) {
        float x = float(i) / 8.0f;
        // The upper ends are spread over the whole width, and the lower ends are pulled in to 55
        // percent around the middle: x = 0 leads to 0.225 and x = 1 to 0.775.
        cv.fill([&](vec2 p) { return sdf::segment(p, vec2(x * s.x, 0.0f), vec2((0.5f + (x - 0.5f) * 0.55f) * s.x, 0.3f * s.y), 0.006f * s.x); },
                rgb(0x4a5668));
    }
    cv.fill([&](vec2 p) { return sdf::segment(p, vec2(0.0f, 0.3f * s.y), vec2(s.x, 0.3f * s.y), 0.008f * s.x); }, rgb(0x56647a));
    // Hanging lights with cones.
    for (int i = 0; i < 3; ++i) {
        vec2 l((0.25f + 0.25f * float(i)) * s.x, 0.32f * s.y);
        cv.fill(steep([&](vec2 p) {
            vec2 d = p - l;
            // The cone widens by 0.45 pixels to each side per pixel down, and the second term cuts
            // away what would lie above the lamp. The wide feather of 20 blurs its edge.
            return std::max(std::fabs(d.x) - d.y * 0.45f, -d.y);
        }), Linear{l, l + vec2(0.0f, 0.6f * s.y), rgb(0xfff0c8, 0.22f), rgb(0xfff0c8, 0.0f)}, 20.0f);
        cv.glow([&](vec2 p) { return sdf::ellipse(p, l, vec2(0.03f * s.x, 0.008f * s.x)); }, 0.03f * s.x, rgb(0xfff4d0, 0.8f));
    }
    // Floor with painted lines running toward the door.
    cv.fill([&](vec2 p) { return 0.68f * s.y - p.y; }, Linear{vec2(0, 0.68f * s.y), vec2(0, s.y), rgb(0x39424c), rgb(0x1a1e24)});
    cv.fill(steep([&](vec2 p) {
        // t is 0 at the back of the floor and 1 at the picture's bottom. It widens the middle line
        // from 0.01 to 0.04 of the width on each side, which gives the perspective.
        float t = (p.y - 0.68f * s.y) / (0.32f * s.y);
        float half = 0.01f * s.x + t * 0.03f * s.x;
        return sdf::intersect(std::fabs(p.x - 0.5f * s.x) - half, 0.68f * s.y - p.y);
    }), rgb(0xf0c040, 0.75f));
    for (int side = -1; side <= 1; side += 2)
        cv.fill(steep([&](vec2 p) {
            float t = (p.y - 0.68f * s.y) / (0.32f * s.y);
            // The side lines start 0.18 of the width from the middle and spread by 0.5 more, so
            // they leave the picture at t = 0.64, before its lower edge.
            float x = 0.5f * s.x + float(side) * (0.18f + t * 0.5f) * s.x;
            return sdf::intersect(std::fabs(p.x - x) - (0.004f + 0.01f * t) * s.x, 0.68f * s.y - p.y);
        }), rgb(0xffffff, 0.35f));
    cv.tint([&](vec2 p) {
        // The darkening is centred a little low, so the upper corners lose the most and keep about
        // 0.4 of their brightness.
        float v = 1.0f - 0.5f * std::pow(glm::length((p / s - vec2(0.5f, 0.55f)) * vec2(1.3f, 1.6f)), 2.0f);
        return vec4(v, v, v, 1.0f);
    });
}

void draw_background_map(Canvas& cv) {
    vec2 s = cv.size();
    // A navigator's chart: ocean blue with contour rings, a grid and compass rose.
    cv.fill([](vec2) { return -1.0f; }, Linear{vec2(0, 0), vec2(0, s.y), rgb(0x0e3a5a), rgb(0x06182a)});
    cv.fill(steep([&](vec2 p) {
        float n = nz::fbm(p.x / s.x * 3.0f, p.y / s.y * 1.7f, 91u, 5);
        // band is close to 0.5 where n * 8 is near a whole number, so a contour line appears at
        // every step of 0.125 in the noise. The added 100 keeps fmod's argument positive where n
        // is negative.
        float band = std::fabs(std::fmod(n * 8.0f + 100.0f, 1.0f) - 0.5f);
        return (0.46f - band) * 12.0f;
    }), rgb(0x6ad0ff, 0.18f), 2.0f);
    cv.fill(steep([&](vec2 p) {
        // Must sample the noise exactly as above. Land is where n exceeds 0.12, and with the same
        // scale and seed its coast runs along the contour lines.
        float n = nz::fbm(p.x / s.x * 3.0f, p.y / s.y * 1.7f, 91u, 5);
        return (0.12f - n) * 60.0f;
    }), rgb(0x2a6a5a, 0.55f), 3.0f);
    cv.fill([&](vec2 p) {
        // The width sets the spacing in both directions, which makes the cells square. gx and gy
        // peak on the grid lines, so the result is the distance to the nearest line less 0.8 of a
        // pixel: a true distance, which needs no steep().
        float gx = std::fabs(std::fmod(p.x, s.x / 12.0f) - s.x / 24.0f), gy = std::fabs(std::fmod(p.y, s.x / 12.0f) - s.x / 24.0f);
        return s.x / 24.0f - 0.8f - std::max(gx, gy);
    }, rgb(0x9ae0ff, 0.15f));
    vec2 c(0.86f * s.x, 0.78f * s.y);
    float r = 0.1f * s.y;
    cv.stroke([&](vec2 p) { return sdf::circle(p, c, r); }, 2.0f, rgb(0xcfefff, 0.6f));
    std::vector<vec2> rose = star_points(c, r * 0.95f, r * 0.2f, 4);
    cv.fill([&](vec2 p) { return sdf::polygon(p, rose); }, Radial{c, r, rgb(0xffffff, 0.75f), rgb(0x8ad0ff, 0.5f)});
    cv.tint([&](vec2 p) {
        float v = 1.0f - 0.45f * std::pow(glm::length((p / s - vec2(0.5f)) * vec2(1.2f, 1.5f)), 2.0f);
        return vec4(v, v, v, 1.0f);
    });
}

void draw_decoy(Canvas& cv) {
    round_button(cv, kOrange);
    vec2 s = cv.size(), c = s * 0.5f;
    // Flares bursting from a point: three arcs of sparks.
    for (int i = 0; i < 5; ++i) {
        // The five trails fan out at -0.9, -0.45, 0, 0.45 and 0.9 radians from straight up.
        float a = -kPi / 2.0f + (float(i) - 2.0f) * 0.45f;
        vec2 d(std::cos(a), std::sin(a));
        // All trails share one starting point below the button's centre. Each spark is painted
        // after its own trail, so it covers the trail's end.
        vec2 from = c + vec2(0.0f, 0.18f * s.y), to = from + d * (0.3f * s.x);
        auto trail = [&](vec2 p) { return sdf::segment(p, from, to, 0.018f * s.x); };
        draw_symbol(cv, trail, vec4(1.0f, 0.97f, 0.9f, 0.9f));
        cv.glow([&](vec2 p) { return sdf::circle(p, to, 0.04f * s.x); }, 0.05f * s.x, rgb(0xffffff, 0.6f));
        cv.fill([&](vec2 p) { return sdf::circle(p, to, 0.04f * s.x); }, rgb(0xfffbe0));
    }
}

void draw_roll(Canvas& cv) {
    round_button(cv, kBlue);
    vec2 s = cv.size(), c = s * 0.5f;
    auto arc = steep([&](vec2 p) {
        float ring = sdf::ring(p, c, 0.22f * s.x, 0.035f * s.x);
        vec2 d = p - c;
        float ang = std::atan2(d.y, d.x);
        // Keeps angles from -2.6 to 2.0 radians. The gap that remains contains pi, where atan2
        // jumps, so the jump never cuts through the visible arc.
        return sdf::intersect(ring, (std::fabs(ang + 0.3f) - 2.3f) * 0.22f * s.x);
    });
    auto head = [&](vec2 p) {
        // The arrowhead sits at the arc's end at 2.0 radians. Change the 0.3 and 2.3 here together
        // with those in the arc.
        float a = -0.3f + 2.3f;
        vec2 tip = c + vec2(std::cos(a), std::sin(a)) * 0.22f * s.x;
        vec2 t(-std::sin(a), std::cos(a));
        vec2 n(std::cos(a), std::sin(a));
        // The base runs across the ring along n, and the point lies ahead along t, the direction
        // of growing angle, which is clockwise on screen.
        return sdf::polygon(p, {tip + n * 0.09f * s.x, tip - n * 0.09f * s.x, tip + t * 0.11f * s.x});
    };
    draw_symbol(cv, [&](vec2 p) { return std::min(arc(p), head(p)); });
    // A little plane silhouette in the middle.
    draw_symbol(cv, [&](vec2 p) {
        float body = sdf::segment(p, c + vec2(0.0f, -0.08f) * s.x, c + vec2(0.0f, 0.08f) * s.x, 0.022f * s.x);
        float wing = sdf::segment(p, c + vec2(-0.11f, 0.01f) * s.x, c + vec2(0.11f, 0.01f) * s.x, 0.016f * s.x);
        float tail = sdf::segment(p, c + vec2(-0.045f, 0.07f) * s.x, c + vec2(0.045f, 0.07f) * s.x, 0.012f * s.x);
        return std::min({body, wing, tail});
    });
}

void draw_boost(Canvas& cv) {
    round_button(cv, kRed);
    vec2 s = cv.size(), c = s * 0.5f;
    for (int i = 0; i < 2; ++i) {
        // Two chevrons, at 0.52 and 0.38 of the height; the first is the lower one. Their arms
        // fall by 0.14 from apex to foot, the same as the step between them, so they nest.
        float y = (0.52f - 0.14f * float(i)) * s.y;
        draw_symbol(cv, [&](vec2 p) {
            return std::min(sdf::segment(p, vec2(c.x - 0.16f * s.x, y + 0.1f * s.y), vec2(c.x, y - 0.04f * s.y), 0.04f * s.x),
                            sdf::segment(p, vec2(c.x + 0.16f * s.x, y + 0.1f * s.y), vec2(c.x, y - 0.04f * s.y), 0.04f * s.x));
        });
    }
    cv.glow([&](vec2 p) { return sdf::ellipse(p, c + vec2(0.0f, 0.24f) * s.x, vec2(0.07f, 0.04f) * s.x); }, 0.05f * s.x, rgb(0xffe27a, 0.9f));
}

void draw_shield_icon(Canvas& cv) {
    vec2 s = cv.size();
    auto shield = [&](vec2 p) {
        vec2 q = p / s;
        float top = sdf::box(q, vec2(0.5f, 0.36f), vec2(0.33f, 0.22f), 0.06f);
        float point = sdf::polygon(q, {vec2(0.17f, 0.45f), vec2(0.83f, 0.45f), vec2(0.5f, 0.92f)});
        return sdf::blend(top, point, 0.08f) * s.x;
    };
    cv.glow(shield, 0.06f * s.x, rgb(0x5ac8ff, 0.5f));
    draw_styled(cv, shield, 0.12f * s.y, 0.92f * s.y, kBlue);
    cv.stroke([&](vec2 p) { return shield(p) + 0.06f * s.x; }, 0.02f * s.x, vec4(1, 1, 1, 0.55f));
    std::vector<vec2> st = star_points(s * vec2(0.5f, 0.46f), 0.17f * s.x, 0.075f * s.x, 5);
    draw_symbol(cv, [&](vec2 p) { return sdf::polygon(p, st); });
}

void draw_health_icon(Canvas& cv) {
    vec2 s = cv.size();
    auto heart = [&](vec2 p) {
        vec2 q = (p - s * vec2(0.5f, 0.46f)) / s.x;
        // Folding x onto its positive side lets one lobe and one half of the point describe the
        // whole heart: a sample at -0.17 reads the lobe centred at 0.17.
        q.x = std::fabs(q.x);
        float lobe = sdf::circle(q, vec2(0.17f, -0.09f), 0.2f);
        float point = sdf::polygon(q, {vec2(0.0f, -0.05f), vec2(0.34f, 0.02f), vec2(0.0f, 0.38f), vec2(-0.01f, 0.38f)});
        return sdf::blend(lobe, point, 0.05f) * s.x;
    };
    cv.glow(heart, 0.06f * s.x, rgb(0xff5a5a, 0.5f));
    draw_styled(cv, heart, 0.2f * s.y, 0.85f * s.y, kRed);
    draw_symbol(cv, [&](vec2 p) {
        vec2 c = s * vec2(0.5f, 0.47f);
        // Two equal bars at right angles, one centre for both, make the cross.
        return std::min(sdf::box(p, c, vec2(0.14f, 0.045f) * s.x, 0.01f * s.x), sdf::box(p, c, vec2(0.045f, 0.14f) * s.x, 0.01f * s.x));
    });
}

void draw_radar_back(Canvas& cv) {
    vec2 s = cv.size(), c = s * 0.5f;
    float r = 0.47f * s.x;
    auto disc = [&](vec2 p) { return sdf::circle(p, c, r); };
    cv.fill(disc, Radial{c, r, rgb(0x0e4a3a, 0.82f), rgb(0x03160f, 0.9f)});
    for (int i = 1; i <= 3; ++i)
        cv.stroke([&](vec2 p) { return sdf::circle(p, c, r * float(i) / 3.0f); }, 1.5f, rgb(0x5affb0, 0.35f));
    cv.fill([&](vec2 p) { return sdf::intersect(disc(p), std::min(std::fabs(p.x - c.x), std::fabs(p.y - c.y)) - 0.7f); }, rgb(0x5affb0, 0.3f));
    cv.stroke(disc, 0.03f * s.x, Linear{vec2(0, 0), vec2(0, s.y), rgb(0xd0e8e0), rgb(0x50645c)});
    cv.glow([&](vec2 p) { return std::fabs(disc(p)) - 0.015f * s.x; }, 0.02f * s.x, rgb(0x5affb0, 0.3f));
}

// The sweep on its own, so that the radar can turn it over a still face: a wedge that fades
// behind its leading edge, on a transparent square the size of the face.
void draw_radar_sweep(Canvas& cv) {
    vec2 s = cv.size(), c = s * 0.5f;
    float r = 0.47f * s.x;
    auto disc = [&](vec2 p) { return sdf::circle(p, c, r); };
    auto behind_of = [&](vec2 p) {
        vec2 d = p - c;
        // Measures how far the sample lies clockwise from straight up, from 0 to 2 pi: straight up
        // gives 0 and right gives pi/2. The added 4 pi keeps fmod's argument positive.
        return std::fmod(std::atan2(d.y, d.x) + kPi * 0.5f + 4.0f * kPi, 2.0f * kPi);
    };
    // The shape jumps between inside and outside, so it needs steep(). The paint is evaluated only
    // on covered pixels, where the angle is below 1.2; beyond that, pow would get a negative base
    // and return NaN.
    cv.fill(steep([&](vec2 p) { return sdf::intersect(disc(p), behind_of(p) < 1.2f ? -1.0f : 1.0f); }),
            [&](vec2 p) { return rgb(0x5affb0, 0.9f * std::pow(1.0f - behind_of(p) / 1.2f, 0.7f)); });
}

void draw_dot(Canvas& cv, vec4 col) {
    vec2 s = cv.size(), c = s * 0.5f;
    // The halo has to end inside the square: at 64 pixels the circle's radius is 11.5 and the glow
    // reaches 19.2 further, 30.7 in all against 32 to the edge.
    cv.glow([&](vec2 p) { return sdf::circle(p, c, 0.18f * s.x); }, 0.2f * s.x, with_alpha(col, 0.7f));
    // The light centre is moved up and to the left, which makes the flat dot look like a lit ball.
    cv.fill([&](vec2 p) { return sdf::circle(p, c, 0.2f * s.x); }, Radial{c - vec2(0.05f * s.x), 0.25f * s.x, lighten(col, 0.7f), col});
}

void draw_music(Canvas& cv, bool on) {
    round_button(cv, on ? kGreen : Style{rgb(0xb0b8c4), rgb(0x5a6270)});
    vec2 s = cv.size();
    auto note = [&](vec2 p) {
        vec2 q = p / s;
        // Both note heads are turned about their own centres by the same angle, and the stems rise
        // from their right sides to the slanted beam.
        float h1 = sdf::ellipse(rot(q - vec2(0.37f, 0.64f), -0.4f), vec2(0.0f), vec2(0.075f, 0.055f));
        float h2 = sdf::ellipse(rot(q - vec2(0.63f, 0.58f), -0.4f), vec2(0.0f), vec2(0.075f, 0.055f));
        float st1 = sdf::box(q, vec2(0.425f, 0.45f), vec2(0.016f, 0.19f));
        float st2 = sdf::box(q, vec2(0.675f, 0.39f), vec2(0.016f, 0.19f));
        float beam = sdf::polygon(q, {vec2(0.41f, 0.25f), vec2(0.69f, 0.19f), vec2(0.69f, 0.27f), vec2(0.41f, 0.33f)});
        return std::min({h1, h2, st1, st2, beam}) * s.x;
    };
    draw_symbol(cv, note);
    if (!on) {
        auto slash = [&](vec2 p) { return sdf::segment(p, s * vec2(0.25f, 0.25f), s * vec2(0.75f, 0.75f), 0.04f * s.x); };
        // A white copy, wider by 0.02 of the width on each side, goes under the red slash and
        // separates it from the white note.
        cv.fill([&](vec2 p) { return slash(p) - 0.02f * s.x; }, rgb(0xffffff));
        cv.fill(slash, rgb(0xe0201a));
    }
}

// A phone seen from the front, rounded corners and a screen.
void phone(Canvas& cv, vec2 c, float angle, float scale) {
    // Sizes are fractions of scale, for which callers pass the picture's width in pixels. Turning
    // the sample by -angle turns the phone by angle, clockwise when positive. The screen uses the
    // same turn and stays aligned.
    auto body = [&](vec2 p) { return sdf::box(rot(p - c, -angle), vec2(0.0f), vec2(0.16f, 0.3f) * scale, 0.05f * scale); };
    auto screen = [&](vec2 p) { return sdf::box(rot(p - c, -angle), vec2(0.0f, -0.01f * scale), vec2(0.13f, 0.24f) * scale, 0.015f * scale); };
    draw_styled(cv, body, c.y - 0.3f * scale, c.y + 0.3f * scale, Style{rgb(0x4a5262), rgb(0x14181e), rgb(0x0a0c10), 0.012f, 0.3f, 0.5f});
    cv.fill(screen, Linear{c - vec2(0.0f, 0.24f * scale), c + vec2(0.0f, 0.24f * scale), rgb(0x5ac8ff), rgb(0x1a4a9a)});
    // The second term halves the phone's own frame along a slanted line through its centre, so the
    // sheen turns with the phone.
    cv.fill([&](vec2 p) { return sdf::intersect(screen(p), rot(p - c, -angle).x + rot(p - c, -angle).y * 0.5f); }, vec4(1, 1, 1, 0.15f));
}

void draw_tilt(Canvas& cv) {
    vec2 s = cv.size();
    draw_panel(cv, rgb(0x23406a, 0.92f), rgb(0x0c1a32, 0.95f), rgb(0x7ac8ff));
    phone(cv, s * 0.5f, 0.45f, s.x);
    for (int side = -1; side <= 1; side += 2) {
        float fs = float(side);
        vec2 c = s * 0.5f;
        auto arc = steep([&](vec2 p) {
            float ring = sdf::ring(p, c, 0.38f * s.x, 0.02f * s.x);
            vec2 d = p - c;
            // Measures the angle from straight up towards the side given by fs, so both arcs can
            // share the same limits and come out as mirror images.
            float ang = std::atan2(d.x * fs, -d.y);
            return sdf::intersect(ring, (std::fabs(ang - 1.1f) - 0.45f) * 0.38f * s.x);
        });
        // The arc covers 1.1 - 0.45 to 1.1 + 0.45 radians, and the head sits at its lower end, at
        // 1.55. sin and cos swap roles in the next line because this angle starts at the top.
        float a = 1.1f + 0.45f;
        vec2 tip = c + vec2(fs * std::sin(a), -std::cos(a)) * 0.38f * s.x;
        // The derivative of the tip's position by the angle, so the head points on along the arc.
        vec2 t = vec2(fs * std::cos(a), std::sin(a));
        vec2 n = glm::normalize(tip - c);
        auto head = [&](vec2 p) { return sdf::polygon(p, {tip + n * 0.06f * s.x, tip - n * 0.06f * s.x, tip + t * 0.08f * s.x}); };
        draw_symbol(cv, [&](vec2 p) { return std::min(arc(p), head(p)); }, rgb(0xffe27a));
    }
}

void draw_touch(Canvas& cv) {
    vec2 s = cv.size();
    draw_panel(cv, rgb(0x23406a, 0.92f), rgb(0x0c1a32, 0.95f), rgb(0x7ac8ff));
    phone(cv, s * 0.5f, 0.0f, s.x);
    vec2 tap = s * vec2(0.5f, 0.42f);
    // The inner ring has a radius of 0.05 of the width and an alpha of 0.5, the outer one twice
    // the radius and an alpha of 0.2, like a ripple dying away.
    for (int i = 1; i <= 2; ++i)
        cv.stroke([&](vec2 p) { return sdf::circle(p, tap, 0.05f * s.x * float(i)); }, 0.012f * s.x, rgb(0xffffff, 0.8f - 0.3f * float(i)));
    // A fingertip coming from below.
    auto finger = [&](vec2 p) {
        // The large circle at the lower end reaches past the bottom of the picture, so the finger
        // looks cut off by the edge and not finished inside it.
        return sdf::blend(sdf::segment(p, tap + vec2(0.02f, 0.03f) * s.x, tap + vec2(0.1f, 0.45f) * s.x, 0.055f * s.x),
                          sdf::circle(p, tap + vec2(0.14f, 0.55f) * s.x, 0.12f * s.x), 0.03f * s.x);
    };
    draw_styled(cv, finger, tap.y, s.y, Style{rgb(0xf6d0a8), rgb(0xd09068), rgb(0x3a2014), 0.012f, 0.3f, 0.45f});
    cv.fill([&](vec2 p) { return sdf::ellipse(rot(p - (tap + vec2(0.025f, 0.05f) * s.x), -0.2f), vec2(0.0f), vec2(0.03f, 0.04f) * s.x); },
            rgb(0xfff0e8, 0.8f));
}

void draw_name_plate(Canvas& cv) {
    vec2 s = cv.size();
    auto shape = [&](vec2 p) {
        return sdf::polygon(p, {vec2(0.0f, 0.1f * s.y), vec2(0.96f * s.x, 0.1f * s.y), vec2(s.x, 0.5f * s.y), vec2(0.96f * s.x, 0.9f * s.y),
                                vec2(0.0f, 0.9f * s.y)});
    };
    cv.fill(shape, Linear{vec2(0, 0), vec2(s.x, 0), rgb(0x0c1a32, 0.9f), rgb(0x23406a, 0.5f)});
    // A gold line between 0.105 and 0.175 of the height, just inside the plate's top edge.
    // Intersecting with the plate also trims it along the slanted right end.
    cv.fill([&](vec2 p) { return sdf::intersect(shape(p), std::fabs(p.y - 0.14f * s.y) - 0.035f * s.y); },
            Linear{vec2(0, 0), vec2(s.x, 0), rgb(0xffc23a), rgb(0xffc23a, 0.2f)});
    cv.fill([&](vec2 p) { return sdf::intersect(shape(p), std::fabs(p.y - 0.86f * s.y) - 0.02f * s.y); },
            Linear{vec2(0, 0), vec2(s.x, 0), rgb(0x7ac8ff, 0.8f), rgb(0x7ac8ff, 0.0f)});
}

void draw_selection(Canvas& cv) {
    vec2 s = cv.size();
    auto shape = [&](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(0.06f * s.x), 0.08f * s.x); };
    cv.glow([&](vec2 p) { return std::fabs(shape(p)) - 0.01f * s.x; }, 0.05f * s.x, rgb(0x8aff5a, 0.7f));
    cv.stroke(shape, 0.03f * s.x, rgb(0xb8ff8a));
    vec2 c = s * vec2(0.82f, 0.18f);
    // A check mark badge in the corner.
    draw_styled(cv, [&](vec2 p) { return sdf::circle(p, c, 0.11f * s.x); }, c.y - 0.11f * s.x, c.y + 0.11f * s.x, kGreen);
    draw_symbol(cv, [&](vec2 p) {
        // The two strokes of the check mark share the point (-0.01, 0.04), where their round ends
        // merge into one corner.
        return std::min(sdf::segment(p, c + vec2(-0.05f, 0.0f) * s.x, c + vec2(-0.01f, 0.04f) * s.x, 0.018f * s.x),
                        sdf::segment(p, c + vec2(-0.01f, 0.04f) * s.x, c + vec2(0.06f, -0.04f) * s.x, 0.018f * s.x));
    });
}

void draw_next(Canvas& cv, bool play) {
    rect_button(cv, play ? kOrange : kGreen);
    vec2 s = cv.size(), c = s * 0.5f;
    if (play) {
        draw_symbol(cv, [&](vec2 p) {
            // Measured in heights, since the button is much wider than tall. The triangle runs
            // from -0.096 to 0.168 around the centre, which puts its centre of mass close to the
            // button's.
            return sdf::polygon(p, {c + vec2(-0.08f, -0.2f) * s.y * 1.2f, c + vec2(0.14f, 0.0f) * s.y * 1.2f, c + vec2(-0.08f, 0.2f) * s.y * 1.2f}) - 0.02f * s.y;
        });
    } else {
        for (int i = 0; i < 2; ++i) {
            // The chevrons are placed at -0.12 and 0.08 of the height. As each spans -0.06 to 0.1
            // around its place, the pair covers -0.18 to 0.18 and is centred.
            float x = c.x + (float(i) * 0.2f - 0.12f) * s.y;
            draw_symbol(cv, [&](vec2 p) {
                return std::min(sdf::segment(p, vec2(x - 0.06f * s.y, c.y - 0.17f * s.y), vec2(x + 0.1f * s.y, c.y), 0.055f * s.y),
                                sdf::segment(p, vec2(x - 0.06f * s.y, c.y + 0.17f * s.y), vec2(x + 0.1f * s.y, c.y), 0.055f * s.y));
            });
        }
    }
}

// --- the registry ----------------------------------------------------------------------------

struct PictureDef {
    // make_picture looks pictures up by this name and derives the cache key from it, so a renamed
    // picture is made again under a new key.
    std::string name;
    int w, h;
    // Receives a fully transparent canvas of w by h pixels and may run long after the list was
    // built, so it must not refer to locals of build_defs.
    std::function<void(Canvas&)> draw;
};

std::vector<PictureDef> build_defs() {
    std::vector<PictureDef> d;
    // Appends one entry to d. It holds a reference to the local list and is therefore of use only
    // while build_defs runs, the calls to the other registries at the end included.
    auto add = [&](std::string n, int w, int h, std::function<void(Canvas&)> f) { d.push_back({std::move(n), w, h, std::move(f)}); };
    add("white", 8, 8, [](Canvas& c) { c.fill([](vec2) { return -1.0f; }, vec4(1.0f)); });
    add("skull", 256, 256, draw_skull);
    add("lock", 256, 256, draw_lock);
    add("arrow_left", 256, 256, [](Canvas& c) { draw_arrow(c, false); });
    add("arrow_right", 256, 256, [](Canvas& c) { draw_arrow(c, true); });
    add("next", 256, 256, [](Canvas& c) { draw_next(c, false); });
    add("play", 256, 256, [](Canvas& c) { draw_next(c, true); });
    add("rocket_icon", 256, 256, [](Canvas& c) { draw_rocket(c, false); });
    add("smart_rocket_icon", 256, 256, [](Canvas& c) { draw_rocket(c, true); });
    add("aim_circle", 256, 256, [](Canvas& c) { draw_aim(c, false); });
    add("aim_circle_red", 256, 256, [](Canvas& c) { draw_aim(c, true); });
    add("bar_back", 256, 32, [](Canvas& c) {
        vec2 s = c.size();
        c.fill([&](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(2.0f), 0.35f * s.y); },
               Linear{vec2(0, 0), vec2(0, s.y), rgb(0x05080c, 0.75f), rgb(0x1a2230, 0.6f)});
    });
    add("bar_health", 256, 32, [](Canvas& c) { draw_bar(c, rgb(0xff7a5a), rgb(0xb0141a)); });
    add("bar_shield", 256, 32, [](Canvas& c) { draw_bar(c, rgb(0x7ad8ff), rgb(0x1a5ac0)); });
    add("bar_kills", 256, 32, [](Canvas& c) { draw_bar(c, rgb(0xa8f060), rgb(0x2a8a1a)); });
    add("bar_frame", 256, 32, draw_bar_frame);
    add("frame", 256, 256, draw_frame);
    add("panel", 256, 256, [](Canvas& c) { draw_panel(c, rgb(0x1f3a5f, 0.88f), rgb(0x0a1424, 0.92f), rgb(0x7ac8ff, 0.9f)); });
    add("reward_panel", 512, 512, [](Canvas& c) {
        draw_panel(c, rgb(0x3a2a5a, 0.94f), rgb(0x120a24, 0.96f), rgb(0xffc23a));
        vec2 s = c.size();
        c.glow([&](vec2 p) { return sdf::circle(p, s * vec2(0.5f, 0.0f), 0.2f * s.x); }, 0.25f * s.x, rgb(0xffe27a, 0.35f));
    });
    add("button", 256, 96, [](Canvas& c) { rect_button(c, kBlue); });
    add("button_hover", 256, 96, [](Canvas& c) {
        Style st = kBlue;
        st.top = lighten(st.top, 0.3f);
        st.bottom = lighten(st.bottom, 0.2f);
        vec2 s = c.size();
        // The halo uses the same box as the unpressed button and is painted first, so that just
        // its outer part shows around the button.
        c.glow([&](vec2 p) { return sdf::box(p, s * 0.5f, vec2(0.46f * s.x, 0.36f * s.y), 0.3f * s.y); }, 0.12f * s.y, rgb(0x9ae0ff, 0.6f));
        rect_button(c, st);
    });
    add("button_pressed", 256, 96, [](Canvas& c) {
        // The gradient is turned over, dark at the top and light at the bottom, which with the
        // weaker gloss makes the face look pushed in.
        Style st{darken(kBlue.bottom, 0.2f), kBlue.top, kBlue.outline, 0.02f, 0.15f, 0.5f};
        rect_button(c, st, 1.0f);
    });
    add("victory", 512, 256, draw_victory);
    add("defeat", 512, 256, draw_defeat);
    add("rank_banner", 512, 256, [](Canvas& c) { draw_rank_banner(c, true); });
    add("rank_banner_lost", 512, 256, [](Canvas& c) { draw_rank_banner(c, false); });
    add("rank_star", 256, 256, [](Canvas& c) { draw_star(c, kGold, 0.5f); });
    // r is captured by value because the drawing runs after the loop has ended.
    for (int r = 0; r < 10; ++r) add("rank_" + std::to_string(r), 256, 256, [r](Canvas& c) { draw_rank_chevrons(c, r); });
    // The second force's boards are drawn at 800:1518, the shape the rank screen shows them in.
    for (int r = 10; r < 28; ++r) add("rank_" + std::to_string(r), 136, 258, [r](Canvas& c) { draw_rank_board(c, r); });
    add("captain", 512, 256, draw_captain);
    add("hand", 256, 256, draw_hand);
    add("background_hangar", 512, 288, draw_background_hangar);
    add("background_map", 512, 288, draw_background_map);
    add("background_menu", 512, 288, draw_background_menu);
    add("decoy_button", 256, 256, draw_decoy);
    add("roll_button", 256, 256, draw_roll);
    add("boost_button", 256, 256, draw_boost);
    add("shield_icon", 256, 256, draw_shield_icon);
    add("health_icon", 256, 256, draw_health_icon);
    add("radar_back", 256, 256, draw_radar_back);
    add("radar_sweep", 256, 256, draw_radar_sweep);
    add("radar_dot_red", 64, 64, [](Canvas& c) { draw_dot(c, rgb(0xff3a2a)); });
    add("radar_dot_blue", 64, 64, [](Canvas& c) { draw_dot(c, rgb(0x3a9aff)); });
    add("radar_dot_yellow", 64, 64, [](Canvas& c) { draw_dot(c, rgb(0xffd21a)); });
    // A thin glowing ring that marks where the player is under the arrow.
    add("radar_halo", 64, 64, [](Canvas& c) {
        vec2 s = c.size(), m = s * 0.5f;
        auto ring = [&](vec2 p) { return std::fabs(sdf::circle(p, m, 0.36f * s.x)) - 0.03f * s.x; };
        c.glow(ring, 0.08f * s.x, rgb(0x7affc0, 0.5f));
        c.fill(ring, rgb(0xb0ffd8, 0.9f));
    });
    add("music_on", 256, 256, [](Canvas& c) { draw_music(c, true); });
    add("music_off", 256, 256, [](Canvas& c) { draw_music(c, false); });
    add("tilt", 256, 256, draw_tilt);
    add("touch", 256, 256, draw_touch);
    add("star", 256, 256, [](Canvas& c) { draw_star(c, kGold, 0.5f); });
    add("name_plate", 512, 64, draw_name_plate);
    add("selection", 256, 256, draw_selection);
    add("dark_cover", 64, 64, [](Canvas& c) {
        vec2 s = c.size();
        // The cover darkens outward: the corners lie at 0.94 of the radius, where the opacity has
        // grown from 0.55 to about 0.83.
        c.fill([](vec2) { return -1.0f; }, Radial{s * 0.5f, 0.75f * s.x, rgb(0x000000, 0.55f), rgb(0x000000, 0.85f)});
    });
    // The language list: its rows, the mark of the chosen one, and the scroll bar.
    auto list_bar = [](Canvas& c, vec4 top, vec4 bottom, vec4 rim) {
        vec2 s = c.size();
        // The rim is 0.05 of the height wide and centred on this edge, so the inset of 0.04 leaves
        // it about one pixel of room at a height of 64.
        auto shape = [s](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(0.04f * s.y), 0.3f * s.y); };
        c.fill(shape, Linear{vec2(0, 0), vec2(0, s.y), top, bottom});
        c.stroke(shape, 0.05f * s.y, rim);
    };
    // list_bar is captured by copy, since this entry is drawn after build_defs has returned.
    add("language_list_row", 512, 64, [list_bar](Canvas& c) {
        list_bar(c, rgb(0x0c2040, 0.28f), rgb(0x06101f, 0.36f), rgb(0x9ad0ff, 0.7f));
    });
    add("language_row_lit", 512, 64, [list_bar](Canvas& c) {
        list_bar(c, rgb(0x3a70b0, 0.35f), rgb(0x1a4070, 0.45f), rgb(0xc8e8ff, 0.6f));
    });
    add("language_mark", 512, 64, [list_bar](Canvas& c) {
        list_bar(c, rgb(0xffc83a, 0.92f), rgb(0xd8680c, 0.92f), rgb(0xfff4c0, 1.0f));
    });
    add("scroll_track", 32, 128, [](Canvas& c) {
        vec2 s = c.size();
        c.fill([s](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(0.1f * s.x), 0.4f * s.x); },
               rgb(0x06101f, 0.6f));
    });
    add("scroll_thumb", 32, 64, [](Canvas& c) {
        vec2 s = c.size();
        // The half width is 0.5 - 0.08 = 0.42 of the picture's width, equal to the corner radius,
        // so the ends are full half circles. The track does the same with 0.4.
        auto shape = [s](vec2 p) { return sdf::box(p, s * 0.5f, s * 0.5f - vec2(0.08f * s.x), 0.42f * s.x); };
        c.fill(shape, Linear{vec2(0, 0), vec2(s.x, 0), rgb(0xfff0a0), rgb(0xd08a1a)});
        c.stroke(shape, 0.08f * s.x, rgb(0x4a2e08, 0.8f));
    });
    // These append their pictures through the same function. A lookup returns the first match, so
    // a name used above would hide an entry of the same name added here.
    add_startup_pictures(add);
    art::add_rank_pictures(add);
    art::add_effect_pictures(add);
    return d;
}

// Built on the first call and never changed afterwards. names() keeps views into its strings and
// the textures from make_picture keep references to its entries, so the list must stay constant
// and in place.
const std::vector<PictureDef>& defs() {
    static const std::vector<PictureDef> d = build_defs();
    return d;
}

// Holds views, not copies; they stay valid because the strings belong to the list in defs(), which
// lives until the program ends.
const std::vector<std::string_view>& names() {
    static const std::vector<std::string_view> n = [] {
        std::vector<std::string_view> v;
        for (const PictureDef& p : defs()) v.push_back(p.name);
        return v;
    }();
    return n;
}

}  // namespace

std::span<const std::string_view> picture_names() { return names(); }

// The size is known from the definition, and the pixels are read when something first asks for
// them: a headless run never does, and a window run lets them go once the GPU holds them.
TexturePtr make_picture(std::string_view name) {
    for (const PictureDef& def : defs()) {
        if (def.name != name) continue;
        // def refers to an entry of the static list, so the maker can run at any later time, even
        // repeatedly. Neither key, seed nor size changes when a drawing function is edited, so
        // these alone will not cause an existing cache file to be made again.
        auto t = cache::lazy_texture(def.name, "pic_" + def.name, kDefaultSeed, def.w, def.h, [&def] {
            Canvas cv(def.w, def.h);
            def.draw(cv);
            return cv.to_image();
        });
        // Clamping keeps filtering at one border from mixing in pixels of the opposite one.
        t->wrap = TextureWrap::Clamp;
        return t;
    }
    // An unknown name gives a null texture, which the caller has to check for.
    return nullptr;
}

}  // namespace sk::content
