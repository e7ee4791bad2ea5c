// The player's seventeen planes and the enemy's variants. The row runs from a propeller trainer
// through fighters of every shape to the fastest late jet: each later plane should look like a
// step up, and no two should share a silhouette in the hangar.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/model_kit.h"

namespace sk::content::kit {

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

// One engine as assemble() reads it. Tractor and Pusher become a spinning propeller part, the
// pusher's turned to face backward; Jet becomes a metal nozzle on the body plus a separate flame
// part, and ignores blades. List order decides part names: the first of a sort has no suffix, the
// second gets _2.
struct Engine {
    enum Kind { Tractor, Pusher, Jet };
    Kind kind;
    glm::vec3 at;  // propeller hub or nozzle centre
    float radius;  // propeller or nozzle radius
    int blades = 3;
};

// Everything a plane is made of; `extras` adds what only that plane has (struts, floats,
// intakes, tip tanks).
struct PlaneSpec {
    Livery liv;
    // Nose first: assemble() takes the front entry's z as the nose anchor, so the list can't be
    // empty on a plane with engines.
    std::vector<Section> body;
    // hang_slots also measures the rocket rack from these stations, so a second wing has to go
    // into extras to stay out of that.
    std::vector<Station> wing;  // right half, root first
    int wing_trim_from = -1;    // stations from this index on are painted in the trim colour
    std::vector<Station> tailplane;
    int tail_trim_from = -1;
    std::vector<Station> fin;   // along +Y at x = 0
    float fin_x = 0.0f;         // non-zero: a pair of fins at +-fin_x
    float fin_cant = 0.0f;      // degrees outward, for a fin pair
    Colour fin_colour{0.0f};    // alpha 0: the primary paint
    std::vector<Station> canard;
    std::vector<Section> canopy;
    std::vector<Engine> engines;
    float slot_inner = 1.5f, slot_outer = 4.0f;  // span of the rack under the wing
    glm::vec3 slot_centre{0.0f, -0.8f, 0.5f};    // the odd slot, under the belly
    float slot_drop = 0.22f;                     // gap under the wing's lower surface
    std::function<void(MeshBuilder&)> extras;
};

// Shorthand for the tables below: z along the body, centre height, half width, half height, paint.
// The paint runs back to the next entry, so a narrow stripe needs two entries close together.
Section S(float z, float y, float hw, float hh, Colour c) { return Section{z, y, hw, hh, c}; }
// Leading-edge x, y, z, then chord and thickness as a share of the chord. The trailing edge lies
// at z minus chord, the sum to do when lining a surface up with something behind it.
Station W(float x, float y, float z, float chord, float t = 0.12f) { return Station{{x, y, z}, chord, t}; }

const glm::mat4 kIdentity(1.0f);

// A right-hand surface and its mirror, in up to two paints split at station `trim_from`.
MeshBuilder surface_pair(const std::vector<Station>& st, glm::vec3 axis, Colour main, Colour trim, int trim_from) {
    MeshBuilder half;
    if (st.size() < 2) return half;
    int n = int(st.size());
    // The two paints share station `split`, so the panels meet without a gap. Five stations with
    // trim_from 3 give stations 0 to 3 in the main paint and 3 to 4 in the trim. Zero, a negative
    // index or one past the end gives a single paint, and so does the last station, which has no
    // panel beyond it.
    int split = trim_from > 0 && trim_from < n ? trim_from : n - 1;
    half.append(lifting_surface(std::span(st).subspan(0, std::size_t(split + 1)), axis, main));
    if (split < n - 1) half.append(lifting_surface(std::span(st).subspan(std::size_t(split)), axis, trim));
    MeshBuilder pair;
    pair.append_mirrored_pair(half);
    return pair;
}

// Struts are thin boxes from one point to another.
MeshBuilder strut(glm::vec3 a, glm::vec3 b, float half_thick, Colour c) {
    glm::vec3 d = b - a;
    float len = glm::length(d);
    MeshBuilder s = box({half_thick, half_thick * 2.0f, len * 0.5f}, c);
    // The two ends must differ, or this divides by zero.
    glm::vec3 f = d / len;
    // A near-vertical strut is almost parallel to Y and the cross product would shrink towards
    // zero, so X takes over. The biplane's struts between the wings run (0, 1.8, 0.45), length
    // about 1.86, so f.y is about 0.97 and they take this branch.
    glm::vec3 up = std::abs(f.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 r = glm::normalize(glm::cross(up, f));
    glm::vec3 u = glm::cross(f, r);
    // Columns r, u and f carry the box's X, Y and Z axes onto the strut, and the last column puts
    // its centre midway between the ends. Since cross(r, u) = f, nothing is mirrored and the faces
    // keep their winding.
    glm::mat4 m(glm::vec4(r, 0), glm::vec4(u, 0), glm::vec4(f, 0), glm::vec4((a + b) * 0.5f, 1));
    MeshBuilder out;
    out.append(s, m);
    return out;
}

MeshBuilder wheel(glm::vec3 at, float radius, Colour tyre, Colour hub) {
    MeshBuilder w;
    w.append(prism(8, radius, radius, -radius * 0.3f, radius * 0.3f, tyre));
    w.append(prism(8, radius * 0.45f, radius * 0.45f, -radius * 0.34f, radius * 0.34f, hub));
    MeshBuilder out;
    out.append(w, glm::translate(kIdentity, at) * glm::rotate(kIdentity, 90.0f * kDeg, {0, 1, 0}));
    return out;
}

// Fills rocket_slots in the firing order model.h promises. The wing must have its stations
// already, except for a count of 0, as the enemies use, which adds nothing.
void hang_slots(Draft& d, const PlaneSpec& p, int count) {
    int pairs = count / 2;
    for (int k = 0; k < pairs; ++k) {
        // A single pair goes to the middle of the span, which also avoids dividing by zero.
        // Otherwise the pairs spread evenly from slot_inner to slot_outer inclusive: three pairs
        // from 1.6 to 3.8 sit at 1.6, 2.7 and 3.8.
        float t = pairs == 1 ? 0.5f : float(k) / float(pairs - 1);
        float x = p.slot_inner + (p.slot_outer - p.slot_inner) * t;
        Station s = station_at(p.wing, x);
        // A long rack doubles up into two staggered rows so that neighbouring rockets' fins
        // stay clear of each other.
        float stagger = pairs > 6 ? (k % 2 == 0 ? 0.25f : -0.45f) : 0.0f;
        // thickness * chord is the section's full depth at this span, so 0.42 of it is a little
        // under half, and slot_drop adds the gap. At the gull wing's crease, leading edge (1.9,
        // -0.85, 2.15), chord 2.2 and thickness 0.14, y is -0.85 - 0.129 - 0.22 = -1.199.
        float y = s.leading_edge.y - s.thickness * s.chord * 0.42f - p.slot_drop;
        // Two fifths of the chord back from the leading edge, so the rack follows the sweep: at
        // that same crease z is 2.15 - 0.88 = 1.27. From seven pairs up, neighbours sit 0.7 apart
        // in z on top of the sweep.
        float z = s.leading_edge.z - s.chord * 0.4f + stagger;
        d.slot({-x, y, z});
        d.slot({x, y, z});
    }
    // slot_centre matters only for odd counts, which means odd plane indices, as build_plane asks
    // for index + 4.
    if (count % 2 == 1) d.slot(p.slot_centre);
}

// Everything that holds still is merged into one body mesh; propellers and flames are kept aside
// as separate parts so they can move. The body is added before them because parents must come
// first, and only after extras has run, since part() builds the mesh on the spot and later
// additions to the builder would be lost.
Model assemble(const std::string& name, const PlaneSpec& p, int slots) {
    Draft d(name);
    MeshBuilder body = fuselage(p.body);
    body.append(surface_pair(p.wing, {0, 1, 0}, p.liv.primary, p.liv.trim, p.wing_trim_from));
    if (!p.tailplane.empty())
        body.append(surface_pair(p.tailplane, {0, 1, 0}, p.liv.primary, p.liv.trim, p.tail_trim_from));
    if (!p.canard.empty()) body.append(surface_pair(p.canard, {0, 1, 0}, p.liv.secondary, p.liv.secondary, -1));
    if (!p.fin.empty()) {
        Colour fc = p.fin_colour.a > 0.0f ? p.fin_colour : p.liv.primary;
        MeshBuilder fin = lifting_surface(p.fin, {1, 0, 0}, fc);
        if (p.fin_x == 0.0f) {
            body.append(fin);
        } else {
            // The fin leans about its root at x = 0 first and is then moved out; the other order
            // would swing the offset too. A negative turn about Z tips +Y towards +X, which is
            // outward on the right side. With 15 degrees and a fin 2.3 high, the tip moves out by
            // 2.3 * sin 15 = 0.60.
            glm::mat4 m = glm::translate(kIdentity, {p.fin_x, 0, 0}) * glm::rotate(kIdentity, -p.fin_cant * kDeg, {0, 0, 1});
            body.append_mirrored_pair(fin, m);
        }
    }
    if (!p.canopy.empty()) body.append(fuselage(p.canopy));
    int props = 0, jets = 0;
    std::vector<std::pair<std::string, std::pair<MeshBuilder, glm::vec3>>> movers;
    std::vector<glm::quat> mover_rot;
    for (const Engine& e : p.engines) {
        if (e.kind == Engine::Jet) {
            // Nozzle ring at the end of the body: the flame part sits just behind it.
            body.append(prism(10, e.radius * 1.12f, e.radius * 1.05f, e.at.z + 0.7f, e.at.z, p.liv.metal),
                        glm::translate(kIdentity, {e.at.x, e.at.y, 0}));
            body.append(prism(10, e.radius * 0.8f, e.radius * 0.8f, e.at.z + 0.4f, e.at.z + 0.02f, p.liv.dark),
                        glm::translate(kIdentity, {e.at.x, e.at.y, 0}));
            ++jets;
            std::string n = jets == 1 ? "exhaust" : "exhaust_" + std::to_string(jets);
            movers.push_back({n, {exhaust_flame(e.radius * 0.85f, e.radius * 3.2f), e.at}});
            mover_rot.push_back(glm::quat(1, 0, 0, 0));
        } else {
            ++props;
            std::string n = props == 1 ? "propeller" : "propeller_" + std::to_string(props);
            movers.push_back({n, {propeller(e.blades, e.radius, e.radius * 0.2f, p.liv.dark, p.liv.trim), e.at}});
            mover_rot.push_back(e.kind == Engine::Pusher ? glm::angleAxis(180.0f * kDeg, glm::vec3(0, 1, 0))
                                                         : glm::quat(1, 0, 0, 0));
        }
    }
    if (p.extras) p.extras(body);
    d.part("body", body);
    for (std::size_t i = 0; i < movers.size(); ++i)
        d.part(movers[i].first, movers[i].second.first, movers[i].second.second, "body", mover_rot[i]);
    if (!p.engines.empty()) d.anchor("nose", glm::vec3(0, 0, p.body.front().z));
    hang_slots(d, p, slots);
    return d.finish();
}

// Conventional tail: a tail plane pair and a fin, with the tail cone ending at z_end.
void conventional_tail(PlaneSpec& p, float z, float y, float span, float chord, float fin_h) {
    // z is the tail plane's root leading edge; sweep and tip chord scale with chord. The trainer's
    // call, z -2.4, y 0.35, span 1.8 and chord 1.0, puts the tip at (1.8, 0.40, -2.75) with chord
    // 0.55.
    p.tailplane = {W(0, y, z, chord, 0.1f), W(span, y + 0.05f, z - chord * 0.35f, chord * 0.55f, 0.1f)};
    // Both ends of the fin finish at z - 1.05 * chord (0.3 - 1.35 and -0.45 - 0.6), which makes
    // its trailing edge vertical. Changing one offset or chord factor without its partner slants
    // it.
    p.fin = {W(0, y - 0.1f, z + chord * 0.3f, chord * 1.35f, 0.1f), W(0, y + fin_h, z - chord * 0.45f, chord * 0.6f, 0.1f)};
}

// ---- the row ---------------------------------------------------------------------------------

PlaneSpec trainer(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(3.6f, 0.0f, 0.42f, 0.42f, l.secondary), S(2.9f, 0.05f, 0.6f, 0.6f, l.primary),
              S(1.0f, 0.1f, 0.62f, 0.7f, l.primary), S(-0.6f, 0.12f, 0.5f, 0.6f, l.secondary),
              S(-1.0f, 0.14f, 0.45f, 0.55f, l.primary), S(-3.3f, 0.32f, 0.14f, 0.22f, l.primary),
              S(-3.6f, 0.35f, 0.05f, 0.08f, l.primary)};
    p.wing = {W(0, -0.35f, 1.6f, 1.9f, 0.15f), W(4.2f, -0.08f, 1.42f, 1.25f, 0.11f), W(5.0f, -0.03f, 1.36f, 1.1f, 0.1f)};
    p.wing_trim_from = 1;
    conventional_tail(p, -2.4f, 0.35f, 1.8f, 1.0f, 1.3f);
    p.fin_colour = l.secondary;
    p.canopy = {S(1.5f, 0.55f, 0.05f, 0.05f, l.glass), S(0.9f, 0.72f, 0.38f, 0.32f, l.glass),
                S(-0.3f, 0.72f, 0.36f, 0.3f, l.glass), S(-1.0f, 0.6f, 0.05f, 0.05f, l.glass)};
    // The hub stands 0.12 ahead of the front section at 3.6, so the disc turns clear of the
    // cowling; the other propeller planes keep a similar gap, 0.1 to 0.15.
    p.engines = {{Engine::Tractor, {0, 0, 3.72f}, 1.1f, 2}};
    p.slot_inner = 1.8f;
    p.slot_outer = 3.4f;
    // Captures the livery by value, as the other designs with extras do: assemble() calls this
    // after the design function has returned.
    p.extras = [l](MeshBuilder& b) {
        // Fixed gear: a trainer forgives the student who forgets to lower it.
        for (float s : {-1.0f, 1.0f}) {
            b.append(strut({s * 0.4f, -0.4f, 1.7f}, {s * 1.1f, -1.25f, 1.6f}, 0.05f, l.metal));
            b.append(wheel({s * 1.15f, -1.3f, 1.6f}, 0.28f, l.dark, l.metal));
        }
    };
    return p;
}

// The wing lies across the top of the cabin: its root at y 0.92 matches the body's top at z 1.2,
// centre 0.15 plus half height 0.78. Raising the cabin alone would bury the wing in it.
PlaneSpec high_wing(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(3.5f, 0.0f, 0.5f, 0.5f, l.trim), S(2.9f, 0.0f, 0.62f, 0.62f, l.primary),
              S(1.2f, 0.15f, 0.62f, 0.78f, l.primary), S(-0.8f, 0.2f, 0.5f, 0.62f, l.secondary),
              S(-3.6f, 0.4f, 0.1f, 0.18f, l.primary), S(-3.9f, 0.42f, 0.04f, 0.06f, l.primary)};
    p.wing = {W(0, 0.92f, 1.7f, 1.7f, 0.13f), W(4.6f, 0.98f, 1.6f, 1.6f, 0.12f), W(5.5f, 1.0f, 1.45f, 1.3f, 0.1f)};
    p.wing_trim_from = 1;
    conventional_tail(p, -2.8f, 0.45f, 1.9f, 1.0f, 1.2f);
    p.fin_colour = l.secondary;
    p.canopy = {S(2.3f, 0.45f, 0.05f, 0.05f, l.glass), S(1.8f, 0.62f, 0.56f, 0.32f, l.glass),
                S(1.0f, 0.68f, 0.6f, 0.3f, l.glass), S(0.2f, 0.55f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Tractor, {0, 0, 3.62f}, 1.15f, 2}};
    p.slot_inner = 2.0f;
    p.slot_outer = 4.2f;
    p.slot_drop = 0.3f;
    p.slot_centre = {0, -0.85f, 0.6f};
    p.extras = [l](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f}) {
            b.append(strut({s * 0.55f, -0.45f, 0.9f}, {s * 2.9f, 0.85f, 1.0f}, 0.05f, l.metal));
            b.append(strut({s * 0.55f, -0.45f, 0.6f}, {s * 2.9f, 0.85f, 0.3f}, 0.05f, l.metal));
        }
    };
    return p;
}

