// Helpers that build faceted low-poly meshes: every triangle carries its own three vertices, so
// the face normal is the vertex normal and the models read as cut from flat panels.
//
// Winding: the engine is left-handed (Y up, Z forward) and front faces are clockwise seen from
// outside, so a triangle (a, b, c) faces along cross(b - a, c - a). For a closed surface built
// that way the signed volume sum(dot(a, cross(b, c))) / 6 is positive; the helpers that make
// closed solids check that sum and turn the solid outward, so the order in which a caller lists
// cross-sections never decides which side is out.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace sk::content {

using Colour = glm::vec4;

// RGB in 0..255 and an optional alpha in 0..1: liveries read better as the numbers a painter uses.
Colour rgb(int r, int g, int b, float alpha = 1.0f);

class MeshBuilder {
public:
    struct Triangle {
        glm::vec3 p[3];
        Colour colour;
    };

    // One flat triangle, clockwise seen from the side it faces. Slivers (zero or near-zero area)
    // are dropped, so collapsed cross-sections such as a pointed nose leave no degenerate faces.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, Colour colour);
    // a, b, c, d clockwise seen from outside; split along a-c.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Colour colour);
    // A convex polygon, clockwise seen from outside, as a fan.
    void polygon(std::span<const glm::vec3> ring, Colour colour);

    // Adds another builder's triangles moved by `m`; a mirroring transform (negative
    // determinant) reverses each triangle so that the copy still faces outward.
    void append(const MeshBuilder& other, const glm::mat4& m = glm::mat4(1.0f));
    // Adds `other` and its mirror image across x = 0: the two halves of a wing pair.
    void append_mirrored_pair(const MeshBuilder& other, const glm::mat4& m = glm::mat4(1.0f));

    // Reverses every triangle when the signed volume is negative. Only meaningful for builders
    // that hold closed surfaces.
    void orient_outward();
    double signed_volume() const;

    // Moves every triangle by `m` in place (same rules as append).
    void transform(const glm::mat4& m);
    void set_colour(Colour c);

    std::size_t triangle_count() const { return tris_.size(); }
    bool empty() const { return tris_.empty(); }
    const std::vector<Triangle>& triangles() const { return tris_; }

    // The finished mesh: unshared vertices with face normals, bounds filled in.
    MeshPtr build(std::string name) const;

private:
    std::vector<Triangle> tris_;
};

// ---- closed solids -------------------------------------------------------------------------

// Skin over a series of equal-sized convex rings, capped at both ends. colours[i] paints the band
// between ring i and ring i + 1 (the last entry also paints the end cap); a ring whose points all
// coincide makes a point (a nose, a tail cone).
MeshBuilder loft(const std::vector<std::vector<glm::vec3>>& rings, std::span<const Colour> colours);
MeshBuilder loft(const std::vector<std::vector<glm::vec3>>& rings, Colour colour);

// Box centred on the origin.
MeshBuilder box(glm::vec3 half_extents, Colour colour);
// Box between two corners.
MeshBuilder box_between(glm::vec3 lo, glm::vec3 hi, Colour colour);
// Frustum along Z from z0 (radius r0) to z1 (radius r1); r1 = 0 gives a cone, r0 = r1 a
// cylinder. `sides` facets around.
MeshBuilder prism(int sides, float r0, float r1, float z0, float z1, Colour colour);
// Icosahedron refined `subdivisions` times and pushed onto the sphere.
MeshBuilder icosphere(int subdivisions, float radius, Colour colour);
// Ring around the Z axis: `major` from the axis to the tube centre, tube radius `minor`.
MeshBuilder torus(float major, float minor, int segments, int sides, Colour colour);
// A convex outline in the XY plane pushed out from z0 to z1.
MeshBuilder extrude(std::span<const glm::vec2> outline, float z0, float z1, Colour colour);

// ---- aircraft pieces -----------------------------------------------------------------------

// One cross-section of a fuselage, nacelle, boom, float or envelope, perpendicular to Z.
struct Section {
    float z;
    float y = 0.0f;       // centre height
    float half_width = 0.0f;
    float half_height = 0.0f;
    Colour colour{1.0f};  // paints the band from this section to the next
};
// Lofted body along Z through `sections`, `sides` facets around (8 gives the classic look).
MeshBuilder fuselage(std::span<const Section> sections, int sides = 8, float x = 0.0f);

// One station of a lifting surface: the leading-edge point, the chord (running back along -Z
// from it) and the thickness as a share of the chord.
struct Station {
    glm::vec3 leading_edge;
    float chord;
    float thickness = 0.12f;
};
// Wing, tail plane or fin through the stations (root first). `thickness_axis` is the direction
// the section is thick in: +Y for a wing, +X for an upright fin, tilted for a canted one.
MeshBuilder lifting_surface(std::span<const Station> stations, glm::vec3 thickness_axis, Colour colour);

// Where a station list passes a span position (interpolated between the two stations around it
// along `axis`: 0 = x, 1 = y). Used to hang rocket slots under the wing's lower surface.
Station station_at(std::span<const Station> stations, float span_position, int axis = 0);

// Propeller centred on the origin, spinning about Z: a spinner cone pointing +Z and `blades`
// slightly twisted blades of length `radius`.
MeshBuilder propeller(int blades, float radius, float blade_width, Colour blade, Colour spinner);
// Exhaust glow: a cone from radius r at z = 0 back to a point at z = -length, with a hot core.
MeshBuilder exhaust_flame(float radius, float length);

}  // namespace sk::content
