/*
 * Builds the hangar scene and the cards for house ads. build_hangar sets the light and fog, then
 * adds the hall, the row of planes and the camera rig with its menu component; lamps, beams and
 * turntables line up because plane i stands at x = kSpacing * i. Hall meshes, materials and
 * pictures sit in statics and outlive a visit, while scene objects are made anew. make_house_card
 * works apart from the scene: it picks a plane or map not yet owned, and plane_portrait draws the
 * plane in software.
 */
#include "content/scenes/hangar_scene.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "content/art/art.h"
#include "content/art/cache.h"
#include "content/art/canvas.h"
#include "content/meshes/mesh_builder.h"
#include "content/meshes/model.h"
#include "content/meshes/reloadable.h"
#include "content/scenes/scene_kit.h"
#include "menus/meniav.h"
#include "platform/core/engine.h"
#include "platform/core/renderers.h"
#include "platform/store/store.h"
#include "vocabulary/vocabulary.h"

namespace sk::content {

namespace {

// Both come from the menu component, so the building and the screen work with the same count and
// spacing of planes.
constexpr float kSpacing = menus::meniav::kSpacing;
constexpr int kPlanes = menus::meniav::kPlanes;
constexpr float kDiscTop = 0.1f;     // the turntables' upper face
constexpr float kLampHeight = 8.6f;
constexpr float kBackWall = -11.0f, kFrontWall = 15.0f;
constexpr float kLeftWall = -18.0f, kRightWall = kSpacing * (kPlanes - 1) + 18.0f;
constexpr float kRoof = 10.0f;
// The hall's light: what the sun term of a lit material adds is baked into the big surfaces.
const Vec4 kAmbient(0.34f, 0.35f, 0.4f, 1.0f);
// build_hangar gives kAmbient and this direction to the render settings as well, so the planes'
// light agrees with the light baked into the walls.
const Vec3 kSunDirection = glm::normalize(Vec3(0.35f, -1.0f, -0.55f));  // where the light goes
const Vec3 kSunColour(1.0f, 0.97f, 0.9f);

// ---- pictures of the hangar (drawn once, cached with the rest of the kit) -------------------

TexturePtr hangar_picture(const std::string& name, int w, int h, const std::function<void(art::Canvas&)>& draw,
                          TextureWrap wrap = TextureWrap::Clamp) {
    // The recipe copies w, h and draw, so it can run after this call has returned and its
    // arguments are gone.
    auto t = cache::lazy_texture("hangar_" + name, "hangar_" + name, kDefaultSeed, w, h, [w, h, draw] {
        art::Canvas c(w, h);
        draw(c);
        return c.to_image();
    });
    t->wrap = wrap;
    return t;
}

// Two by two poured-concrete slabs with sawn joints; tiles seamlessly.
void draw_floor(art::Canvas& c) {
    using namespace art;
    const vec2 s = c.size();
    const float tones[4] = {0.0f, 0.035f, -0.03f, 0.02f};
    for (int k = 0; k < 4; ++k) {
        const vec2 lo(float(k % 2) * s.x * 0.5f, float(k / 2) * s.y * 0.5f);
        const vec2 centre = lo + s * 0.25f;
        vec4 base = lighten(rgb(0x5d646c), 0.0f) + vec4(tones[k], tones[k], tones[k] * 1.2f, 0.0f);
        c.fill([&](vec2 p) { return sdf::box(p, centre, s * 0.25f); },
               Linear{lo, lo + s * 0.5f, lighten(base, 0.06f), darken(base, 0.05f)});
        // A few worn patches and oil marks, different on every slab.
        for (int m = 0; m < 3; ++m) {
            // The remainders scatter the patches without random numbers, so the picture comes out
            // the same each time. For k = 1, m = 1: 10 % 5 = 0 puts x at 0.2 of the slab, 7 % 4 =
            // 3 puts y at 0.75, and the radius is 0.07 of the picture's width.
            const vec2 at = lo + s * 0.5f * vec2(0.2f + 0.3f * float((k * 7 + m * 3) % 5) / 4.0f,
                                                  0.25f + 0.5f * float((k * 5 + m * 2) % 4) / 3.0f);
            const float r = s.x * (0.03f + 0.02f * float((k + m) % 3));
            c.fill([&](vec2 p) { return sdf::circle(p, at, r); }, rgb(0x2a2f36, 0.18f), r * 1.5f);
        }
    }
    // Joints between the slabs (the picture's edges meet the neighbouring tiles' edges).
    const vec4 joint = rgb(0x23272d, 0.9f);
    // The distance is negative within 1.2 pixels of the line, which makes the middle joint 2.4
    // wide. At 0 and at the far edge only half of it lies on the picture; the neighbouring tile
    // supplies the other half.
    for (float x : {0.0f, s.x * 0.5f, s.x}) c.fill([&](vec2 p) { return std::fabs(p.x - x) - 1.2f; }, joint);
    for (float y : {0.0f, s.y * 0.5f, s.y}) c.fill([&](vec2 p) { return std::fabs(p.y - y) - 1.2f; }, joint);
}

void draw_close(art::Canvas& c) {
    using namespace art;
    const vec2 s = c.size(), m = s * 0.5f;
    c.shadow([&](vec2 p) { return sdf::circle(p, m, 0.42f * s.x); }, vec2(0.0f, 0.03f * s.y), 0.06f * s.x,
             rgb(0x000000, 0.5f));
    c.fill([&](vec2 p) { return sdf::circle(p, m, 0.42f * s.x); }, Linear{vec2(0, 0), vec2(0, s.y), rgb(0x3a4350), rgb(0x14181e)});
    c.stroke([&](vec2 p) { return sdf::circle(p, m, 0.42f * s.x); }, 0.035f * s.x, rgb(0xd8e2ee, 0.9f));
    const float a = 0.16f * s.x;
    c.fill([&](vec2 p) {
        // The smaller of two distances is the union of both strokes, so the cross is filled as one
        // shape.
        return std::min(sdf::segment(p, m - vec2(a), m + vec2(a), 0.045f * s.x),
                        sdf::segment(p, m + vec2(-a, a), m + vec2(a, -a), 0.045f * s.x));
    }, rgb(0xffffff));
}

// ---- the building --------------------------------------------------------------------------

Vec4 shade(Vec4 c, float k) { return Vec4(Vec3(c) * k, c.a); }

// Light that the lamps over the row throw on a point: warm pools under each plane, fading into
// the dark far from the row.
float lamp_light(float x, float y, float z) {
    // Each lamp adds a bell-shaped pool around its plane. On the floor dy is 8.6 and the spread
    // 0.35 + 0.28 * 8.6 = 2.76; right under a lamp the result is about 0.48 + 0.95 = 1.43 before
    // the neighbours add their share and the cap applies. At or above the lamps dy is 0, which
    // leaves the roof with the ambient part alone.
    float sum = 0.0f;
    for (int i = 0; i < kPlanes; ++i) {
        const float dx = x - kSpacing * float(i), dz = z;
        const float dy = std::max(0.0f, kLampHeight - y);
        const float spread = 0.35f + 0.28f * dy;  // the cone widens towards the floor
        sum += std::exp(-(dx * dx + dz * dz) / (2.0f * spread * spread)) * (dy / kLampHeight);
    }
    // Falls from 0.48 along the row to 0.3 far from it, so the distant walls stay dim but not
    // black.
    const float ambient = 0.3f + 0.18f * std::exp(-z * z / 60.0f);
    return std::min(1.45f, ambient + 0.95f * sum);
}

// A flat grid facing `normal`, its vertices lit by the lamps and the sun and coloured by `paint`;
// the light is baked, so the grid draws with an unlit material (the floor and the walls cover
// most of the screen, and this spares the lighting of every pixel).
template <class Paint>
MeshPtr lit_grid(std::string name, Vec3 origin, Vec3 du, Vec3 dv, int nu, int nv, Vec3 normal, float uv_scale,
                 Paint paint) {
    auto m = std::make_shared<Mesh>();
    m->name = std::move(name);
    for (int v = 0; v <= nv; ++v)
        for (int u = 0; u <= nu; ++u) {
            Vertex vx;
            vx.position = origin + du * float(u) + dv * float(v);
            vx.normal = normal;
            vx.uv = Vec2(float(u), float(v)) * uv_scale;
            const Vec3 p = vx.position;
            // The direction is negated because it says where the light travels. The floor's normal
            // gives about 0.84, so its red is scaled by 0.34 + 0.84 = 1.18; the roof faces down,
            // its dot product is negative and only the ambient term remains.
            const Vec3 sun = Vec3(kAmbient) + kSunColour * std::max(0.0f, glm::dot(normal, -kSunDirection));
            const Vec4 c = shade(paint(p), lamp_light(p.x, p.y, p.z));
            vx.color = Vec4(Vec3(c) * sun, c.a);
            m->vertices.push_back(vx);
        }
    const auto at = [&](int u, int v) { return std::uint32_t(v * (nu + 1) + u); };
    for (int v = 0; v < nv; ++v)
        for (int u = 0; u < nu; ++u) {
            // Clockwise seen from the side the normal points to.
            const Vec3 face = glm::cross(du, dv);
            // Both orders make a triangle's edge cross product point along the normal. The floor
            // has du = +X and dv = +Z, whose cross product is -Y against a normal of +Y, so it
            // takes the second order; the roof, with a normal of -Y, takes the first.
            if (glm::dot(face, normal) > 0.0f) {
                m->indices.insert(m->indices.end(), {at(u, v), at(u + 1, v), at(u + 1, v + 1), at(u, v), at(u + 1, v + 1), at(u, v + 1)});
            } else {
                m->indices.insert(m->indices.end(), {at(u, v), at(u + 1, v + 1), at(u + 1, v), at(u, v), at(u, v + 1), at(u + 1, v + 1)});
            }
        }
    m->recompute_bounds();
    return m;
}

// Corrugated cladding: light and dark ribs (a vertex every half unit, so the shading between
// them reads as the sheet's folds) and a darker band under the roof.
Vec4 cladding(float along, float y) {
    // fmod keeps the sign of its first argument, so without fabs every negative position would
    // count as light. Samples at 0, 0.5 and 1 give light, dark, light; a grid step of a whole unit
    // would land on one shade only.
    const float rib = std::fmod(std::fabs(along), 1.0f) < 0.5f ? 1.0f : 0.82f;
    Vec4 c = rgb(70, 82, 98) * rib;
    if (y > kRoof - 2.5f) c = shade(c, 0.7f);
    // The rib factor also scales alpha, to 0.82 on a dark rib, so it is put back to opaque.
    c.a = 1.0f;
    return c;
}

// Yellow and black hazard stripes along the foot of a wall: slanted panels, each one flat paint.
void hazard_band(MeshBuilder& out, Vec3 from, Vec3 along, float length, Vec3 out_of_wall) {
    constexpr float kWidth = 0.6f, kHeight = 0.8f, kSlant = 0.45f;
    const Vec3 lift = out_of_wall * 0.02f;
    int k = 0;
    // Only whole panels are laid: along 26 units, 43 panels cover 25.8 and the foot of the last
    // 0.2 stays bare.
    for (float t = 0.0f; t + kWidth <= length; t += kWidth, ++k) {
        const Vec3 a = from + along * t + lift, b = from + along * (t + kWidth) + lift;
        const Vec3 up(0.0f, kHeight, 0.0f), lean = along * kSlant;
        out.quad(a, a + up + lean, b + up + lean, b, k % 2 ? rgb(26, 26, 30) : rgb(150, 118, 30));
    }
    out.quad(from + Vec3(0, kHeight, 0) + lift, from + Vec3(0, kHeight + 0.08f, 0) + lift,
             from + along * length + Vec3(0, kHeight + 0.08f, 0) + lift, from + along * length + Vec3(0, kHeight, 0) + lift,
             rgb(20, 20, 24));
}

// One part of the building: a mesh with its material under the hall object.
struct Piece {
    std::string name;
    MeshPtr mesh;
    MaterialPtr material;
};

// The building is the same on every visit: it is made once and shared (read-only), so a return
// to the hangar neither rebuilds it nor uploads it again.
std::vector<Piece> make_hall() {
    // Makes new materials and meshes on each call and must give the same pieces in the same order
    // each time, because build_hall runs it again to restore the triangles.
    std::vector<Piece> pieces;
    auto lit = make_material("hangar_hall", ShaderKind::Lit);
    auto baked = make_material("hangar_cladding", ShaderKind::Unlit);
    auto floor_mat = make_material("hangar_floor", ShaderKind::Unlit, Vec4(1.0f),
                                   hangar_picture("floor", 256, 256, draw_floor, TextureWrap::Repeat));
    auto glow = make_material("hangar_glow", ShaderKind::Unlit);
    auto beam = make_material("hangar_beam", ShaderKind::Additive);
    beam->set_float("_NoFog", 0.0f);

    const float width = kRightWall - kLeftWall, depth = kFrontWall - kBackWall;
    // The floor, in one-unit cells so that the pools of light are smooth; the texture repeats
    // every four units, one slab pair per plane.
    const int nx = int(width), nz = int(depth);
    // The counts are cut to whole cells, so the hall's width and depth should be whole numbers,
    // and even ones for the roof's cells of two; the depth is 15 + 11 = 26, giving 26 floor rows
    // and 13 roof rows.
    pieces.push_back(Piece{"floor", 
        lit_grid("hangar_floor", Vec3(kLeftWall, 0.0f, kBackWall), Vec3(1, 0, 0), Vec3(0, 0, 1), nx, nz, Vec3(0, 1, 0),
                 0.5f, [](Vec3) { return Vec4(0.62f, 0.64f, 0.68f, 1.0f); }),
        floor_mat});
    // Walls all round and the roof.
    auto wall = [&](const char* name, Vec3 origin, Vec3 du, int n, Vec3 normal, bool along_x) {
        // Rows are half a unit high, so kRoof * 2 = 20 of them reach the roof. along_x tells the
        // cladding which coordinate runs along this wall; the normals passed below point into the
        // hall.
        pieces.push_back(Piece{name, 
            lit_grid(std::string("hangar_") + name, origin, du, Vec3(0, 0.5f, 0), n, int(kRoof * 2.0f), normal, 0.5f,
                     [along_x](Vec3 p) { return cladding(along_x ? p.x : p.z, p.y); }),
            baked});
    };
    wall("back wall", Vec3(kLeftWall, 0, kBackWall), Vec3(0.5f, 0, 0), int(width * 2.0f), Vec3(0, 0, 1), true);
    wall("front wall", Vec3(kLeftWall, 0, kFrontWall), Vec3(0.5f, 0, 0), int(width * 2.0f), Vec3(0, 0, -1), true);
    wall("left wall", Vec3(kLeftWall, 0, kBackWall), Vec3(0, 0, 0.5f), int(depth * 2.0f), Vec3(1, 0, 0), false);
    wall("right wall", Vec3(kRightWall, 0, kBackWall), Vec3(0, 0, 0.5f), int(depth * 2.0f), Vec3(-1, 0, 0), false);
    pieces.push_back(Piece{"roof", 
        lit_grid("hangar_roof", Vec3(kLeftWall, kRoof, kBackWall), Vec3(2, 0, 0), Vec3(0, 0, 2), nx / 2, nz / 2,
                 Vec3(0, -1, 0), 0.5f, [](Vec3) { return rgb(40, 46, 56); }),
        baked});

    // Roof trusses over every plane, a ridge beam along the row, and the lamps that hang from it.
    MeshBuilder steel, lamps, cones, rails;
    const Colour girder = rgb(62, 70, 82), housing = rgb(38, 42, 48);
    for (float x = kLeftWall + 2.0f; x < kRightWall; x += kSpacing) {
        steel.append(box_between(Vec3(x - 0.12f, kRoof - 0.9f, kBackWall), Vec3(x + 0.12f, kRoof - 0.6f, kFrontWall), girder));
        for (float z = kBackWall + 1.5f; z < kFrontWall; z += 3.0f)
            steel.append(box_between(Vec3(x - 0.06f, kRoof - 0.6f, z - 0.06f), Vec3(x + 0.06f, kRoof, z + 0.06f), girder));
    }
    steel.append(box_between(Vec3(kLeftWall, kRoof - 1.25f, -0.15f), Vec3(kRightWall, kRoof - 0.9f, 0.15f), girder));
    for (int i = 0; i < kPlanes; ++i) {
        const float x = kSpacing * float(i);
        steel.append(box_between(Vec3(x - 0.03f, kLampHeight + 0.3f, -0.03f), Vec3(x + 0.03f, kRoof - 1.25f, 0.03f), girder));
        // Turning 90 degrees about X sends +Z to -Y, so the housing hangs down from 8.95 to the
        // lamp height of 8.6, around the lamp face at 8.62.
        lamps.append(prism(12, 0.22f, 0.55f, 0.0f, 0.35f, housing),
                     glm::translate(glm::mat4(1.0f), Vec3(x, kLampHeight + 0.35f, 0.0f)) *
                         glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), Vec3(1, 0, 0)));
    }
    for (const float z : {-3.0f, 3.0f})  // guide lines along the row
        rails.append(box_between(Vec3(kLeftWall + 1.0f, 0.0f, z - 0.06f), Vec3(kRightWall - 1.0f, 0.012f, z + 0.06f),
                                 rgb(235, 190, 40)));
    MeshBuilder hazard;
    hazard_band(hazard, Vec3(kLeftWall, 0.0f, kBackWall), Vec3(1, 0, 0), width, Vec3(0, 0, 1));
    hazard_band(hazard, Vec3(kLeftWall, 0.0f, kFrontWall), Vec3(1, 0, 0), width, Vec3(0, 0, -1));
    hazard_band(hazard, Vec3(kLeftWall, 0.0f, kBackWall), Vec3(0, 0, 1), depth, Vec3(1, 0, 0));
    hazard_band(hazard, Vec3(kRightWall, 0.0f, kBackWall), Vec3(0, 0, 1), depth, Vec3(-1, 0, 0));
    auto painted = make_material("hangar_paint", ShaderKind::Lit);
    // hazard_band lists its corners in one order for walls that face opposite ways, so with
    // one-sided paint the stripes would vanish from one wall of each pair.
    painted->double_sided = true;
    pieces.push_back(Piece{"hazard stripes", hazard.build("hangar_hazard"), painted});
    pieces.push_back(Piece{"trusses", steel.build("hangar_trusses"), lit});
    pieces.push_back(Piece{"lamp housings", lamps.build("hangar_lamps"), lit});
    pieces.push_back(Piece{"guide lines", rails.build("hangar_guides"), glow});

