// Frame cost of the GLES renderer on a scene the size of a match: one 257 x 257 splat terrain,
// 20 lit meshes, water, a smoke trail and a menu-sized GUI with text, through a headless EGL
// context (llvmpipe on the CI machine). The time column is milliseconds per frame.
// SK_GL_BENCH_DUMP=file.ppm writes the last frame; SK_GL_BENCH_DROP leaves parts out to see
// what they cost: g GUI, t terrain, w water, s sky, r read-back (glFinish instead).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include <GLES3/gl3.h>
#include "platform/gl/headless_context.h"
#include "platform/gl/renderer.h"
#include "platform/text/text_system.h"

namespace {

using namespace sk;

// Builds a unit cube centred on the origin. Each of the six faces gets its own four vertices, 24
// in all, because a shared corner could not carry three different flat normals.
MeshPtr cube() {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // The helper axis must not be parallel to the normal, or the cross product below would be
        // zero and the face would collapse. The top and bottom faces therefore take z as up, the
        // four sides y.
        const glm::vec3 up = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 right = glm::cross(up, -n);
        const glm::vec3 c = n * 0.5f;
        // Taken before the four pushes, so it is the index of this face's first vertex. The third
        // face starts at 8 and its triangles are 8, 9, 10 and 8, 10, 11.
        const auto b = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.push_back({c - right * 0.5f - up * 0.5f, n, {0, 0}, glm::vec4(1)});
        m->vertices.push_back({c - right * 0.5f + up * 0.5f, n, {0, 1}, glm::vec4(1)});
        m->vertices.push_back({c + right * 0.5f + up * 0.5f, n, {1, 1}, glm::vec4(1)});
        m->vertices.push_back({c + right * 0.5f - up * 0.5f, n, {1, 0}, glm::vec4(1)});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m->indices.push_back(b + i);
    }
    m->recompute_bounds();
    return m;
}

// Makes a 64 x 64 grainy tint of the base colour. The numbers come only from the seed, so every
// run draws the same texels and timings stay comparable.
TexturePtr noise_texture(const char* name, glm::vec3 base, std::uint32_t seed) {
    Image img(64, 64);
    std::uint32_t s = seed;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Unsigned arithmetic wraps at 32 bits, which this generator relies on. Only the top
            // byte is used below, since the low bits of such a sequence repeat quickly; it gives a
            // brightness from 0.8 to 1.0.
            s = s * 1664525u + 1013904223u;
            const float v = 0.8f + 0.2f * float(s >> 24) / 255.0f;
            img.set_pixel(x, y, glm::vec4(base * v, 1.0f));
        }
    return make_texture(name, img);
}

// Owns everything that the draw list refers to. The list holds raw pointers taken with get(), so
// the shared pointers here must live as long as the list is rendered; list is declared last and so
// is destroyed first.
struct Scene {
    HeightfieldPtr field;
    MaterialPtr ground, sky, water, smoke;
    std::vector<MaterialPtr> paints;
    MeshPtr box, plane;
    DrawList list;

