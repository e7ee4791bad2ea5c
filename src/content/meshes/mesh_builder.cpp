/*
 * Builds solids as plain lists of coloured triangles and turns them into flat-shaded render
 * meshes. Most shapes are described as a stack of rings and handed to loft, which joins the rings,
 * caps the ends and settles the winding. New triangles pass a sliver test on entry, while append
 * copies finished parts into larger ones under a matrix. The order of a triangle's corners is the
 * only record of which side faces out, so every step that mirrors or reorients geometry swaps
 * corners, and build derives the normals from that order at the end.
 */
#include "content/meshes/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace sk::content {

namespace {

constexpr float kPi = 3.14159265358979f;

// Drops the resulting w without dividing by it, so m must be affine: moves, turns and scales, but
// no perspective.
glm::vec3 apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

}  // namespace

// Channels are given as 0..255 but alpha as 0..1, and nothing is clamped.
Colour rgb(int r, int g, int b, float alpha) {
    return Colour(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, alpha);
}

void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Colour colour) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // The cross product's length equals longest edge times height, so the test below compares
    // height with longest edge: a triangle 1 unit long must be more than 0.00001 high. Because the
    // comparison is negated, coincident corners (0 > 0) and NaN positions are dropped too.
    float longest = std::max({glm::dot(b - a, b - a), glm::dot(c - b, c - b), glm::dot(a - c, a - c)});
    // Twice the area against the squared longest edge: scale-free, so tiny rivets survive while
    // slivers from a collapsed ring do not.
    if (!(glm::length(n) > 1e-5f * longest)) return;
    tris_.push_back(Triangle{{a, b, c}, colour});
}

// Corners go round the outline and the split runs from a to c. If two neighbouring corners
// coincide, only the empty half is dropped, which is how loft can close to a point.
void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Colour colour) {
    triangle(a, b, c, colour);
    triangle(a, c, d, colour);
}

// Makes a fan from the first point, so the ring must be flat and convex, or at least wholly
// visible from ring[0]. Five points give three triangles; fewer than three give none.
void MeshBuilder::polygon(std::span<const glm::vec3> ring, Colour colour) {
    for (std::size_t i = 1; i + 1 < ring.size(); ++i) triangle(ring[0], ring[i], ring[i + 1], colour);
}

void MeshBuilder::append(const MeshBuilder& other, const glm::mat4& m) {
    // A negative determinant means the matrix reflects, which would turn each face inside out;
    // swapping two corners below restores the facing. The sliver test is not repeated here, so m
    // must not flatten the part, or build would get triangles without a normal.
    bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    tris_.reserve(tris_.size() + other.tris_.size());
    for (const Triangle& t : other.tris_) {
        Triangle u{{apply(m, t.p[0]), apply(m, t.p[1]), apply(m, t.p[2])}, t.colour};
        if (mirrored) std::swap(u.p[1], u.p[2]);
        tris_.push_back(u);
    }
}

void MeshBuilder::append_mirrored_pair(const MeshBuilder& other, const glm::mat4& m) {
    append(other, m);
    // The reflection is applied after m, so it mirrors across the x = 0 plane of the target and
    // not of the part: a wheel placed at x = 3 gets its twin at x = -3. append sees the reflection
    // and fixes the winding.
    append(other, glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)) * m);
}

// Adds up the signed tetrahedra between the origin and each triangle. On a closed surface the
// parts outside cancel, leaving a positive volume if faces run counter-clockwise seen from
// outside, wherever the solid stands. On an open surface the result depends on the origin.
double MeshBuilder::signed_volume() const {
    double v = 0.0;
    for (const Triangle& t : tris_) {
        glm::dvec3 a(t.p[0]), b(t.p[1]), c(t.p[2]);
        v += glm::dot(a, glm::cross(b, c));
    }
    return v / 6.0;
}

// Flips all triangles or none, so they must already agree with each other. It is meant for one
// closed solid; a zero volume is left as it is.
void MeshBuilder::orient_outward() {
    if (signed_volume() >= 0.0) return;
    for (Triangle& t : tris_) std::swap(t.p[1], t.p[2]);
}

void MeshBuilder::transform(const glm::mat4& m) {
    // append adds to a list and does not replace it, so the moved copy is built separately and
    // then takes over.
    MeshBuilder moved;
    moved.append(*this, m);
    tris_ = std::move(moved.tris_);
}

void MeshBuilder::set_colour(Colour c) {
    for (Triangle& t : tris_) t.colour = c;
}