    // The lamps' faces and the beams they throw: additive cones, brightest at the lamp.
    auto beam_mesh = std::make_shared<Mesh>();
    beam_mesh->name = "hangar_beam";
    auto face_mesh = std::make_shared<Mesh>();
    face_mesh->name = "hangar_lamp_face";
    constexpr int kSides = 24;
    for (int i = 0; i < kPlanes; ++i) {
        const Vec3 top(kSpacing * float(i), kLampHeight + 0.02f, 0.0f);
        const std::uint32_t base = std::uint32_t(beam_mesh->vertices.size());
        // The ring closes with a doubled vertex, as k runs to 24 inclusive. Each step stores the
        // upper point, then the lower, so step k sits at base + 2k and base + 2k + 1, which the
        // index loop relies on.
        for (int k = 0; k <= kSides; ++k) {
            const float a = 6.2831853f * float(k) / float(kSides);
            const Vec3 dir(std::cos(a), 0.0f, std::sin(a));
            Vertex up, down;
            up.position = top + dir * 0.5f;
            up.color = Vec4(1.0f, 0.9f, 0.7f, 0.12f);
            down.position = Vec3(top.x, 0.05f, 0.0f) + dir * 2.9f;
            down.color = Vec4(1.0f, 0.9f, 0.7f, 0.0f);
            up.normal = down.normal = dir;
            beam_mesh->vertices.push_back(up);
            beam_mesh->vertices.push_back(down);
        }
        for (int k = 0; k < kSides; ++k) {
            const std::uint32_t a0 = base + std::uint32_t(2 * k), a1 = a0 + 2;
            beam_mesh->indices.insert(beam_mesh->indices.end(), {a0, a1, a0 + 1, a1, a1 + 1, a0 + 1});
        }
        // A fan of one centre and 25 ring points, 26 vertices a lamp. Copying c carries the
        // downward normal over to the ring, and the last triangle ends on the doubled point at
        // centre + 25.
        const std::uint32_t centre = std::uint32_t(face_mesh->vertices.size());
        Vertex c;
        c.position = top;
        c.normal = Vec3(0, -1, 0);
        c.color = Vec4(1.0f, 0.97f, 0.88f, 1.0f);
        face_mesh->vertices.push_back(c);
        for (int k = 0; k <= kSides; ++k) {
            const float a = 6.2831853f * float(k) / float(kSides);
            Vertex r = c;
            r.position = top + Vec3(std::cos(a), 0.0f, std::sin(a)) * 0.52f;
            r.color = Vec4(1.0f, 0.85f, 0.55f, 1.0f);
            face_mesh->vertices.push_back(r);
        }
        for (int k = 0; k < kSides; ++k)
            face_mesh->indices.insert(face_mesh->indices.end(),
                                      {centre, centre + 1 + std::uint32_t(k), centre + 2 + std::uint32_t(k)});
    }
    beam_mesh->recompute_bounds();
    face_mesh->recompute_bounds();
    auto face_mat = make_material("hangar_lamp_face", ShaderKind::Unlit);
    face_mat->double_sided = true;
    pieces.push_back(Piece{"lamp faces", face_mesh, face_mat});
    pieces.push_back(Piece{"lamp beams", beam_mesh, beam});
    return pieces;
}