// The lower wing is p.wing and the upper one is added in extras, because the rack is hung from
// p.wing: the six rockets sit under the lower wing at 1.6, 2.7 and 3.8 on each side, with the
// struts at 3.3 passing between the outer two pairs.
PlaneSpec biplane(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    // Big round cowling of a radial engine, then a slim box of a body.
    p.body = {S(3.3f, 0.0f, 0.72f, 0.72f, l.trim), S(2.8f, 0.0f, 0.8f, 0.8f, l.trim),
              S(2.2f, 0.05f, 0.62f, 0.66f, l.primary), S(-0.5f, 0.15f, 0.5f, 0.58f, l.primary),
              S(-3.2f, 0.35f, 0.1f, 0.18f, l.secondary), S(-3.45f, 0.38f, 0.04f, 0.06f, l.secondary)};
    p.wing = {W(0, -0.45f, 2.0f, 1.45f, 0.1f), W(4.3f, -0.3f, 1.9f, 1.4f, 0.1f), W(4.8f, -0.28f, 1.8f, 1.15f, 0.09f)};
    p.wing_trim_from = 1;
    conventional_tail(p, -2.4f, 0.4f, 1.7f, 0.95f, 1.15f);
    p.fin_colour = l.secondary;
    p.canopy = {S(0.4f, 0.7f, 0.05f, 0.04f, l.glass), S(0.2f, 0.8f, 0.3f, 0.16f, l.glass), S(-0.05f, 0.7f, 0.05f, 0.04f, l.glass)};
    p.engines = {{Engine::Tractor, {0, 0, 3.42f}, 1.2f, 2}};
    p.slot_inner = 1.6f;
    p.slot_outer = 3.8f;
    p.extras = [l](MeshBuilder& b) {
        std::vector<Station> upper = {W(0, 1.45f, 2.45f, 1.45f, 0.1f), W(4.6f, 1.55f, 2.35f, 1.4f, 0.1f),
                                      W(5.1f, 1.56f, 2.25f, 1.15f, 0.09f)};
        b.append(surface_pair(upper, {0, 1, 0}, l.primary, l.trim, 1));
        for (float s : {-1.0f, 1.0f}) {
            // Interplane struts lean with the stagger; cabane struts hold the top wing over the body.
            b.append(strut({s * 3.3f, -0.3f, 1.6f}, {s * 3.3f, 1.5f, 2.05f}, 0.05f, l.secondary));
            // The rear strut is the front one moved back 0.85. Both lean forward 0.45 on the way
            // up, the same as the gap between the two roots' leading edges, 2.45 and 2.0; move a
            // wing and the struts have to follow.
            b.append(strut({s * 3.3f, -0.3f, 0.75f}, {s * 3.3f, 1.5f, 1.2f}, 0.05f, l.secondary));
            b.append(strut({s * 0.35f, 0.6f, 1.8f}, {s * 0.6f, 1.45f, 2.1f}, 0.04f, l.metal));
            b.append(strut({s * 3.3f, -0.3f, 1.6f}, {s * 0.6f, 1.45f, 1.2f}, 0.025f, l.metal));
        }
        b.append(box_between({-0.03f, 1.4f, 1.0f}, {0.03f, 1.5f, 2.4f}, l.metal));
    };
    return p;
}