// Corners are not shared between triangles, since each needs its own face normal and colour. A box
// of 12 triangles becomes 36 vertices, with indices simply counting up.
MeshPtr MeshBuilder::build(std::string name) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = std::move(name);
    mesh->vertices.reserve(tris_.size() * 3);
    mesh->indices.reserve(tris_.size() * 3);
    for (const Triangle& t : tris_) {
        glm::vec3 n = glm::normalize(glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
        for (const glm::vec3& p : t.p) {
            Vertex v;
            v.position = p;
            v.normal = n;
            // A planar projection along the dominant normal axis: enough for a detail texture.
            glm::vec3 an = glm::abs(n);
            // The normal is the same for all three corners, so they share one projection plane. A
            // face pointing up takes (x, z). Coordinates are in mesh units, so texture density
            // does not depend on the size of the part.
            v.uv = an.x >= an.y && an.x >= an.z ? glm::vec2(p.z, p.y)
                   : an.y >= an.z               ? glm::vec2(p.x, p.z)
                                                : glm::vec2(p.x, p.y);
            v.color = t.colour;
            mesh->indices.push_back(std::uint32_t(mesh->vertices.size()));
            mesh->vertices.push_back(v);
        }
    }
    mesh->recompute_bounds();
    return mesh;
}

// ---- closed solids -------------------------------------------------------------------------

MeshBuilder loft(const std::vector<std::vector<glm::vec3>>& rings, std::span<const Colour> colours) {
    MeshBuilder b;
    // Fewer than two rings or no colours yields an empty builder.
    if (rings.size() < 2 || colours.empty()) return b;
    // Band i takes colour i, and the last colour repeats when the list is shorter, so a single
    // colour covers the whole solid.
    auto colour_of = [&](std::size_t i) { return colours[std::min(i, colours.size() - 1)]; };
    // The first ring sets the point count. Every other ring must have as many points, or the loop
    // below reads past its end, and point k must correspond from ring to ring.
    const std::size_t m = rings[0].size();
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const auto& r0 = rings[i];
        const auto& r1 = rings[i + 1];
        for (std::size_t k = 0; k < m; ++k) {
            std::size_t k1 = (k + 1) % m;
            b.quad(r0[k], r1[k], r1[k1], r0[k1], colour_of(i));
        }
    }
    // The side bands run each ring edge k -> k+1 backwards on the first ring and forwards on the
    // last, so the caps take the first ring as listed and the last one reversed.
    b.polygon(rings.front(), colour_of(0));
    std::vector<glm::vec3> last(rings.back().rbegin(), rings.back().rend());
    b.polygon(last, colour_of(rings.size() - 2));
    // Rings may be listed in either direction along the axis and wound either way, because the
    // whole solid is flipped here if it came out inside out.
    b.orient_outward();
    return b;
}

MeshBuilder loft(const std::vector<std::vector<glm::vec3>>& rings, Colour colour) {
    return loft(rings, std::span<const Colour>(&colour, 1));
}

MeshBuilder box(glm::vec3 h, Colour colour) { return box_between(-h, h, colour); }

// lo and hi may be swapped on any axis: the box stays the same and loft corrects the facing.
MeshBuilder box_between(glm::vec3 lo, glm::vec3 hi, Colour colour) {
    std::vector<std::vector<glm::vec3>> rings(2);
    for (int i = 0; i < 2; ++i) {
        float z = i == 0 ? lo.z : hi.z;
        rings[std::size_t(i)] = {{lo.x, lo.y, z}, {hi.x, lo.y, z}, {hi.x, hi.y, z}, {lo.x, hi.y, z}};
    }
    return loft(rings, colour);
}

MeshBuilder prism(int sides, float r0, float r1, float z0, float z1, Colour colour) {
    std::vector<std::vector<glm::vec3>> rings(2);
    for (int k = 0; k < sides; ++k) {
        // The half step puts flat sides, not corners, on the axes when there are 4 or 8 sides.
        // With 4 sides the corners fall at 45 degrees, giving an upright square. Radii reach the
        // corners, and a zero radius makes a cone.
        float a = 2.0f * kPi * (float(k) + 0.5f) / float(sides);
        rings[0].push_back({r0 * std::cos(a), r0 * std::sin(a), z0});
        rings[1].push_back({r1 * std::cos(a), r1 * std::sin(a), z1});
    }
    return loft(rings, colour);
}