void build_hall(Engine& engine) {
    // The GPU cache drops the hall at the next scene change; its triangles come back from one
    // run of the recipe on the next visit, rather than staying in memory through every match.
    static const std::vector<Piece> pieces = [] {
        std::vector<Piece> made = make_hall();
        std::vector<MeshPtr> meshes;
        for (const Piece& p : made) meshes.push_back(p.mesh);
        // Both lists come from make_hall, so a mesh has the same position in each. The materials
        // of the second run are dropped; those in pieces stay in use.
        make_reloadable(meshes, [] {
            std::vector<MeshPtr> again;
            for (Piece& p : make_hall()) again.push_back(std::move(p.mesh));
            return again;
        });
        return made;
    }();
    Object& hall = engine.create("hangar hall");
    for (const Piece& p : pieces) engine.create(p.name, &hall).add<MeshRenderer>(p.mesh, p.material);
}

// The row: each plane on its turntable with a lit rim, nose turned towards the visitor.
void build_row(Engine& engine) {
    static const MaterialPtr livery = make_material("hangar_livery", ShaderKind::Lit);
    static const MaterialPtr lit = make_material("hangar_turntable", ShaderKind::Lit);
    static const MaterialPtr rim = make_material("hangar_rim", ShaderKind::Unlit);
    static const MeshPtr disc =
        make_reloadable([] { return prism(40, 1.7f, 1.7f, 0.0f, kDiscTop, rgb(64, 70, 80)).build("hangar_disc"); });
    static const MeshPtr rim_mesh =
        make_reloadable([] { return torus(1.71f, 0.025f, 64, 6, rgb(110, 200, 255)).build("hangar_disc_rim"); });
    const Quat flat = euler(-90.0f, 0.0f, 0.0f);  // the prism and the torus are built along Z
    for (int i = 0; i < kPlanes; ++i) {
        const float x = kSpacing * float(i);
        Object& stand = engine.create("turntable " + std::to_string(i));
        stand.set_position(Vec3(x, 0.0f, 0.0f));
        Object& top = engine.create("disc", &stand);
        top.set_local_position(Vec3(0.0f, kDiscTop, 0.0f));
        top.set_local_rotation(flat);
        top.add<MeshRenderer>(disc, lit);
        Object& glow = engine.create("rim", &stand);
        glow.set_local_position(Vec3(0.0f, kDiscTop - 0.04f, 0.0f));
        glow.set_local_rotation(flat);
        glow.add<MeshRenderer>(rim_mesh, rim);

        ModelPtr model = make_plane_model(i);
        if (!model) continue;
        const Vec3 extent = model->bounds_max - model->bounds_min;
        // The longer of length and span is held to 3.5 units: a model 10 units long keeps 0.26, as
        // 3.5 / 10 is larger, and one of 20 gets 3.5 / 20 = 0.175.
        const float scale = std::min(0.26f, 3.5f / std::max(extent.x, extent.z));
        Object& plane = engine.create(plane_model_name(i));
        // Lifts the model by its own lowest point: with bounds_min.y = -2 and scale 0.26 the
        // origin goes to 0.1 + 0.52 + 0.02 = 0.64, and the underside ends 0.02 above kDiscTop.
        plane.set_position(Vec3(x, kDiscTop - model->bounds_min.y * scale + 0.02f, 0.0f));
        plane.set_rotation(euler(0.0f, 32.0f, 0.0f));
        plane.set_local_scale(Vec3(scale));
        build_model(engine, plane, *model, livery);
    }
}

