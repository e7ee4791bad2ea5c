// Draws the game's icon at the sizes desktops ask for and writes each as
// <dir>/<N>x<N>/apps/skelvarion.png, the layout of an icon theme. The build runs it; the
// package installs what it wrote.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "content/art/canvas.h"
#include "content/art/png_write.h"

namespace {

using namespace sk::content::art;

// A plane seen from above, nose up, climbing out of a red lock-on ring over an evening sky.
sk::Image draw_icon(int n) {
    Canvas c(n, n);
    const float s = float(n);
    const vec2 mid(0.5f * s, 0.5f * s);
    const float corner = 0.2f * s;
    auto tile = [&](vec2 p) { return sdf::box(p, mid, vec2(0.47f * s), corner); };
    c.shadow(tile, vec2(0.0f, 0.015f * s), 0.03f * s, rgb(0x000000, 0.45f));
    c.fill(tile, Linear{vec2(0.0f, 0.0f), vec2(0.0f, s), rgb(0x1d4f9c), rgb(0xf2a65a)});
    // The sun low behind the ring.
    c.glow([&](vec2 p) { return sdf::circle(p, vec2(0.5f * s, 0.78f * s), 0.12f * s); }, 0.22f * s, rgb(0xffe7a8, 0.55f));
    // Lock-on ring with four ticks.
    const vec2 aim(0.5f * s, 0.52f * s);
    const float r = 0.3f * s;
    c.fill([&](vec2 p) { return sdf::ring(p, aim, r, 0.028f * s); }, rgb(0xff3b2f));
    for (vec2 d : {vec2(1, 0), vec2(-1, 0), vec2(0, 1), vec2(0, -1)})
        c.fill([&](vec2 p) { return sdf::segment(p, aim + d * (r - 0.06f * s), aim + d * (r + 0.07f * s), 0.022f * s); },
               rgb(0xff3b2f));
    // The plane: fuselage, swept wings and tail.
    const float u = s / 100.0f;
    auto plane = [&](vec2 p) {
        float body = sdf::segment(p, vec2(50 * u, 22 * u), vec2(50 * u, 80 * u), 5.5f * u);
        float wings = sdf::polygon(p, {vec2(50 * u, 38 * u), vec2(86 * u, 60 * u), vec2(84 * u, 66 * u),
                                       vec2(50 * u, 56 * u), vec2(16 * u, 66 * u), vec2(14 * u, 60 * u)});
        float tail = sdf::polygon(p, {vec2(50 * u, 70 * u), vec2(66 * u, 82 * u), vec2(64 * u, 86 * u),
                                      vec2(50 * u, 81 * u), vec2(36 * u, 86 * u), vec2(34 * u, 82 * u)});
        return sdf::unite(body, sdf::unite(wings, tail));
    };
    c.shadow(plane, vec2(0.02f * s, 0.03f * s), 0.04f * s, rgb(0x0a1020, 0.5f));
    c.fill(plane, Linear{vec2(0.0f, 20 * u), vec2(0.0f, 86 * u), rgb(0xf4f6fa), rgb(0xa9b4c6)});
    c.fill([&](vec2 p) { return sdf::ellipse(p, vec2(50 * u, 32 * u), vec2(3.2f * u, 6.5f * u)); }, rgb(0x2a3c5a));
    c.stroke(tile, 0.012f * s, rgb(0xffffff, 0.35f));
    return c.to_image();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skelvarion_icon OUTPUT_DIR\n");
        return 2;
    }
    namespace fs = std::filesystem;
    for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n);
        const fs::path dir = fs::path(argv[1]) / size / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (!write_png((dir / "skelvarion.png").string(), draw_icon(n))) {
            std::fprintf(stderr, "skelvarion_icon: cannot write %s\n", (dir / "skelvarion.png").c_str());
            return 1;
        }
    }
    return 0;
}
