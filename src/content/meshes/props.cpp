// Everything that is not a player's or enemy's plane: the big prey, the night bird, the rocket,
// the pickups and the effect shapes.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/model_kit.h"

namespace sk::content::kit {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;
const glm::mat4 kIdentity(1.0f);

glm::mat4 at(glm::vec3 p) { return glm::translate(kIdentity, p); }
glm::mat4 turn(float degrees, glm::vec3 axis) { return glm::rotate(kIdentity, degrees * kDeg, axis); }
glm::mat4 scaled(glm::vec3 s) { return glm::scale(kIdentity, s); }

Section S(float z, float y, float hw, float hh, Colour c) { return Section{z, y, hw, hh, c}; }
Station W(float x, float y, float z, float chord, float t = 0.12f) { return Station{{x, y, z}, chord, t}; }

// Deterministic value in 0..1 from a position: shared corners get the same value, so displacing
// by it keeps a closed surface closed.
float hash01(glm::vec3 p) {
    auto q = [](float v) { return std::uint32_t(std::int32_t(std::lround(v * 1000.0f))); };
    std::uint32_t h = q(p.x) * 73856093u ^ q(p.y) * 19349663u ^ q(p.z) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFFu) / 65535.0f;
}

MeshBuilder mirrored(const MeshBuilder& half) {
    MeshBuilder b;
    b.append_mirrored_pair(half);
    return b;
}

// ---- big prey -------------------------------------------------------------------------------

Model bomber() {
    const Colour skin = rgb(85, 92, 78), belly = rgb(60, 64, 58), mark = rgb(170, 25, 25);
    const Colour glass = rgb(70, 100, 120, 0.9f), metal = rgb(90, 92, 96), dark = rgb(30, 30, 32);
    Draft d("bomber");
    MeshBuilder b = fuselage(std::vector<Section>{
        S(11.5f, 0.2f, 0.3f, 0.3f, glass), S(10.6f, 0.1f, 1.2f, 1.25f, glass), S(9.4f, 0.0f, 1.6f, 1.7f, skin),
        S(3.0f, 0.0f, 1.75f, 1.9f, skin), S(-3.0f, 0.1f, 1.6f, 1.75f, mark), S(-4.0f, 0.15f, 1.5f, 1.6f, skin),
        S(-10.5f, 0.7f, 0.5f, 0.6f, skin), S(-11.5f, 0.8f, 0.2f, 0.25f, dark)}, 10);
    std::vector<Station> wing = {W(0, -0.3f, 4.0f, 6.5f, 0.14f), W(9.0f, 0.3f, 2.9f, 4.4f, 0.12f),
                                 W(17.0f, 0.9f, 1.6f, 2.4f, 0.1f), W(18.5f, 1.0f, 1.3f, 1.5f, 0.1f)};
    MeshBuilder half = lifting_surface(std::span(wing).subspan(0, 3), {0, 1, 0}, skin);
    half.append(lifting_surface(std::span(wing).subspan(2), {0, 1, 0}, mark));
    b.append(mirrored(half));
    std::vector<Station> tail = {W(0, 0.8f, -8.0f, 3.4f, 0.1f), W(6.5f, 1.0f, -9.6f, 1.6f, 0.1f)};
    b.append(mirrored(lifting_surface(tail, {0, 1, 0}, skin)));
    std::vector<Station> fin = {W(0, 0.8f, -6.5f, 5.0f, 0.1f), W(0, 5.2f, -9.5f, 2.2f, 0.1f), W(0, 5.8f, -10.2f, 1.2f, 0.1f)};
    b.append(lifting_surface(fin, {1, 0, 0}, skin));
    b.append(fuselage(std::vector<Section>{S(7.8f, 1.2f, 0.05f, 0.05f, glass), S(7.0f, 1.85f, 0.9f, 0.5f, glass),
                                           S(5.6f, 1.9f, 0.95f, 0.5f, glass), S(4.8f, 1.5f, 0.05f, 0.05f, glass)}));
    // Gun turrets, top and belly, and a tail gunner's glass.
    b.append(icosphere(1, 0.75f, glass), at({0, 1.8f, -1.0f}));
    b.append(icosphere(1, 0.7f, glass), at({0, -1.75f, 1.0f}));
    b.append(icosphere(1, 0.5f, glass), at({0, 0.8f, -11.3f}));
    b.append(box_between({-1.0f, -1.95f, -3.0f}, {1.0f, -1.6f, 2.0f}, belly));
    d.anchor("nose", {0, 0.2f, 11.5f});
    const float xs[4] = {-9.0f, -4.6f, 4.6f, 9.0f};
    std::vector<glm::vec3> hubs;
    for (float x : xs) {
        Station s = station_at(wing, std::abs(x));
        float y = s.leading_edge.y - 0.1f;
        float z = s.leading_edge.z;
        b.append(fuselage(std::vector<Section>{S(z + 1.6f, y, 0.55f, 0.55f, metal), S(z + 1.0f, y, 0.85f, 0.85f, skin),
                                               S(z - 2.5f, y, 0.8f, 0.85f, skin), S(z - 4.5f, y + 0.1f, 0.15f, 0.2f, skin)},
                          8, x));
        hubs.push_back({x, y, z + 1.75f});
    }
    d.part("body", b);
    for (std::size_t i = 0; i < hubs.size(); ++i)
        d.part(i == 0 ? "propeller" : "propeller_" + std::to_string(i + 1), propeller(3, 1.9f, 0.36f, dark, mark), hubs[i], "body");
    return d.finish();
}