// The pictures of the hangar's screen.
struct HangarArt {
    TexturePtr dugl, dugd, dugme, loc, pozav, lobanja, pozcrn, crna, cap, ruka, clear, button, hover, pressed;
};

HangarArt hangar_art() {
    HangarArt a;
    a.dugl = make_picture("arrow_left");
    a.dugd = make_picture("arrow_right");
    a.dugme = make_picture("next");
    a.loc = make_picture("lock");
    a.pozav = make_picture("name_plate");
    a.lobanja = make_picture("skull");
    a.pozcrn = make_picture("dark_cover");
    // A distance of -1 everywhere puts each pixel inside the shape, so the whole picture is solid
    // black.
    a.crna = hangar_picture("black", 8, 8, [](art::Canvas& c) { c.fill([](art::vec2) { return -1.0f; }, art::rgb(0x000000)); });
    a.cap = make_picture("captain");
    a.ruka = make_picture("hand");
    a.clear = make_texture("hangar_clear", Image(1, 1));
    a.button = make_picture("button");
    a.hover = make_picture("button_hover");
    a.pressed = make_picture("button_pressed");
    return a;
}

void build_hangar(Engine& engine) {
    // The catalogue first: the hangar copies its labels when the scene starts.
    add_catalogue(engine);
    // The ads object may be of another kind; then the cast gives null and no card maker is set.
    if (auto* house = dynamic_cast<ads::HouseAds*>(&engine.ads())) house->set_card_maker(make_house_card);

    RenderSettings& rs = engine.render_settings();
    rs.skybox = nullptr;
    rs.fog = true;
    // The camera's background takes the same colour further down, so whatever the fog swallows
    // merges with the empty view behind it.
    rs.fog_color = Vec4(0.045f, 0.05f, 0.065f, 1.0f);
    rs.fog_start = 12.0f;
    rs.fog_end = 70.0f;
    rs.ambient = kAmbient;
    rs.sun_direction = kSunDirection;

    build_hall(engine);
    build_row(engine);

    // The rig stands at plane 0; its camera looks at the plane from the front and a little above,
    // far enough out that a turn of the rig passes over the neighbours.
    Object& rig = engine.create(kHangarRig);
    Object& cam = engine.create("MainCamera", &rig);
    cam.set_tag(vocab::tag::main_camera);
    cam.set_local_position(Vec3(-0.8f, 1.75f, 4.0f));
    // Aims from the position just set, so it has to follow it. The rig has not been moved, so
    // these coordinates are also the world's and the target lies over plane 0.
    cam.look_at(Vec3(0.0f, 0.5f, 0.0f));
    auto& c = cam.add<Camera>();
    c.field_of_view = 48.0f;
    c.near_clip = 0.1f;
    c.far_clip = 200.0f;
    c.draw_sky = false;
    c.background = rs.fog_color;

    static const HangarArt art = hangar_art();
    auto& m = rig.add<menus::meniav>();
    m.dugl = art.dugl;
    m.dugd = art.dugd;
    m.dugme = art.dugme;
    m.loc = art.loc;
    m.pozav = art.pozav;
    m.lobanja = art.lobanja;
    m.pozcrn = art.pozcrn;
    m.crna = art.crna;
    m.cap = art.cap;
    m.ruka = art.ruka;
    // Names and supplements are stored in plane order, so index i means the same plane as
    // turntable i.
    for (std::string_view n : plane_names()) m.avioni.emplace_back(n);
    m.dopuna.assign(plane_supplements().begin(), plane_supplements().end());
    m.ad_unit = ads::interstitial_unit_id();

    const Vec4 white(1.0f), ink(0.91f, 0.46f, 0.05f, 1.0f);
    m.skin = std::make_shared<Skin>();
    m.skin->name = "hangar";
    m.skin->label.normal.text_color = white;
    m.skin->label.bold = true;
    // Arrows and the next button are pictures: their buttons draw nothing of their own.
    m.skin->button.normal = m.skin->button.hover = m.skin->button.active = StyleState{art.clear, white};
    m.skin1 = std::make_shared<Skin>();
    m.skin1->name = "hangar buy";
    m.skin1->button.alignment = TextAnchor::MiddleCenter;
    m.skin1->button.bold = true;
    m.skin1->button.border = 18.0f;
    m.skin1->button.normal = StyleState{art.button, white};
    m.skin1->button.hover = StyleState{art.hover, white};
    m.skin1->button.active = StyleState{art.pressed, Vec4(0.85f, 0.92f, 1.0f, 1.0f)};
    m.skin2 = std::make_shared<Skin>();
    m.skin2->name = "hangar hint";
    // Dark orange reads on the captain's white bubble and on the black loading cover alike.
    m.skin2->label.normal.text_color = ink;
    m.skin2->label.word_wrap = true;
    m.skin2->label.bold = true;
}