    Scene(int w, int h) {
        field = std::make_shared<Heightfield>();
        field->resolution = 257;
        field->size = 2000;
        field->height = 260;
        field->samples.resize(257 * 257);
        // Samples are stored row by row, z * 257 + x. The two waves add at most 0.25 and 0.1 to
        // either side of 0.35, so the values stay within 0 to 0.7.
        for (int z = 0; z < 257; ++z)
            for (int x = 0; x < 257; ++x)
                field->samples[std::size_t(z) * 257 + x] =
                    0.35f + 0.25f * std::sin(float(x) * 0.05f) * std::cos(float(z) * 0.043f) +
                    0.1f * std::sin(float(x + 2 * z) * 0.13f);
        ground = make_material("ground", ShaderKind::TerrainSplat);
        Image control(128, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // With a and b both in 0 to 1, the four products are blend weights that add up to
                // 1. At pixel (0, 0) a is 0.5 and b is 1, giving 0.5, 0.5, 0, 0.
                const float a = 0.5f + 0.5f * std::sin(float(x) * 0.1f), b = 0.5f + 0.5f * std::cos(float(y) * 0.08f);
                control.set_pixel(x, y, {a * b, (1 - a) * b, a * (1 - b), (1 - a) * (1 - b)});
            }
        ground->set_texture("_Control", make_texture("control", control));
        const glm::vec3 layers[4] = {{0.3f, 0.55f, 0.2f}, {0.55f, 0.5f, 0.35f}, {0.45f, 0.45f, 0.45f}, {0.9f, 0.9f, 0.95f}};
        for (int i = 0; i < 4; ++i) {
            const std::string prop = "_Splat" + std::to_string(i);
            // A different seed for each layer, 7 to 10, keeps the four grain patterns from being
            // identical.
            ground->set_texture(prop, noise_texture(prop.c_str(), layers[i], 7u + std::uint32_t(i)));
            ground->set_texture_scale(prop, glm::vec2(80));
        }
        sky = make_material("sky", ShaderKind::Sky, {0.2f, 0.4f, 0.8f, 1});
        sky->set_color("_Horizon", {0.75f, 0.82f, 0.9f, 1});
        water = make_material("water", ShaderKind::Water, {0.3f, 0.55f, 0.6f, 0.8f}, noise_texture("water", {0.6f, 0.8f, 1.0f}, 3));
        water->set_texture_scale("_MainTex", glm::vec2(30));
        smoke = make_material("smoke", ShaderKind::Transparent);
        box = cube();
        plane = std::make_shared<Mesh>();
        const glm::vec3 up(0, 1, 0);
        // A unit square in the xz plane with its corner at the origin, not its centre, wound the
        // same way as the cube's faces. Scaled by 2000 below, it covers x and z from 0 to 2000,
        // matching the terrain's size.
        plane->vertices = {{{0, 0, 0}, up, {0, 0}, glm::vec4(1)}, {{0, 0, 1}, up, {0, 1}, glm::vec4(1)},
                           {{1, 0, 1}, up, {1, 1}, glm::vec4(1)}, {{1, 0, 0}, up, {1, 0}, glm::vec4(1)}};
        plane->indices = {0, 1, 2, 0, 2, 3};
        plane->recompute_bounds();

        Environment& env = list.environment;
        env.sky = sky.get();
        // The same colour as the sky's _Horizon, so that distant ground fades into the horizon
        // without a visible edge.
        env.fog_color = {0.75f, 0.82f, 0.9f, 1};
        env.fog_start = 300;
        env.fog_end = 2000;
        DrawCamera cam;
        cam.position = {1000, 260, 150};
        // The camera's placement in the world: tilt first, then move. In this left-handed setup it
        // looks along +z, and a positive turn about x points it 12 degrees downwards. The view
        // matrix is the inverse of this pose.
        glm::mat4 pose = glm::translate(glm::mat4(1.0f), cam.position) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(12.0f), glm::vec3(1, 0, 0));
        cam.view = glm::inverse(pose);
        cam.projection = glm::perspectiveLH_NO(glm::radians(60.0f), float(w) / float(h), 0.3f, 5000.0f);
        list.cameras.push_back(cam);
        list.terrains.push_back(DrawTerrain{field.get(), ground.get(), glm::mat4(1.0f), 0});
        // The water has to stay the first mesh in the list, because BM_Frame leaves it out by
        // erasing the first entry.
        list.meshes.push_back(DrawMesh{plane.get(), water.get(),
                                       glm::translate(glm::mat4(1.0f), glm::vec3(0, 95, 0)) *
                                           glm::scale(glm::mat4(1.0f), glm::vec3(2000, 1, 2000)), 4});
        for (int i = 0; i < 20; ++i) {
            auto paint = make_material("paint", ShaderKind::Lit, {0.3f + 0.035f * float(i), 0.3f, 0.8f - 0.03f * float(i), 1});
            // Keeps the material alive after this pass of the loop, as the draw list stores only
            // its address. Every box has its own material, so none of them share one.
            paints.push_back(paint);
            // Five columns across, one step up after each five boxes, and each box 25 further
            // away. Box 7 is in column 2 of row 1, at (920, 236, 435).
            const glm::vec3 p(900 + 10.0f * float(i % 5), 230 + 6.0f * float(i / 5), 260 + 25.0f * float(i));
            list.meshes.push_back(DrawMesh{box.get(), paint.get(),
                                           glm::translate(glm::mat4(1.0f), p) * glm::scale(glm::mat4(1.0f), glm::vec3(6, 2, 8)), 0});
        }
        DrawLine trail;
        // Points, widths and colours are parallel arrays, one entry of each per point. The trail
        // widens from 0.5 to 3.62 while its alpha falls from 0.8 to 0.02.
        for (int i = 0; i < 40; ++i) {
            trail.points.push_back({960 + float(i) * 2, 240 + std::sin(float(i) * 0.3f) * 3, 300 + float(i) * 6});
            trail.widths.push_back(0.5f + float(i) * 0.08f);
            trail.colors.push_back({1, 1, 1, 0.8f * (1 - float(i) / 40)});
        }
        trail.material = smoke.get();
        list.lines.push_back(trail);