Model airship() {
    const Colour hull = rgb(150, 150, 140), band = rgb(150, 30, 30), fin = rgb(110, 30, 30);
    const Colour gondola = rgb(70, 60, 55), glass = rgb(230, 200, 120, 0.9f), dark = rgb(30, 30, 32);
    Draft d("airship");
    // The envelope: a long teardrop, blunt in front, tapering to the tail.
    struct R {
        float z, r;
    };
    const R profile[] = {{30.0f, 0.0f}, {29.0f, 3.6f}, {26.5f, 6.4f}, {21.0f, 8.6f}, {12.0f, 9.6f}, {4.0f, 9.7f},
                         {2.0f, 9.7f},  {-6.0f, 9.4f}, {-8.0f, 9.3f}, {-16.0f, 7.6f}, {-24.0f, 4.6f}, {-31.0f, 0.9f},
                         {-32.0f, 0.0f}};
    std::vector<Section> env;
    for (const R& p : profile) {
        bool striped = (p.z <= 4.0f && p.z > 2.0f) || (p.z <= -6.0f && p.z > -8.0f);
        env.push_back(S(p.z, 0.0f, p.r, p.r, striped ? band : hull));
    }
    MeshBuilder b = fuselage(env, 14);
    // Cruciform tail fins.
    std::vector<Station> f = {W(0, 5.0f, -14.0f, 12.0f, 0.06f), W(0, 12.0f, -22.5f, 6.0f, 0.06f)};
    MeshBuilder one = lifting_surface(f, {1, 0, 0}, fin);
    for (int k = 0; k < 4; ++k) b.append(one, turn(90.0f * float(k), {0, 0, 1}));
    // Gondola under the belly, hung on a short pylon, with a row of lit windows.
    b.append(fuselage(std::vector<Section>{S(9.0f, -10.5f, 0.2f, 0.2f, gondola), S(8.0f, -10.6f, 1.6f, 1.3f, gondola),
                                           S(-4.0f, -10.4f, 1.6f, 1.3f, gondola), S(-7.0f, -10.2f, 0.3f, 0.3f, gondola)}));
    b.append(box_between({-0.6f, -10.0f, -3.0f}, {0.6f, -8.8f, 6.0f}, gondola));
    for (float s : {-1.0f, 1.0f})
        for (int w = 0; w < 5; ++w) {
            float z = 6.0f - 2.2f * float(w);
            b.append(box_between({s * 1.63f - 0.06f, -10.6f, z - 0.7f}, {s * 1.63f + 0.06f, -10.0f, z}, glass));
        }
    // Outriggers carrying the two engines.
    std::vector<glm::vec3> hubs;
    for (float s : {-1.0f, 1.0f}) {
        b.append(box_between({s > 0 ? 1.2f : -4.2f, -10.2f, -3.0f}, {s > 0 ? 4.2f : -1.2f, -9.9f, -2.2f}, gondola));
        b.append(fuselage(std::vector<Section>{S(-1.0f, -10.0f, 0.4f, 0.4f, dark), S(-1.6f, -10.0f, 0.7f, 0.7f, gondola),
                                               S(-4.0f, -10.0f, 0.6f, 0.6f, gondola), S(-5.0f, -10.0f, 0.1f, 0.1f, gondola)},
                          8, s * 4.6f));
        hubs.push_back({s * 4.6f, -10.0f, -0.9f});
    }
    d.part("body", b);
    d.part("propeller", propeller(4, 2.0f, 0.4f, dark, band), hubs[0], "body");
    d.part("propeller_2", propeller(4, 2.0f, 0.4f, dark, band), hubs[1], "body");
    d.anchor("eks", {0, 4.0f, 14.0f});
    d.anchor("eks1", {0, 3.0f, -16.0f});
    return d.finish();
}