PlaneSpec seaplane(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(4.0f, 0.0f, 0.5f, 0.5f, l.trim), S(3.4f, 0.0f, 0.66f, 0.68f, l.primary),
              S(1.0f, 0.1f, 0.7f, 0.8f, l.primary), S(-1.0f, 0.2f, 0.5f, 0.62f, l.primary),
              S(-3.8f, 0.45f, 0.12f, 0.2f, l.secondary), S(-4.1f, 0.5f, 0.04f, 0.07f, l.secondary)};
    p.wing = {W(0, 0.55f, 1.9f, 1.9f, 0.14f), W(5.0f, 0.75f, 1.6f, 1.4f, 0.11f), W(6.0f, 0.8f, 1.4f, 1.0f, 0.1f)};
    p.wing_trim_from = 1;
    conventional_tail(p, -3.0f, 0.5f, 2.0f, 1.05f, 1.4f);
    p.fin_colour = l.trim;
    p.canopy = {S(2.2f, 0.55f, 0.05f, 0.05f, l.glass), S(1.7f, 0.8f, 0.5f, 0.3f, l.glass),
                S(0.4f, 0.85f, 0.5f, 0.3f, l.glass), S(-0.3f, 0.7f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Tractor, {0, 0, 4.12f}, 1.25f, 3}};
    // The rack starts outside the floats, which are centred at 1.7 and up to 0.36 wide to each
    // side, reaching 2.06.
    p.slot_inner = 2.5f;
    p.slot_outer = 4.9f;
    p.slot_centre = {0, -0.9f, 0.2f};
    p.extras = [l](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f}) {
            std::vector<Section> f = {S(2.9f, -1.55f, 0.05f, 0.04f, l.trim), S(2.5f, -1.62f, 0.3f, 0.26f, l.trim),
                                      S(1.3f, -1.72f, 0.36f, 0.3f, l.secondary), S(-0.8f, -1.7f, 0.3f, 0.25f, l.secondary),
                                      S(-2.2f, -1.6f, 0.04f, 0.06f, l.secondary)};
            b.append(fuselage(f, 6, s * 1.7f));
            // Lower ends at y -1.45 meet the float's top: at z 1.3 that is -1.72 + 0.3 = -1.42, at
            // z -0.8 it is -1.7 + 0.25 = -1.45. Lowering the floats means lowering all three
            // struts.
            b.append(strut({s * 0.5f, -0.5f, 1.4f}, {s * 1.7f, -1.45f, 1.6f}, 0.05f, l.metal));
            b.append(strut({s * 0.5f, -0.5f, -0.4f}, {s * 1.7f, -1.45f, -0.6f}, 0.05f, l.metal));
            b.append(strut({s * 2.4f, 0.6f, 0.9f}, {s * 1.7f, -1.45f, 0.6f}, 0.05f, l.metal));
        }
    };
    return p;
}