// ---- house-ad cards ------------------------------------------------------------------------

constexpr int kPortraitWidth = 640, kPortraitHeight = 400;

// A portrait of plane i drawn in software from its model: three-quarter view from the front and
// above, flat shaded, on a clear background, supersampled.
Image plane_portrait(int index) {
    // Works in three passes: turn the triangles into view space and measure them, fill a
    // depth-tested picture three times too large each way, then average it down. A plane without a
    // model returns the empty image.
    Image out;
    ModelPtr model = make_plane_model(index);
    if (!model) return out;
    constexpr int kW = kPortraitWidth, kH = kPortraitHeight, kSS = 3;
    const int w = kW * kSS, h = kH * kSS;
    // The right-hand factor acts first: the model turns 145 degrees about its upright axis, then
    // tips by 22.
    const glm::mat4 view = glm::rotate(glm::mat4(1.0f), glm::radians(22.0f), Vec3(1, 0, 0)) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(145.0f), Vec3(0, 1, 0));
    struct Tri {
        Vec3 p[3];
        Vec4 colour;
    };
    std::vector<Tri> tris;
    Vec3 lo(1e9f), hi(-1e9f);
    for (const ModelPart& part : model->parts) {
        const glm::mat4 m = view * model->part_to_model(part);
        const Mesh& mesh = part.mesh->geometry();
        // The bound k + 2 drops an incomplete triangle at the end and also holds for an empty
        // index list, where size - 2 would wrap round.
        for (std::size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
            Tri t;
            for (int j = 0; j < 3; ++j) {
                const Vertex& v = mesh.vertices[mesh.indices[k + std::size_t(j)]];
                t.p[j] = Vec3(m * glm::vec4(v.position, 1.0f));
                lo = glm::min(lo, t.p[j]);
                hi = glm::max(hi, t.p[j]);
            }
            t.colour = mesh.vertices[mesh.indices[k]].color;
            tris.push_back(t);
        }
    }
    // No perspective is applied, so one scale fits the whole model. At 1920 by 1200 samples, a
    // model 10 wide and 4 high gives min(1766.4 / 10, 1032 / 4) = 176.64. The floor of 1e-3
    // prevents a division by zero.
    const float fit = std::min(float(w) * 0.92f / std::max(hi.x - lo.x, 1e-3f), float(h) * 0.86f / std::max(hi.y - lo.y, 1e-3f));
    const Vec3 mid = (lo + hi) * 0.5f;
    std::vector<float> depth(std::size_t(w) * std::size_t(h), 1e9f);
    std::vector<Vec4> colour(std::size_t(w) * std::size_t(h), Vec4(0.0f));
    const Vec3 light = glm::normalize(Vec3(-0.45f, 0.8f, -0.4f));
    for (const Tri& t : tris) {
        Vec3 s[3];
        for (int j = 0; j < 3; ++j)  // screen: x right, y down, depth away from the viewer
            s[j] = Vec3(float(w) * 0.5f + (t.p[j].x - mid.x) * fit, float(h) * 0.5f - (t.p[j].y - mid.y) * fit, t.p[j].z);
        Vec3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
        if (glm::length(n) < 1e-9f) continue;
        n = glm::normalize(n);
        // This makes the shading independent of the corner order, and no triangle is dropped for
        // facing away.
        if (n.z > 0.0f) n = -n;  // the side that faces the viewer
        const float diffuse = std::max(0.0f, glm::dot(n, light));
        const float rim = std::pow(1.0f - std::fabs(n.z), 3.0f) * 0.25f;
        // Starts at 0.5 for a face turned from the light; one turned straight to it gets about 0.5
        // + 0.62 + 0.05 = 1.17, which is why the colour is clamped to 1.
        const float k = 0.5f + 0.62f * diffuse + rim;
        Vec4 c(glm::min(Vec3(t.colour) * k, Vec3(1.0f)), 1.0f);
        // Tinted 35 percent towards pale blue and made opaque, so the depth test is enough and
        // triangles need no sorting.
        if (t.colour.a < 0.99f) c = Vec4(glm::mix(Vec3(c), Vec3(0.75f, 0.88f, 1.0f), 0.35f), 1.0f);  // glass
        const int x0 = std::max(0, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
        const int x1 = std::min(w - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
        const int y0 = std::max(0, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
        const int y1 = std::min(h - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
        // Twice the signed area. Dividing by it makes the weights positive inside for either
        // corner order; near zero the triangle is seen edge-on and is skipped before the division.
        const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
        if (std::fabs(area) < 1e-6f) continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // For corners (0,0), (4,0), (0,4) the area is 16, and the centre of pixel (0,0)
                // gives b0 = (12.25 - 0.25) / 16 = 0.75, with b1 and b2 at 0.125. A negative
                // weight means the point lies outside.
                const float b0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
                const float b1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
                const float b2 = 1.0f - b0 - b1;
                if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) continue;
                const float z = b0 * s[0].z + b1 * s[1].z + b2 * s[2].z;
                const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
                if (z >= depth[at]) continue;
                depth[at] = z;
                colour[at] = c;
            }
    }
    out = Image(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Vec4 sum(0.0f);  // premultiplied
            for (int j = 0; j < kSS; ++j)
                for (int i = 0; i < kSS; ++i) {
                    const Vec4 c = colour[std::size_t(y * kSS + j) * std::size_t(w) + std::size_t(x * kSS + i)];
                    // Weighting by alpha keeps clear black samples from darkening the outline: 3
                    // red samples out of 9 average to 0.33 red at 0.33 alpha, and the division
                    // below returns full red at 0.33 alpha.
                    sum += Vec4(Vec3(c) * c.a, c.a);
                }
            sum /= float(kSS * kSS);
            const Vec4 straight = sum.a > 0.0f ? Vec4(Vec3(sum) / sum.a, sum.a) : Vec4(0.0f);
            out.set_pixel(x, kH - 1 - y, straight);  // the image's row 0 is the bottom
        }
    return out;
}

TexturePtr portrait_texture(int index) {
    static std::map<int, TexturePtr> made;
    // operator[] adds a null entry for a new index, and the reference writes the finished texture
    // back into the map, so a portrait is set up once per plane.
    TexturePtr& t = made[index];
    if (!t) {
        t = cache::lazy_texture("plane_portrait_" + std::to_string(index), "plane_portrait_" + std::to_string(index),
                                kDefaultSeed, kPortraitWidth, kPortraitHeight, [index] { return plane_portrait(index); });
        t->wrap = TextureWrap::Clamp;
    }
    return t;
}

struct MapCard {
    const char* title;
    const char* body;
};
// Indexed by map number, so there must be a row for each index below kMapCount. make_house_card
// starts at 1, so the first row is not offered.
constexpr MapCard kMapCards[] = {
    {"WYOMING RANGE", "High peaks and deep passes: hunt between the summits."},
    {"HIGHLAND LOCH", "Dive over dark water and rolling hills."},
    {"UVAC CANYON", "Chase your prey down a winding river gorge."},
    {"FROZEN SIBERIA", "Endless snow, long shadows and nowhere to hide."},
};

}  // namespace