Model night_bird() {
    const Colour plume = rgb(70, 55, 75), pale = rgb(140, 120, 130), eye = rgb(255, 210, 40), pupil = rgb(15, 10, 15);
    const Colour beak = rgb(200, 160, 60), wingc = rgb(55, 42, 62), tip = rgb(35, 28, 40);
    Draft d("night_bird");
    MeshBuilder b;
    b.append(icosphere(1, 1.0f, plume), scaled({0.9f, 0.85f, 1.4f}));
    b.append(icosphere(1, 0.6f, pale), at({0, -0.35f, 0.55f}) * scaled({1.0f, 1.0f, 1.0f}));
    b.append(icosphere(1, 0.85f, plume), at({0, 0.55f, 1.25f}));
    // A flat facial disc with two large eyes, a hooked beak and ear tufts: an owl at a glance.
    b.append(prism(10, 0.75f, 0.75f, 1.55f, 1.85f, pale), at({0, 0.5f, 0}));
    for (float s : {-1.0f, 1.0f}) {
        b.append(prism(8, 0.28f, 0.28f, 1.8f, 1.98f, eye), at({s * 0.33f, 0.62f, 0}));
        b.append(prism(6, 0.13f, 0.13f, 1.9f, 2.05f, pupil), at({s * 0.33f, 0.62f, 0}));
        b.append(prism(4, 0.2f, 0.0f, 0.0f, 0.8f, plume), at({s * 0.5f, 1.2f, 1.3f}) * turn(-70.0f, {1, 0, 0}) * turn(s * 15.0f, {0, 1, 0}));
    }
    b.append(prism(4, 0.12f, 0.0f, 1.8f, 2.2f, beak), at({0, 0.35f, 0}) * turn(10.0f, {1, 0, 0}));
    // Tail fan.
    std::vector<Station> tail = {W(0, 0.05f, -1.0f, 0.6f, 0.08f), W(0.9f, -0.05f, -1.45f, 1.1f, 0.05f)};
    b.append(mirrored(lifting_surface(tail, {0, 1, 0}, wingc)));
    d.part("body", b);
    // The wing hangs from its shoulder pivot and reaches out along +x; the left one is its mirror.
    MeshBuilder wing;
    std::vector<Station> arm = {W(0, 0, 0.7f, 1.6f, 0.1f), W(1.8f, 0.1f, 0.7f, 1.7f, 0.08f), W(3.4f, 0.05f, 0.35f, 1.3f, 0.06f)};
    wing.append(lifting_surface(arm, {0, 1, 0}, wingc));
    // Spread primaries at the hand, each a narrow feather.
    for (int k = 0; k < 5; ++k) {
        float a = -25.0f + 12.5f * float(k);
        std::vector<Station> feather = {W(0, 0, 0.1f, 0.36f, 0.06f), W(1.5f - 0.12f * float(k), 0, 0.05f, 0.2f, 0.05f)};
        wing.append(lifting_surface(feather, {0, 1, 0}, k % 2 ? tip : wingc), at({3.2f, 0.03f, -0.1f - 0.2f * float(k)}) * turn(a, {0, 1, 0}));
    }
    d.part("wing_right", wing, {0.55f, 0.3f, 0.2f}, "body");
    MeshBuilder left;
    left.append(wing, scaled({-1.0f, 1.0f, 1.0f}));
    d.part("wing_left", left, {-0.55f, 0.3f, 0.2f}, "body");
    return d.finish();
}