// Also the shape of enemy_fighter. fin_colour is left unset, which gives the fin the primary paint
// in either livery.
PlaneSpec classic_fighter(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(4.3f, 0.05f, 0.42f, 0.45f, l.trim), S(3.6f, 0.05f, 0.58f, 0.62f, l.primary),
              S(1.2f, 0.1f, 0.62f, 0.72f, l.primary), S(-0.8f, 0.15f, 0.5f, 0.6f, l.primary),
              S(-1.6f, 0.2f, 0.44f, 0.55f, l.secondary), S(-2.2f, 0.22f, 0.38f, 0.5f, l.primary),
              S(-4.2f, 0.35f, 0.1f, 0.2f, l.primary), S(-4.5f, 0.38f, 0.04f, 0.07f, l.primary)};
    // Elliptical plan form: the chord falls off ever faster towards the rounded tip.
    p.wing = {W(0, -0.4f, 2.2f, 2.6f, 0.15f), W(2.5f, -0.2f, 2.05f, 2.3f, 0.13f), W(4.3f, 0.0f, 1.8f, 1.7f, 0.11f),
              W(5.3f, 0.1f, 1.5f, 1.05f, 0.1f), W(5.8f, 0.15f, 1.2f, 0.45f, 0.1f)};
    // Trim covers just the rounded tip, from station 3 at x 5.3 to 5.8. The chord loses 0.12 per
    // unit of span in the first panel, then 0.33, 0.65 and 1.2; an even taper would turn the
    // ellipse into a plain trapezoid.
    p.wing_trim_from = 3;
    p.tailplane = {W(0, 0.35f, -3.1f, 1.2f, 0.1f), W(1.5f, 0.38f, -3.3f, 0.95f, 0.1f), W(2.2f, 0.4f, -3.55f, 0.5f, 0.1f)};
    p.fin = {W(0, 0.2f, -2.7f, 1.8f, 0.1f), W(0, 1.0f, -3.3f, 1.2f, 0.1f), W(0, 1.5f, -3.75f, 0.6f, 0.1f)};
    p.canopy = {S(1.0f, 0.7f, 0.05f, 0.05f, l.glass), S(0.5f, 0.9f, 0.36f, 0.34f, l.glass),
                S(-0.3f, 0.92f, 0.36f, 0.34f, l.glass), S(-1.0f, 0.72f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Tractor, {0, 0.05f, 4.42f}, 1.4f, 3}};
    p.slot_inner = 1.6f;
    p.slot_outer = 4.4f;
    p.slot_centre = {0, -0.95f, 0.8f};
    p.extras = [l](MeshBuilder& b) {
        // Belly radiator scoop.
        b.append(fuselage(std::vector<Section>{S(0.6f, -0.55f, 0.05f, 0.04f, l.secondary), S(0.2f, -0.7f, 0.32f, 0.24f, l.secondary),
                                              S(-1.0f, -0.68f, 0.3f, 0.22f, l.secondary), S(-1.3f, -0.55f, 0.2f, 0.1f, l.dark)},
                          6));
    };
    return p;
}

PlaneSpec gull_wing(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(4.2f, 0.0f, 0.7f, 0.7f, l.primary), S(3.7f, 0.0f, 0.8f, 0.8f, l.primary),
              S(1.0f, 0.1f, 0.74f, 0.82f, l.primary), S(-1.2f, 0.2f, 0.52f, 0.62f, l.primary),
              S(-4.3f, 0.4f, 0.12f, 0.2f, l.primary), S(-4.6f, 0.42f, 0.04f, 0.06f, l.trim)};
    // Inverted gull: the inner panel droops to a low crease, the outer panel climbs.
    p.wing = {W(0, -0.2f, 2.3f, 2.4f, 0.16f), W(1.9f, -0.85f, 2.15f, 2.2f, 0.14f), W(5.3f, 0.15f, 1.75f, 1.45f, 0.11f),
              W(6.1f, 0.38f, 1.5f, 0.8f, 0.1f)};
    p.wing_trim_from = 2;
    p.tailplane = {W(0, 0.4f, -3.1f, 1.3f, 0.1f), W(2.2f, 0.45f, -3.5f, 0.7f, 0.1f)};
    p.tail_trim_from = -1;
    p.fin = {W(0, 0.2f, -2.6f, 1.9f, 0.1f), W(0, 1.7f, -3.6f, 0.9f, 0.1f)};
    p.fin_colour = l.trim;
    p.canopy = {S(0.6f, 0.75f, 0.05f, 0.05f, l.glass), S(0.1f, 0.98f, 0.4f, 0.32f, l.glass),
                S(-0.9f, 0.95f, 0.38f, 0.3f, l.glass), S(-1.9f, 0.7f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Tractor, {0, 0, 4.32f}, 1.7f, 4}};
    // The inner pair hangs right at the crease, the lowest point of the wing, and the pairs
    // further out climb with the outer panel.
    p.slot_inner = 1.9f;
    p.slot_outer = 5.0f;
    p.slot_centre = {0, -1.05f, 0.8f};
    return p;
}

// tailplane and fin stay empty, so assemble() adds neither; extras builds them because they stand
// on the booms instead of the centre line.
PlaneSpec twin_boom(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    // A short central pod for the pilot; the engines sit at the front of the two booms.
    p.body = {S(3.2f, 0.0f, 0.05f, 0.05f, l.trim), S(2.8f, 0.0f, 0.42f, 0.42f, l.trim),
              S(1.8f, 0.05f, 0.6f, 0.64f, l.primary), S(-0.6f, 0.1f, 0.58f, 0.6f, l.primary),
              S(-1.6f, 0.1f, 0.3f, 0.3f, l.metal), S(-1.8f, 0.1f, 0.05f, 0.05f, l.dark)};
    p.wing = {W(0, 0.0f, 1.7f, 2.3f, 0.14f), W(2.0f, 0.02f, 1.7f, 2.3f, 0.14f), W(6.5f, 0.3f, 1.35f, 1.2f, 0.1f)};
    p.wing_trim_from = 2;
    p.canopy = {S(2.1f, 0.45f, 0.05f, 0.05f, l.glass), S(1.7f, 0.66f, 0.4f, 0.3f, l.glass),
                S(0.5f, 0.7f, 0.38f, 0.3f, l.glass), S(-0.2f, 0.55f, 0.05f, 0.05f, l.glass)};
    // With hubs at +-2.0 and radius 1.3 the two discs leave 1.4 free between them, and at z 3.55
    // they turn ahead of the pod's tip at 3.2. Each hub shares its x with a boom in extras, so
    // both have to move together.
    p.engines = {{Engine::Tractor, {-2.0f, 0.0f, 3.55f}, 1.3f, 3}, {Engine::Tractor, {2.0f, 0.0f, 3.55f}, 1.3f, 3}};
    p.slot_inner = 2.8f;
    p.slot_outer = 5.4f;
    p.slot_centre = {0, -0.9f, 0.8f};
    p.extras = [l](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f}) {
            std::vector<Section> boom = {S(3.45f, 0.0f, 0.36f, 0.36f, l.trim), S(2.9f, 0.0f, 0.52f, 0.55f, l.primary),
                                         S(0.8f, 0.05f, 0.5f, 0.56f, l.primary), S(-0.6f, 0.1f, 0.28f, 0.3f, l.primary),
                                         S(-4.6f, 0.2f, 0.2f, 0.22f, l.primary), S(-5.0f, 0.2f, 0.05f, 0.06f, l.primary)};
            b.append(fuselage(boom, 8, s * 2.0f));
            std::vector<Station> fin = {W(0, 0.0f, -3.7f, 1.4f, 0.1f), W(0, 1.4f, -4.3f, 0.8f, 0.1f)};
            b.append(lifting_surface(fin, {1, 0, 0}, l.secondary), glm::translate(kIdentity, {s * 2.0f, 0, 0}));
        }
        // The tail plane bridges the two booms.
        std::vector<Station> tail = {W(-2.1f, 0.45f, -4.0f, 1.0f, 0.1f), W(2.1f, 0.45f, -4.0f, 1.0f, 0.1f)};
        // Runs from x -2.1 to 2.1 in one piece, so it is added directly: surface_pair would mirror
        // it onto itself and double every triangle.
        b.append(lifting_surface(tail, {0, 1, 0}, l.trim));
    };
    return p;
}