MeshBuilder icosphere(int subdivisions, float radius, Colour colour) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<glm::vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<std::uint32_t, 3>> f = {
        {0, 11, 5}, {0, 5, 1}, {0, 1, 7}, {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
        {11, 10, 2}, {10, 7, 6}, {7, 1, 8}, {3, 9, 4}, {3, 4, 2}, {3, 2, 6}, {3, 6, 8},
        {3, 8, 9}, {4, 9, 5}, {2, 4, 11}, {6, 2, 10}, {8, 6, 7}, {9, 8, 1}};
    for (auto& p : v) p = glm::normalize(p);
    // Each pass splits every triangle into four, so 20 faces become 80, then 320.
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mid;
        auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // The sorted pair makes edge a-b and edge b-a one key, so neighbouring triangles share
            // the midpoint. The first pass adds 30 points, one for each edge.
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            // Normalising pushes the midpoint out onto the unit sphere; the radius is applied only
            // when the triangles are emitted.
            v.push_back(glm::normalize(v[a] + v[b]));
            auto idx = std::uint32_t(v.size() - 1);
            mid.emplace(key, idx);
            return idx;
        };
        std::vector<std::array<std::uint32_t, 3>> g;
        for (auto& tri : f) {
            std::uint32_t ab = midpoint(tri[0], tri[1]), bc = midpoint(tri[1], tri[2]), ca = midpoint(tri[2], tri[0]);
            g.push_back({tri[0], ab, ca});
            g.push_back({tri[1], bc, ab});
            g.push_back({tri[2], ca, bc});
            g.push_back({ab, bc, ca});
        }
        f = std::move(g);
    }
    MeshBuilder b;
    for (auto& tri : f) b.triangle(v[tri[0]] * radius, v[tri[1]] * radius, v[tri[2]] * radius, colour);
    b.orient_outward();
    return b;
}

MeshBuilder torus(float major, float minor, int segments, int sides, Colour colour) {
    MeshBuilder b;
    // The modulo makes the last segment reuse the very points of the first, so the surface closes
    // without rounding gaps. It has no ends, hence quads directly and no loft with its caps.
    auto point = [&](int i, int j) {
        float u = 2.0f * kPi * float(i % segments) / float(segments);
        float w = 2.0f * kPi * (float(j % sides) + 0.5f) / float(sides);
        float r = major + minor * std::cos(w);
        return glm::vec3(r * std::cos(u), r * std::sin(u), minor * std::sin(w));
    };
    for (int i = 0; i < segments; ++i)
        for (int j = 0; j < sides; ++j)
            b.quad(point(i, j), point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), colour);
    b.orient_outward();
    return b;
}

// The outline may run either way round but should be convex, since both ends are capped with fans.
MeshBuilder extrude(std::span<const glm::vec2> outline, float z0, float z1, Colour colour) {
    std::vector<std::vector<glm::vec3>> rings(2);
    for (glm::vec2 p : outline) {
        rings[0].push_back({p, z0});
        rings[1].push_back({p, z1});
    }
    return loft(rings, colour);
}

// ---- aircraft pieces -----------------------------------------------------------------------

MeshBuilder fuselage(std::span<const Section> sections, int sides, float x) {
    std::vector<std::vector<glm::vec3>> rings;
    std::vector<Colour> colours;
    // Each section becomes one ring, and its colour paints the band from it to the next section. A
    // section of zero width and height closes the body to a point.
    for (const Section& s : sections) {
        std::vector<glm::vec3> ring;
        for (int k = 0; k < sides; ++k) {
            float a = 2.0f * kPi * (float(k) + 0.5f) / float(sides);
            ring.push_back({x + s.half_width * std::cos(a), s.y + s.half_height * std::sin(a), s.z});
        }
        rings.push_back(std::move(ring));
        colours.push_back(s.colour);
    }
    return loft(rings, colours);
}

MeshBuilder lifting_surface(std::span<const Station> stations, glm::vec3 thickness_axis, Colour colour) {
    // A six-point section: sharp leading and trailing edges, thickest a quarter back. Convex, so
    // the tip cap can be a plain fan.
    constexpr std::array<glm::vec2, 6> profile = {glm::vec2{0.0f, 0.0f},  {0.22f, 0.5f}, {0.65f, 0.32f},
                                                  glm::vec2{1.0f, 0.0f},  {0.65f, -0.3f}, {0.22f, -0.42f}};
    glm::vec3 up = glm::normalize(thickness_axis);
    std::vector<std::vector<glm::vec3>> rings;
    for (const Station& s : stations) {
        std::vector<glm::vec3> ring;
        // The chord runs from the leading edge towards -z, and thickness is a fraction of the
        // chord. With chord 2 and thickness 0.1, the profile's highest point lies 0.44 behind the
        // leading edge and 0.1 above it.
        for (glm::vec2 p : profile)
            ring.push_back(s.leading_edge + glm::vec3(0.0f, 0.0f, -p.x * s.chord) + up * (p.y * s.thickness * s.chord));
        rings.push_back(std::move(ring));
    }
    return loft(rings, colour);
}