// ---- weapons and pickups -------------------------------------------------------------------

Model rocket() {
    // A white body with a red nose and a red band, dark fins and a grey nozzle: read from behind
    // and above on the rack, and from any side in flight, as a rocket. No flame here: a flying
    // rocket's flame is light, drawn by its motor's glow.
    const Colour body = rgb(240, 240, 236), nose = rgb(215, 38, 32), fin = rgb(48, 52, 60), metal = rgb(150, 152, 158);
    Draft d("rocket");
    MeshBuilder b = fuselage(std::vector<Section>{S(-0.95f, 0, 0.1f, 0.1f, body), S(0.3f, 0, 0.11f, 0.11f, nose),
                                                  S(0.45f, 0, 0.11f, 0.11f, body), S(0.7f, 0, 0.1f, 0.1f, nose),
                                                  S(0.92f, 0, 0.06f, 0.06f, nose), S(1.05f, 0, 0.0f, 0.0f, nose)});
    std::vector<Station> f = {W(0, 0.06f, -0.55f, 0.4f, 0.1f), W(0, 0.26f, -0.8f, 0.16f, 0.1f)};
    MeshBuilder one = lifting_surface(f, {1, 0, 0}, fin);
    for (int k = 0; k < 4; ++k) b.append(one, turn(45.0f + 90.0f * float(k), {0, 0, 1}));
    d.part("body", b);
    // The nozzle, where the motor's glow sits in flight.
    d.part("exhaust", prism(8, 0.085f, 0.07f, -0.13f, 0.0f, metal), {0, 0, -0.95f}, "body");
    d.anchor("exhaust", {0, 0, -1.1f});
    d.anchor("nose", {0, 0, 1.05f});
    return d.finish();
}

Model skull() {
    const Colour bone = rgb(236, 228, 205), shade = rgb(205, 195, 170), hole = rgb(25, 18, 18);
    Draft d("skull");
    MeshBuilder b;
    b.append(icosphere(2, 1.0f, bone), at({0, 0.25f, 0}) * scaled({0.9f, 0.85f, 1.0f}));
    // Cheek bones and the upper jaw, narrower than the cranium.
    b.append(fuselage(std::vector<Section>{S(-0.2f, -0.35f, 0.55f, 0.35f, shade), S(0.55f, -0.4f, 0.58f, 0.38f, bone),
                                           S(0.82f, -0.42f, 0.42f, 0.3f, bone)}, 8));
    // Lower jaw.
    b.append(fuselage(std::vector<Section>{S(-0.15f, -0.78f, 0.45f, 0.18f, shade), S(0.55f, -0.8f, 0.46f, 0.2f, bone),
                                           S(0.78f, -0.8f, 0.34f, 0.17f, bone)}, 8));
    for (float s : {-1.0f, 1.0f}) b.append(prism(7, 0.26f, 0.22f, 0.55f, 0.98f, hole), at({s * 0.34f, 0.12f, 0}));
    b.append(prism(3, 0.13f, 0.1f, 0.6f, 0.98f, hole), at({0, -0.2f, 0}) * turn(90.0f, {0, 0, 1}));
    // Teeth: a dark gum line with square teeth standing in front of it.
    b.append(box_between({-0.36f, -0.66f, 0.72f}, {0.36f, -0.55f, 0.85f}, hole));
    for (int k = 0; k < 5; ++k) {
        float x = -0.28f + 0.14f * float(k);
        b.append(box_between({x - 0.055f, -0.68f, 0.8f}, {x + 0.055f, -0.52f, 0.9f}, bone));
    }
    d.part("body", b);
    return d.finish();
}