PlaneSpec heavy_fighter(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(4.6f, 0.0f, 0.05f, 0.05f, l.trim), S(4.1f, 0.0f, 0.4f, 0.4f, l.trim),
              S(3.0f, 0.05f, 0.62f, 0.64f, l.primary), S(0.0f, 0.1f, 0.66f, 0.72f, l.primary),
              S(-2.5f, 0.2f, 0.42f, 0.5f, l.primary), S(-4.8f, 0.35f, 0.12f, 0.18f, l.primary),
              S(-5.1f, 0.38f, 0.04f, 0.06f, l.primary)};
    p.wing = {W(0, -0.2f, 1.9f, 2.5f, 0.15f), W(2.4f, -0.1f, 1.85f, 2.3f, 0.14f), W(5.9f, 0.25f, 1.3f, 1.2f, 0.11f),
              W(6.7f, 0.32f, 1.15f, 0.8f, 0.1f)};
    p.wing_trim_from = 2;
    p.tailplane = {W(0, 0.4f, -3.7f, 1.2f, 0.1f), W(2.2f, 0.45f, -3.95f, 0.95f, 0.1f)};
    p.canopy = {S(2.8f, 0.55f, 0.05f, 0.05f, l.glass), S(2.2f, 0.75f, 0.42f, 0.3f, l.glass),
                S(0.0f, 0.8f, 0.42f, 0.3f, l.glass), S(-1.0f, 0.65f, 0.05f, 0.05f, l.glass)};
    // Hubs at +-2.4 line up with the nacelles in extras and stand 0.13 ahead of their fronts. The
    // rack starts at 3.3, past the nacelles' outer edge at 2.4 + 0.56 = 2.96.
    p.engines = {{Engine::Tractor, {-2.4f, -0.05f, 3.55f}, 1.35f, 3}, {Engine::Tractor, {2.4f, -0.05f, 3.55f}, 1.35f, 3}};
    p.slot_inner = 3.3f;
    p.slot_outer = 6.0f;
    p.slot_centre = {0, -0.95f, 0.4f};
    p.extras = [l](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f}) {
            std::vector<Section> nac = {S(3.42f, -0.05f, 0.4f, 0.4f, l.trim), S(2.9f, -0.05f, 0.56f, 0.56f, l.primary),
                                        S(0.8f, -0.05f, 0.54f, 0.56f, l.primary), S(-1.4f, 0.0f, 0.1f, 0.14f, l.primary)};
            b.append(fuselage(nac, 8, s * 2.4f));
            // End-plate fins on the tail plane tips.
            std::vector<Station> fin = {W(0, -0.2f, -3.6f, 1.3f, 0.1f), W(0, 1.2f, -4.0f, 0.8f, 0.1f)};
            // Moved to the tail plane's tip at (2.2, 0.45). A change of tail span has to be
            // repeated here, or the fins float free.
            b.append(lifting_surface(fin, {1, 0, 0}, l.secondary), glm::translate(kIdentity, {s * 2.2f, 0.45f, 0}));
        }
    };
    return p;
}

PlaneSpec pusher_canard(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    // Nose first, the engine behind the pilot, the main wing at the very back.
    p.body = {S(4.4f, 0.0f, 0.05f, 0.05f, l.trim), S(3.8f, 0.02f, 0.36f, 0.36f, l.primary),
              S(1.5f, 0.1f, 0.62f, 0.7f, l.primary), S(-1.5f, 0.15f, 0.62f, 0.7f, l.secondary),
              S(-3.3f, 0.15f, 0.42f, 0.46f, l.primary), S(-3.7f, 0.15f, 0.24f, 0.26f, l.metal)};
    // The trailing edge of the inner wing stays at -3.6 (-0.6 - 3.0 and -1.2 - 2.4), a quarter
    // unit ahead of the propeller at -3.85. A longer chord there would run into the blades.
    p.wing = {W(0, 0.0f, -0.6f, 3.0f, 0.14f), W(1.5f, 0.02f, -1.2f, 2.4f, 0.13f), W(5.4f, 0.3f, -3.3f, 1.1f, 0.1f)};
    p.wing_trim_from = 2;
    p.canard = {W(0, 0.15f, 3.3f, 0.9f, 0.1f), W(1.9f, 0.2f, 3.05f, 0.55f, 0.1f)};
    p.canopy = {S(2.8f, 0.5f, 0.05f, 0.05f, l.glass), S(2.2f, 0.78f, 0.42f, 0.34f, l.glass),
                S(0.8f, 0.82f, 0.42f, 0.34f, l.glass), S(-0.2f, 0.62f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Pusher, {0, 0.15f, -3.85f}, 1.25f, 3}};
    p.slot_inner = 1.5f;
    p.slot_outer = 4.4f;
    p.slot_centre = {0, -0.85f, 1.2f};
    p.extras = [l](MeshBuilder& b) {
        // Wing-tip fins stand in for a tail.
        for (float s : {-1.0f, 1.0f}) {
            std::vector<Station> fin = {W(0, 0.0f, -2.9f, 1.5f, 0.1f), W(0, 1.3f, -3.8f, 0.7f, 0.1f)};
            // 5.3 is just inside the wing tip at 5.4 and 0.3 is the tip's height, so the fin's
            // foot starts on the wing's centre line.
            b.append(lifting_surface(fin, {1, 0, 0}, l.trim), glm::translate(kIdentity, {s * 5.3f, 0.3f, 0}));
            std::vector<Station> ventral = {W(0, -0.2f, -2.7f, 1.1f, 0.1f), W(0, -0.9f, -3.1f, 0.6f, 0.1f)};
            b.append(lifting_surface(ventral, {1, 0, 0}, l.trim), glm::translate(kIdentity, {s * 0.3f, 0, 0}));
        }
    };
    return p;
}