// One entry per plane, in row order; kPlanes must not exceed 17, as make_house_card indexes both
// arrays with it. The static keeps the returned reference valid until the program ends.
const std::array<std::string_view, 17>& plane_names() {
    static const std::array<std::string_view, 17> names = {
        "YELLOWJACK",  "MEADOWLARK", "OLD THISTLE", "LOCH SKIMMER", "GREENHAW",   "SEAGRAVE",
        "TWIN TALON",  "IRONBARK",   "BACKWIND",    "REDLINE",      "BLUECREST",  "STORMCROW",
        "ARROWHEAD",   "BLACKTHORN", "SKYREAVER",   "FROSTWING",    "NIGHTWARDEN",
    };
    return names;
}

// A card's price adds 30 * i * i to these: plane 5 shows 120 + 750 = 870.
const std::array<int, 17>& plane_supplements() {
    static const std::array<int, 17> d = {0, 20, 40, 60, 90, 120, 150, 200, 250, 300, 400, 500, 600, 750, 900, 1100, 1320};
    return d;
}

std::optional<ads::HouseCard> make_house_card(Engine& engine, std::uint32_t pick) {
    const Store& s = engine.store();
    std::vector<int> choices;  // planes 0..16 as themselves, maps as 100 + index
    // Index 0 is left out for planes and maps alike, so neither first one is advertised. A stored
    // value below 1 counts as not owned.
    for (int i = 1; i < kPlanes; ++i)
        if (s.get_int(vocab::key::avionce(i)) < 1) choices.push_back(i);
    for (int i = 1; i < vocab::key::kMapCount; ++i)
        if (s.get_int(vocab::key::mape(i)) < 1) choices.push_back(100 + i);
    // Also guards the remainder below, which would otherwise divide by zero.
    if (choices.empty()) return std::nullopt;
    // With planes 3 and 5 and map 2 left, choices is {3, 5, 102}: pick 7 gives 7 % 3 = 1, plane 5,
    // and pick 8 gives 102, map 2. The offset of 100 keeps the two kinds apart while there are no
    // more than 100 planes.
    const int choice = choices[pick % choices.size()];

    ads::HouseCard card;
    card.close = hangar_picture("ad_close", 128, 128, draw_close);
    card.price_icon = make_picture("skull");
    if (choice < 100) {
        const int i = choice;
        card.kicker = "NEW IN THE HANGAR";
        card.title = std::string(plane_names()[std::size_t(i)]);
        // The two escaped bytes are the UTF-8 form of a middle dot. Plane 5 reads 2500 km/h, 9
        // rockets, 8 lives.
        card.body = std::to_string(2000 + 100 * i) + " km/h  \xc2\xb7  " + std::to_string(i + 4) + " rockets  \xc2\xb7  " +
                    std::to_string(i + 3) + " lives. Earn the skulls and make it yours.";
        card.price = std::to_string(plane_supplements()[std::size_t(i)] + 30 * i * i);
        card.picture = portrait_texture(i);
        card.backdrop = make_picture("background_hangar");
    } else {
        const int i = choice - 100;
        card.kicker = "NEW HUNTING GROUND";
        card.title = kMapCards[i].title;
        card.body = kMapCards[i].body;
        card.picture = make_map_picture(i);
        card.backdrop = make_picture("background_map");
    }
    return card;
}

// Passes build_hangar without calling it, so no hangar mesh or picture is made at registration.
void register_hangar_scene(Engine& engine) { engine.register_scene(std::string(vocab::scene::nebodrom), build_hangar); }

}  // namespace sk::content