// Interpolates the surface at a position along one axis (0, 1 or 2). Between stations at 1 and 5,
// position 2 gives t = 0.25, so chords of 4 and 2 yield 3.5.
Station station_at(std::span<const Station> stations, float span_position, int axis) {
    if (stations.empty()) return Station{glm::vec3(0.0f), 0.0f, 0.0f};
    for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
        const Station& a = stations[i];
        const Station& b = stations[i + 1];
        float pa = a.leading_edge[axis], pb = b.leading_edge[axis];
        // Both directions are tested, so stations may run towards negative coordinates, as on a
        // mirrored wing.
        if ((span_position >= pa && span_position <= pb) || (span_position <= pa && span_position >= pb)) {
            float t = pb == pa ? 0.0f : (span_position - pa) / (pb - pa);
            return Station{glm::mix(a.leading_edge, b.leading_edge, t), a.chord + (b.chord - a.chord) * t,
                           a.thickness + (b.thickness - a.thickness) * t};
        }
    }
    // Outside the span, the nearer end station is returned unchanged; nothing is extrapolated.
    float first = stations.front().leading_edge[axis];
    return std::abs(span_position - first) < std::abs(span_position - stations.back().leading_edge[axis])
               ? stations.front()
               : stations.back();
}

MeshBuilder propeller(int blades, float radius, float blade_width, Colour blade, Colour spinner) {
    MeshBuilder b;
    // The hub grows with blade width as well as radius, so wide blades still have a hub to sit in.
    float hub = std::max(radius * 0.14f, blade_width * 0.8f);
    // Spinner: a short cylinder with a cone in front, so the hub reads from every side.
    b.append(prism(8, hub, hub, -hub * 0.6f, 0.0f, spinner));
    b.append(prism(8, hub, 0.0f, 0.0f, hub * 1.6f, spinner));
    MeshBuilder one;
    // A blade narrows to the tip and is tipped with a painted warning band.
    std::vector<std::vector<glm::vec3>> rings;
    // A four-point diamond at distance r along y, turned about that axis by twist. The thickness
    // vector stays at right angles to the chord.
    auto section = [&](float r, float w, float twist) {
        float t = blade_width * 0.12f;
        glm::vec3 c(0.0f, r, 0.0f);
        glm::vec3 chord(std::cos(twist) * w * 0.5f, 0.0f, std::sin(twist) * w * 0.5f);
        glm::vec3 thick(-std::sin(twist) * t, 0.0f, std::cos(twist) * t);
        return std::vector<glm::vec3>{c - chord, c - thick, c + chord, c + thick};
    };
    // The root starts at half the hub radius, hidden inside the spinner, so no gap shows. Twist
    // falls from 0.9 to 0.25 radians towards the tip.
    rings.push_back(section(hub * 0.5f, blade_width * 0.7f, 0.9f));
    rings.push_back(section(radius * 0.45f, blade_width, 0.5f));
    rings.push_back(section(radius * 0.85f, blade_width * 0.8f, 0.3f));
    rings.push_back(section(radius, blade_width * 0.55f, 0.25f));
    // Four sections make three bands, so the last colour covers the outer 15% of the blade and its
    // end cap.
    std::array<Colour, 3> colours = {blade, blade, rgb(235, 200, 40)};
    one = loft(rings, colours);
    for (int i = 0; i < blades; ++i) {
        float a = 2.0f * kPi * float(i) / float(blades);
        b.append(one, glm::rotate(glm::mat4(1.0f), a, glm::vec3(0.0f, 0.0f, 1.0f)));
    }
    return b;
}

MeshBuilder exhaust_flame(float radius, float length) {
    MeshBuilder b;
    b.append(prism(8, radius, 0.0f, 0.0f, -length, rgb(255, 130, 30, 0.85f)));
    // The inner cone starts 0.02 further forward, so its base does not lie in the same plane as
    // the outer one.
    b.append(prism(8, radius * 0.55f, 0.0f, 0.02f, -length * 0.55f, rgb(255, 240, 170)));
    return b;
}

}  // namespace sk::content