Model shield() {
    const Colour field = rgb(30, 80, 190), rim = rgb(230, 185, 50), emblem = rgb(245, 245, 245);
    Draft d("shield");
    const std::vector<glm::vec2> outline = {{-0.8f, 1.0f}, {0.8f, 1.0f},   {0.82f, 0.3f}, {0.7f, -0.3f}, {0.45f, -0.75f},
                                            {0.0f, -1.1f}, {-0.45f, -0.75f}, {-0.7f, -0.3f}, {-0.82f, 0.3f}};
    std::vector<glm::vec2> outer;
    for (glm::vec2 p : outline) outer.push_back(p * 1.12f + glm::vec2(0.0f, 0.01f));
    MeshBuilder b = extrude(outline, -0.1f, 0.12f, field);
    b.append(extrude(outer, -0.14f, 0.06f, rim));
    // A raised chevron over a round boss: a badge, not a flag.
    for (float side : {-1.0f, 1.0f})
        b.append(box({0.13f, 0.5f, 0.06f}, emblem), at({side * 0.3f, 0.25f, 0.16f}) * turn(side * 40.0f, {0, 0, 1}));
    b.append(prism(10, 0.2f, 0.16f, 0.1f, 0.24f, rim), at({0, -0.35f, 0}));
    d.part("body", b);
    return d.finish();
}

Model health() {
    const Colour red = rgb(220, 30, 45), white = rgb(250, 245, 245);
    Draft d("health");
    // A heart: two discs and a point, with a white outline standing just behind it.
    auto heart = [](float grow, float z0, float z1, Colour c) {
        MeshBuilder h;
        for (float s : {-1.0f, 1.0f}) h.append(prism(16, 0.5f * grow, 0.5f * grow, z0, z1, c), at({s * 0.42f, 0.25f, 0}));
        const std::vector<glm::vec2> point = {{-0.9f * grow, 0.12f}, {0.0f, -1.0f * grow}, {0.9f * grow, 0.12f}};
        h.append(extrude(point, z0, z1, c));
        return h;
    };
    MeshBuilder b = heart(1.0f, -0.2f, 0.2f, red);
    b.append(heart(1.16f, -0.26f, 0.1f, white));
    d.part("body", b);
    return d.finish();
}

Model refill_sphere() {
    Draft d("refill_sphere");
    // Three parts, each drawn in a look of its own: a clear shell seen by its outline, a small
    // bright core, and three thin bands that read as a gyroscope from afar.
    d.part("shell", icosphere(3, 40.0f, rgb(80, 200, 255)));
    d.part("core", icosphere(1, 6.0f, rgb(220, 250, 255)));
    const Colour ring = rgb(250, 220, 60);
    MeshBuilder bands = torus(42.0f, 0.35f, 48, 5, ring);
    bands.transform(turn(90.0f, {1, 0, 0}));
    bands.append(torus(42.0f, 0.3f, 48, 5, ring), turn(60.0f, {0, 0, 1}) * turn(90.0f, {1, 0, 0}));
    bands.append(torus(42.0f, 0.3f, 48, 5, ring), turn(-60.0f, {0, 0, 1}) * turn(90.0f, {1, 0, 0}));
    d.part("bands", bands);
    return d.finish();
}