// Jets share a nose cone, an intake and a nozzle; the wing and tail make the difference.
PlaneSpec straight_jet(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(4.9f, 0.0f, 0.5f, 0.5f, l.dark), S(4.6f, 0.0f, 0.62f, 0.62f, l.trim),
              S(3.2f, 0.05f, 0.72f, 0.74f, l.primary), S(-0.5f, 0.1f, 0.78f, 0.78f, l.primary),
              S(-3.8f, 0.15f, 0.55f, 0.55f, l.primary), S(-4.8f, 0.15f, 0.45f, 0.45f, l.metal)};
    p.wing = {W(0, -0.2f, 1.5f, 2.5f, 0.12f), W(5.2f, -0.05f, 0.9f, 1.35f, 0.1f)};
    conventional_tail(p, -3.3f, 0.45f, 2.1f, 1.2f, 1.7f);
    p.fin_colour = l.trim;
    p.canopy = {S(3.0f, 0.6f, 0.05f, 0.05f, l.glass), S(2.4f, 0.85f, 0.42f, 0.36f, l.glass),
                S(1.2f, 0.9f, 0.42f, 0.36f, l.glass), S(0.3f, 0.72f, 0.05f, 0.05f, l.glass)};
    // The nozzle ring runs from 0.7 ahead of this point back to it, so it starts inside the body
    // and ends 0.05 behind the last section at -4.8. The other jets keep the same 0.05.
    p.engines = {{Engine::Jet, {0, 0.15f, -4.85f}, 0.4f}};
    p.slot_inner = 1.5f;
    p.slot_outer = 4.5f;
    p.slot_centre = {0, -1.0f, 0.5f};
    p.extras = [l](MeshBuilder& b) {
        // Tip tanks.
        for (float s : {-1.0f, 1.0f}) {
            std::vector<Section> tank = {S(2.0f, -0.05f, 0.03f, 0.03f, l.trim), S(1.5f, -0.05f, 0.26f, 0.26f, l.trim),
                                         S(-0.3f, -0.05f, 0.28f, 0.28f, l.primary), S(-1.2f, -0.05f, 0.04f, 0.04f, l.primary)};
            // Centred at 5.35 with half width 0.28, the tank reaches in to 5.07 and so overlaps
            // the wing tip at 5.2 instead of hanging beside it.
            b.append(fuselage(tank, 8, s * 5.35f));
        }
    };
    return p;
}

// Also the shape of enemy_jet. The wing's leading edge falls from 1.4 to -2.3 over a span of 5.3,
// about 35 degrees; conventional_tail sweeps less, so the tail surfaces are listed by hand.
PlaneSpec swept_jet(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(5.2f, 0.0f, 0.48f, 0.46f, l.dark), S(4.9f, 0.0f, 0.6f, 0.58f, l.trim),
              S(3.2f, 0.05f, 0.72f, 0.74f, l.primary), S(1.4f, 0.08f, 0.74f, 0.78f, l.secondary),
              S(0.6f, 0.1f, 0.74f, 0.78f, l.primary), S(-3.9f, 0.15f, 0.5f, 0.52f, l.primary),
              S(-4.9f, 0.15f, 0.4f, 0.4f, l.metal)};
    p.wing = {W(0, -0.15f, 1.4f, 3.0f, 0.11f), W(5.3f, 0.1f, -2.3f, 1.3f, 0.09f)};
    p.tailplane = {W(0, 0.5f, -3.0f, 1.5f, 0.09f), W(2.3f, 0.55f, -4.5f, 0.7f, 0.08f)};
    p.fin = {W(0, 0.4f, -2.4f, 2.4f, 0.09f), W(0, 2.0f, -4.4f, 1.0f, 0.08f)};
    p.fin_colour = l.trim;
    p.canopy = {S(3.6f, 0.55f, 0.05f, 0.05f, l.glass), S(3.0f, 0.84f, 0.42f, 0.34f, l.glass),
                S(2.0f, 0.86f, 0.4f, 0.34f, l.glass), S(1.2f, 0.72f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Jet, {0, 0.15f, -4.95f}, 0.36f}};
    p.slot_inner = 1.4f;
    p.slot_outer = 4.4f;
    p.slot_centre = {0, -1.0f, 0.4f};
    return p;
}

PlaneSpec twin_jet(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    // The body grows wide rather than tall towards the tail, half width 1.0 against half height
    // 0.5, to hold two nozzles side by side. A nozzle's outer edge is 0.55 + 0.38 * 1.12 = 0.98,
    // just within that.
    p.body = {S(5.6f, 0.0f, 0.05f, 0.05f, l.dark), S(4.6f, 0.02f, 0.42f, 0.42f, l.primary),
              S(2.6f, 0.08f, 0.72f, 0.7f, l.primary), S(0.5f, 0.1f, 1.05f, 0.7f, l.primary),
              S(-3.2f, 0.1f, 1.1f, 0.6f, l.secondary), S(-4.6f, 0.1f, 1.0f, 0.5f, l.secondary)};
    p.wing = {W(0, -0.1f, 1.6f, 3.8f, 0.1f), W(6.0f, 0.05f, -2.6f, 1.2f, 0.08f)};
    p.wing_trim_from = -1;
    p.tailplane = {W(0, 0.1f, -3.0f, 1.7f, 0.08f), W(2.6f, 0.1f, -4.3f, 0.8f, 0.08f)};
    p.fin = {W(0, 0.4f, -2.2f, 2.6f, 0.08f), W(0, 2.3f, -4.3f, 1.0f, 0.08f)};
    p.fin_colour = l.trim;
    p.canopy = {S(3.6f, 0.45f, 0.05f, 0.05f, l.glass), S(3.0f, 0.74f, 0.4f, 0.34f, l.glass),
                S(1.8f, 0.76f, 0.38f, 0.32f, l.glass), S(1.0f, 0.62f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Jet, {-0.55f, 0.1f, -4.65f}, 0.38f}, {Engine::Jet, {0.55f, 0.1f, -4.65f}, 0.38f}};
    p.slot_inner = 1.7f;
    p.slot_outer = 4.9f;
    p.slot_centre = {0, -0.85f, 0.0f};
    p.extras = [l](MeshBuilder& b) {
        // Side intakes at the wing root.
        for (float s : {-1.0f, 1.0f}) {
            // The corners are picked by side so that the first one has the lower x both times: 0.7
            // to 1.2 on the right, -1.2 to -0.7 on the left.
            b.append(box_between({s > 0 ? 0.7f : -1.2f, -0.35f, 0.2f}, {s > 0 ? 1.2f : -0.7f, 0.3f, 2.6f}, l.primary));
            // Slightly smaller than the intake and 0.05 further forward, so the dark face shows in
            // front with a painted rim around it; at equal z the two faces would flicker. The
            // other boxed intakes use the same 0.05.
            b.append(box_between({s > 0 ? 0.76f : -1.14f, -0.28f, 2.55f}, {s > 0 ? 1.14f : -0.76f, 0.24f, 2.65f}, l.dark));
        }
    };
    return p;
}

PlaneSpec delta_jet(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(6.0f, 0.0f, 0.05f, 0.05f, l.trim), S(4.8f, 0.0f, 0.42f, 0.42f, l.trim),
              S(3.0f, 0.05f, 0.7f, 0.7f, l.primary), S(-1.0f, 0.1f, 0.78f, 0.74f, l.primary),
              S(-4.4f, 0.12f, 0.56f, 0.56f, l.primary), S(-5.0f, 0.12f, 0.46f, 0.46f, l.metal)};
    // No tail plane: the delta's trailing edge is the elevator.
    p.wing = {W(0, -0.15f, 2.6f, 7.3f, 0.06f), W(2.6f, -0.05f, -0.9f, 3.9f, 0.06f), W(5.2f, 0.05f, -4.0f, 0.7f, 0.05f)};
    // The outer panel from 2.6 to 5.2 takes the trim. The chords keep the trailing edge nearly
    // straight at -4.7, -4.8 and -4.7, so a leading edge that moves needs its chord changed by the
    // same amount.
    p.wing_trim_from = 1;
    p.fin = {W(0, 0.5f, -1.2f, 3.6f, 0.07f), W(0, 2.6f, -4.4f, 0.8f, 0.07f)};
    p.fin_colour = l.secondary;
    p.canopy = {S(3.6f, 0.55f, 0.05f, 0.05f, l.glass), S(3.0f, 0.84f, 0.4f, 0.34f, l.glass),
                S(1.8f, 0.86f, 0.38f, 0.32f, l.glass), S(0.9f, 0.7f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Jet, {0, 0.12f, -5.05f}, 0.4f}};
    p.slot_inner = 1.2f;
    p.slot_outer = 3.9f;
    p.slot_centre = {0, -0.95f, 0.6f};
    return p;
}