        // The GUI is laid out in fractions of the frame, so it covers the same share of the
        // picture at every size. Font sizes scale with the height and are cut to whole pixels: H /
        // 30 is 36 at 1080 and 25 at 756.
        const float W = float(w), H = float(h);
        GuiElement box_el;
        box_el.kind = GuiKind::Window;
        box_el.rect = {W * 0.03f, H * 0.05f, W * 0.3f, H * 0.5f};
        box_el.text = "Hangar";
        box_el.style.alignment = TextAnchor::UpperCenter;
        box_el.font_size = int(H / 30);
        list.gui.push_back(box_el);
        const char* labels[] = {"Fly", "Upgrade", "Settings", "Leaderboard", "Quit"};
        for (int i = 0; i < 5; ++i) {
            GuiElement b;
            b.kind = GuiKind::Button;
            b.rect = {W * 0.05f, H * (0.12f + 0.08f * float(i)), W * 0.26f, H * 0.065f};
            b.text = labels[i];
            b.style.alignment = TextAnchor::MiddleCenter;
            // One button is drawn hovered and one held, so the frame includes those states beside
            // the normal one.
            b.hovered = i == 1;
            b.held = i == 2;
            b.font_size = int(H / 40);
            list.gui.push_back(b);
        }
        GuiElement score;
        score.kind = GuiKind::Label;
        score.rect = {W * 0.6f, H * 0.03f, W * 0.37f, H * 0.2f};
        score.text = "Score 12 450  Altitude 260 m  Speed 312 km/h, fuel low: land soon at the nearest strip";
        score.style.word_wrap = true;
        score.style.alignment = TextAnchor::UpperRight;
        score.font_size = int(H / 36);
        list.gui.push_back(score);
    }
};

// Writes a binary PPM, three bytes per pixel with alpha left out. Rows go out from the last to the
// first, because PPM starts at the top while the image's row 0 is the bottom. If the file can't be
// opened, nothing is written.
void write_ppm(const Image& img, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", img.width, img.height);
    for (int y = img.height - 1; y >= 0; --y)
        for (int x = 0; x < img.width; ++x) std::fwrite(img.at(x, y), 1, 3, f);
    std::fclose(f);
}

void BM_Frame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const int quality = int(state.range(2));
    // The library may call this function several times for each set of arguments, so the context
    // and the text system are static and made once. The renderer and the scene are rebuilt on
    // every call, and the renderer needs the context to exist first.
    static gl::HeadlessContext ctx;
    std::string error;
    if (!ctx.valid() && !ctx.create(error)) {
        state.SkipWithError(("no headless GLES 3 context: " + error).c_str());
        return;
    }
    gl::Renderer renderer;
    if (!renderer.init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    static text::TextSystem text({{"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0,
                                   "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"}});
    Scene scene(w, h);
    scene.list.quality_level = quality;
    bool read_back = true;
    if (const char* drop = std::getenv("SK_GL_BENCH_DROP")) {
        std::string d = drop;
        // Letters may be combined in any order: "gt" drops both the GUI and the terrain.
        if (d.find('g') != std::string::npos) scene.list.gui.clear();
        if (d.find('t') != std::string::npos) scene.list.terrains.clear();
        if (d.find('w') != std::string::npos) scene.list.meshes.erase(scene.list.meshes.begin());
        if (d.find('s') != std::string::npos) scene.list.environment.sky = nullptr;
        if (d.find('r') != std::string::npos) read_back = false;
    }
    Image frame;
    renderer.render(scene.list, w, h, &text);  // uploads happen here, outside the timing
    renderer.read_pixels(frame);
    for (auto _ : state) {
        renderer.render(scene.list, w, h, &text);
        if (read_back) renderer.read_pixels(frame); else glFinish();  // waits for the GPU: the frame is really done
    }
    // A rate is the count divided by the measured time, which is wall time here because of
    // UseRealTime: 300 iterations in 3 s show as 100.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["chunks_drawn"] = renderer.stats().terrain_chunks_drawn;
    state.counters["chunks_culled"] = renderer.stats().terrain_chunks_culled;
    state.counters["terrain_tris"] = renderer.stats().terrain_triangles;
    state.counters["draw_calls"] = renderer.stats().draw_calls;
    if (const char* path = std::getenv("SK_GL_BENCH_DUMP")) write_ppm(frame, path);
    // Checked once after the loop, so the check is not timed; an error marks the whole run as
    // failed.
    if (renderer.take_gl_error(&error)) state.SkipWithError(("GL error at " + error).c_str());
}
// The arguments are width, height and quality level. 1344 x 756 is 70 % of 1920 x 1080 on each
// side, about half the pixels. Wall time is used so that work done outside the calling thread
// counts too.
BENCHMARK(BM_Frame)->Args({1920, 1080, 2})->Args({1920, 1080, 1})->Args({1344, 756, 2})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