Model arrow() {
    const Colour blue = rgb(40, 120, 255), light = rgb(120, 190, 255);
    Draft d("arrow");
    // A round shaft and a cone, so that it reads as an arrow from every side it turns to.
    MeshBuilder b = prism(8, 0.16f, 0.16f, -1.1f, 0.35f, blue);
    b.append(prism(8, 0.22f, 0.22f, -1.2f, -1.0f, light));
    b.append(prism(10, 0.5f, 0.0f, 0.3f, 1.2f, light));
    d.part("body", b);
    d.anchor("tip", {0, 0, 1.2f});
    return d.finish();
}

Model ring() {
    Draft d("ring");
    d.part("body", torus(1.0f, 0.12f, 24, 8, rgb(240, 190, 50)));
    return d.finish();
}

Model decoy_flare() {
    Draft d("decoy_flare");
    MeshBuilder b = icosphere(1, 0.22f, rgb(255, 250, 210));
    b.append(icosphere(1, 0.4f, rgb(255, 170, 40, 0.45f)));
    d.part("body", b);
    return d.finish();
}

Model explosion() {
    Draft d("explosion");
    MeshBuilder ball = icosphere(1, 1.0f, rgb(255, 140, 30));
    // Lumps and burnt patches: each corner pushed out by a fixed amount of its own, and the faces
    // coloured from yellow to smoke-red, so a scaled puff never looks like a plain ball.
    MeshBuilder lumpy;
    for (const auto& t : ball.triangles()) {
        glm::vec3 p[3];
        for (int i = 0; i < 3; ++i) p[i] = t.p[i] * (0.85f + 0.35f * hash01(t.p[i]));
        float h = hash01((t.p[0] + t.p[1] + t.p[2]) * 3.0f);
        Colour c = h < 0.35f ? rgb(255, 220, 70) : h < 0.75f ? rgb(250, 130, 30) : rgb(170, 50, 25);
        lumpy.triangle(p[0], p[1], p[2], c);
    }
    lumpy.orient_outward();
    d.part("body", lumpy);
    return d.finish();
}

Model water_splash() {
    const Colour foam = rgb(235, 245, 255), water = rgb(150, 200, 235);
    Draft d("water_splash");
    MeshBuilder b;
    b.append(torus(1.5f, 0.22f, 16, 5, water), turn(90.0f, {1, 0, 0}) * scaled({1.0f, 1.0f, 0.6f}));
    // A crown: droplets on a circle, leaning outward, alternately tall and short.
    constexpr int kDrops = 10;
    for (int k = 0; k < kDrops; ++k) {
        float a = 2.0f * kPi * float(k) / float(kDrops);
        float tall = k % 2 == 0 ? 1.0f : 0.7f;
        glm::vec3 pos(1.55f * std::cos(a), 0.9f * tall, 1.55f * std::sin(a));
        glm::mat4 m = at(pos) * glm::rotate(kIdentity, -a, glm::vec3(0, 1, 0)) * turn(-20.0f, {0, 0, 1}) * scaled({0.2f, 0.6f * tall, 0.2f});
        b.append(icosphere(1, 1.0f, k % 2 ? water : foam), m);
        b.append(icosphere(0, 0.12f, foam), at(pos * glm::vec3(1.2f, 1.0f, 1.2f) + glm::vec3(0, 0.75f * tall, 0)));
    }
    b.append(icosphere(1, 1.0f, foam), at({0, 0.8f, 0}) * scaled({0.3f, 0.8f, 0.3f}));
    d.part("body", b);
    return d.finish();
}

}  // namespace

std::vector<std::pair<std::string, std::function<Model()>>> prop_builders() {
    return {
        {"bomber", bomber},
        {"airship", airship},
        {"night_bird", night_bird},
        {"rocket", rocket},
        {"skull", skull},
        {"shield", shield},
        {"health", health},
        {"refill_sphere", refill_sphere},
        {"arrow", arrow},
        {"ring", ring},
        {"decoy_flare", decoy_flare},
        {"explosion", explosion},
        {"water_splash", water_splash},
    };
}

}  // namespace sk::content::kit