PlaneSpec forward_swept(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(6.0f, 0.0f, 0.05f, 0.05f, l.dark), S(4.8f, 0.02f, 0.45f, 0.42f, l.primary),
              S(2.4f, 0.08f, 0.8f, 0.68f, l.primary), S(-1.5f, 0.1f, 0.95f, 0.64f, l.primary),
              S(-4.2f, 0.1f, 0.62f, 0.5f, l.primary), S(-4.9f, 0.1f, 0.45f, 0.42f, l.metal)};
    // The tips lead the roots: the wing sweeps forward from a root far back.
    p.wing = {W(0, -0.05f, -0.9f, 3.2f, 0.08f), W(5.6f, 0.2f, 1.1f, 1.2f, 0.07f)};
    p.wing_trim_from = -1;
    p.canard = {W(0, 0.1f, 3.0f, 1.2f, 0.07f), W(2.0f, 0.15f, 2.3f, 0.5f, 0.07f)};
    p.tailplane = {W(0, 0.05f, -3.4f, 1.4f, 0.07f), W(2.1f, 0.05f, -4.3f, 0.6f, 0.07f)};
    p.fin = {W(0, 0.4f, -2.5f, 2.3f, 0.07f), W(0, 2.2f, -4.3f, 0.9f, 0.07f)};
    p.fin_colour = l.trim;
    p.canopy = {S(3.7f, 0.5f, 0.05f, 0.05f, l.glass), S(3.1f, 0.76f, 0.38f, 0.32f, l.glass),
                S(1.9f, 0.78f, 0.36f, 0.3f, l.glass), S(1.1f, 0.62f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Jet, {0, 0.1f, -4.95f}, 0.4f}};
    // Stagger aside, slots further out sit further forward here, because the rack follows a
    // leading edge that runs from -0.9 at the root to 1.1 at the tip.
    p.slot_inner = 1.5f;
    p.slot_outer = 4.7f;
    p.slot_centre = {0, -0.85f, 0.6f};
    p.extras = [l](MeshBuilder& b) {
        // A painted band across each wing: forward sweep reads best with a marked leading edge.
        std::vector<Station> band = {W(3.0f, 0.1f, 0.18f, 2.18f, 0.085f), W(3.6f, 0.12f, 0.39f, 1.97f, 0.085f)};
        // The band is a sleeve around the wing: at x 3.0 the wing has its leading edge at about
        // 0.17 and chord 2.13, the band 0.18 and 2.18, and it is thicker too. Without that margin
        // the two skins would coincide and flicker; if the wing changes, these stations have to be
        // worked out again.
        b.append(surface_pair(band, {0, 1, 0}, l.trim, l.trim, -1));
    };
    return p;
}

PlaneSpec superiority(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(6.4f, 0.0f, 0.05f, 0.05f, l.dark), S(5.2f, 0.05f, 0.46f, 0.44f, l.primary),
              S(2.8f, 0.1f, 0.8f, 0.66f, l.primary), S(0.5f, 0.1f, 1.35f, 0.6f, l.primary),
              S(-3.6f, 0.1f, 1.3f, 0.55f, l.secondary), S(-4.9f, 0.1f, 1.15f, 0.5f, l.secondary)};
    p.wing = {W(0, 0.0f, 1.8f, 5.4f, 0.06f), W(6.5f, 0.05f, -3.0f, 1.0f, 0.05f)};
    p.wing_trim_from = -1;
    // The root starts at x 0.9, inside a body at least 1.15 wide to each side, so the halves
    // needn't meet at the centre.
    p.tailplane = {W(0.9f, 0.0f, -3.1f, 2.0f, 0.06f), W(3.3f, 0.0f, -4.6f, 0.9f, 0.05f)};
    p.fin = {W(0, 0.0f, -2.1f, 2.7f, 0.06f), W(0, 2.3f, -4.2f, 0.9f, 0.06f)};
    // A non-zero fin_x is what makes assemble() build a pair. The roots start at y 0, inside the
    // body, so the cant opens no gap at the foot.
    p.fin_x = 0.95f;
    p.fin_cant = 15.0f;
    p.fin_colour = l.trim;
    p.canopy = {S(4.2f, 0.5f, 0.05f, 0.05f, l.glass), S(3.6f, 0.82f, 0.38f, 0.34f, l.glass),
                S(2.2f, 0.84f, 0.36f, 0.32f, l.glass), S(1.2f, 0.62f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Jet, {-0.62f, 0.1f, -4.95f}, 0.42f}, {Engine::Jet, {0.62f, 0.1f, -4.95f}, 0.42f}};
    p.slot_inner = 1.9f;
    p.slot_outer = 5.4f;
    p.slot_centre = {0, -0.8f, 0.3f};
    p.extras = [l](MeshBuilder& b) {
        for (float s : {-1.0f, 1.0f}) {
            // Wedge intakes under the wing root.
            b.append(box_between({s > 0 ? 0.55f : -1.35f, -0.6f, 0.4f}, {s > 0 ? 1.35f : -0.55f, 0.0f, 3.0f}, l.primary));
            b.append(box_between({s > 0 ? 0.62f : -1.28f, -0.54f, 2.95f}, {s > 0 ? 1.28f : -0.62f, -0.06f, 3.05f}, l.dark));
        }
    };
    return p;
}

// Also the shape of enemy_delta. The canard stands at y 0.3, above the wing's -0.1, and assemble()
// gives it the secondary paint, not the trim.
PlaneSpec cranked_delta(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    p.body = {S(6.2f, 0.0f, 0.05f, 0.05f, l.trim), S(5.0f, 0.02f, 0.42f, 0.42f, l.primary),
              S(2.6f, 0.08f, 0.7f, 0.68f, l.primary), S(-1.0f, 0.1f, 0.82f, 0.7f, l.primary),
              S(-4.2f, 0.12f, 0.56f, 0.55f, l.primary), S(-4.9f, 0.12f, 0.45f, 0.45f, l.metal)};
    // Steep inner sweep, shallower outer panel: the crank.
    p.wing = {W(0, -0.1f, 2.2f, 6.4f, 0.06f), W(2.2f, -0.05f, -1.2f, 3.0f, 0.06f), W(5.4f, 0.05f, -3.2f, 0.9f, 0.05f)};
    // The leading edge drops 3.4 over the first 2.2 of span, then 2.0 over the next 3.2. Trim
    // starts at station 1, where the two slopes meet, so the paint marks the crank.
    p.wing_trim_from = 1;
    p.canard = {W(0, 0.3f, 3.3f, 1.3f, 0.06f), W(1.9f, 0.35f, 2.5f, 0.45f, 0.06f)};
    p.fin = {W(0, 0.5f, -1.8f, 3.0f, 0.07f), W(0, 2.5f, -4.4f, 0.8f, 0.07f)};
    p.fin_colour = l.secondary;
    p.canopy = {S(3.9f, 0.5f, 0.05f, 0.05f, l.glass), S(3.3f, 0.78f, 0.38f, 0.32f, l.glass),
                S(2.1f, 0.8f, 0.36f, 0.3f, l.glass), S(1.2f, 0.64f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Jet, {0, 0.12f, -4.95f}, 0.4f}};
    p.slot_inner = 1.3f;
    p.slot_outer = 4.5f;
    p.slot_centre = {0, -0.9f, 0.4f};
    p.extras = [l](MeshBuilder& b) {
        // Chin intake.
        b.append(box_between({-0.5f, -0.95f, -0.5f}, {0.5f, -0.3f, 2.4f}, l.primary));
        b.append(box_between({-0.44f, -0.9f, 2.35f}, {0.44f, -0.36f, 2.45f}, l.dark));
    };
    return p;
}

PlaneSpec late_jet(const Livery& l) {
    PlaneSpec p;
    p.liv = l;
    // Long and flat: the fastest of the row has the slimmest nose and a blended wing.
    p.body = {S(7.6f, 0.0f, 0.04f, 0.03f, l.trim), S(6.0f, 0.02f, 0.42f, 0.3f, l.primary),
              S(3.2f, 0.08f, 0.85f, 0.55f, l.primary), S(0.0f, 0.1f, 1.5f, 0.55f, l.primary),
              S(-4.0f, 0.1f, 1.45f, 0.5f, l.primary), S(-5.6f, 0.1f, 1.1f, 0.42f, l.secondary)};
    p.wing = {W(0, 0.0f, 2.4f, 7.6f, 0.05f), W(2.6f, 0.02f, -0.8f, 4.2f, 0.05f), W(6.1f, 0.05f, -4.3f, 0.8f, 0.04f)};
    p.wing_trim_from = 2;
    p.tailplane = {W(1.0f, 0.0f, -4.1f, 1.6f, 0.05f), W(3.0f, 0.0f, -5.4f, 0.6f, 0.05f)};
    p.fin = {W(0, 0.0f, -2.8f, 2.4f, 0.05f), W(0, 2.1f, -4.7f, 0.9f, 0.05f)};
    p.fin_x = 1.05f;
    p.fin_cant = 28.0f;
    p.fin_colour = l.primary;
    p.canopy = {S(4.9f, 0.3f, 0.05f, 0.05f, l.glass), S(4.1f, 0.62f, 0.34f, 0.3f, l.glass),
                S(2.8f, 0.66f, 0.32f, 0.28f, l.glass), S(1.7f, 0.48f, 0.05f, 0.05f, l.glass)};
    p.engines = {{Engine::Jet, {-0.55f, 0.1f, -5.65f}, 0.38f}, {Engine::Jet, {0.55f, 0.1f, -5.65f}, 0.38f}};
    // Ten pairs over 3.3 units are 0.37 apart, the closest spacing in the row, so this rack leans
    // hardest on the stagger.
    p.slot_inner = 1.7f;
    p.slot_outer = 5.0f;
    p.slot_centre = {0, -0.7f, 0.8f};
    p.extras = [l](MeshBuilder& b) {
        // Gold leading-edge strakes run from the nose into the wing.
        std::vector<Station> strake = {W(0.3f, 0.05f, 5.4f, 3.0f, 0.04f), W(1.3f, 0.03f, 2.6f, 0.5f, 0.04f)};
        // The strake's inner edge ends at z 5.4 - 3.0 = 2.4, exactly where the wing's root leading
        // edge begins, so the two read as one surface. Shift the wing and the strake has to
        // follow.
        b.append(surface_pair(strake, {0, 1, 0}, l.trim, l.trim, -1));
    };
    return p;
}

using Design = PlaneSpec (*)(const Livery&);

struct RowEntry {
    Design design;
    Livery livery;
};

// The position in this list is the plane's index, and so sets its name and slot count; inserting a
// plane shifts every one after it. Each livery gives primary, secondary and trim and keeps the
// default glass, metal and dark, except the last, which also sets its own glass.
const std::vector<RowEntry>& row() {
    static const std::vector<RowEntry> r = {
        {trainer, {rgb(245, 200, 40), rgb(30, 80, 170), rgb(30, 80, 170)}},
        {high_wing, {rgb(235, 235, 228), rgb(200, 30, 35), rgb(200, 30, 35)}},
        {biplane, {rgb(60, 130, 70), rgb(235, 225, 190), rgb(200, 170, 60)}},
        {seaplane, {rgb(240, 240, 240), rgb(235, 120, 30), rgb(235, 120, 30)}},
        {classic_fighter, {rgb(100, 112, 70), rgb(230, 230, 220), rgb(240, 200, 40)}},
        {gull_wing, {rgb(30, 50, 100), rgb(30, 50, 100), rgb(235, 235, 240)}},
        {twin_boom, {rgb(190, 195, 200), rgb(200, 40, 40), rgb(200, 40, 40)}},
        {heavy_fighter, {rgb(120, 130, 115), rgb(90, 95, 90), rgb(210, 60, 40)}},
        {pusher_canard, {rgb(235, 110, 25), rgb(245, 245, 245), rgb(30, 30, 35)}},
        {straight_jet, {rgb(200, 205, 212), rgb(200, 30, 40), rgb(200, 30, 40)}},
        {swept_jet, {rgb(205, 210, 215), rgb(40, 90, 200), rgb(40, 90, 200)}},
        {twin_jet, {rgb(130, 135, 145), rgb(70, 72, 80), rgb(240, 180, 30)}},
        {delta_jet, {rgb(245, 245, 245), rgb(210, 30, 40), rgb(210, 30, 40)}},
        {forward_swept, {rgb(40, 40, 45), rgb(40, 40, 45), rgb(245, 200, 30)}},
        {superiority, {rgb(120, 140, 165), rgb(95, 110, 135), rgb(210, 215, 225)}},
        {cranked_delta, {rgb(30, 45, 110), rgb(240, 240, 245), rgb(240, 240, 245)}},
        {late_jet, {rgb(62, 64, 74), rgb(44, 46, 54), rgb(225, 180, 60), rgb(190, 150, 50)}},
    };
    return r;
}

// Hostile paint: near-black with blood-red trim, so prey never looks like the player.
Livery hostile(Colour base, Colour trim) { return Livery{base, rgb(25, 25, 28), trim, rgb(150, 30, 30), rgb(70, 70, 75), rgb(20, 20, 22)}; }

}  // namespace

Model build_plane(int index) {
    // Not checked here, so the caller must keep index within the row; registry() does so by
    // counting up to kPlaneCount.
    const RowEntry& e = row()[std::size_t(index)];
    // Index 0 gets 4 slots and index 16 gets 20.
    return assemble(plane_model_name(index), e.design(e.livery), index + 4);
}

std::vector<std::pair<std::string, std::function<Model()>>> enemy_builders() {
    // Name, design and livery are captured by value because the recipe runs after this call has
    // returned, on first use and again when released triangles are needed.
    auto enemy = [](std::string name, Design design, Livery liv) {
        return std::pair<std::string, std::function<Model()>>(name, [name, design, liv] {
            Model m = assemble(name, design(liv), 0);
            return m;
        });
    };
    return {
        enemy("enemy_fighter", classic_fighter, hostile(rgb(55, 20, 20), rgb(170, 20, 20))),
        enemy("enemy_jet", swept_jet, hostile(rgb(35, 38, 42), rgb(190, 30, 25))),
        enemy("enemy_delta", cranked_delta, hostile(rgb(45, 30, 55), rgb(200, 60, 20))),
    };
}

}  // namespace sk::content::kit
