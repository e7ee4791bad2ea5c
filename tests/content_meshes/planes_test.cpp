// The player's seventeen planes: each carries its rocket rack in firing order, spins or glows
// where it should, and no two look alike in the hangar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/meshes/model.h"

namespace sk::content {
namespace {

class EveryPlane : public testing::TestWithParam<int> {
protected:
    ModelPtr plane() const {
        ModelPtr m = make_plane_model(GetParam());
        EXPECT_TRUE(m);
        return m;
    }
};

// Slots fire in pairs, left then right, from the innermost pair outward, with the centre slot
// last when the count is odd.
TEST_P(EveryPlane, RocketRackIsInFiringOrder) {
    ModelPtr m = plane();
    ASSERT_TRUE(m);
    const std::vector<glm::vec3>& slots = m->rocket_slots;
    ASSERT_EQ(slots.size(), std::size_t(GetParam() + 4));
    const std::size_t pairs = slots.size() / 2;
    float last_reach = 0.0f;
    for (std::size_t k = 0; k < pairs; ++k) {
        glm::vec3 left = slots[2 * k], right = slots[2 * k + 1];
        SCOPED_TRACE("pair " + std::to_string(k));
        EXPECT_LT(left.x, -0.05f);
        EXPECT_FLOAT_EQ(right.x, -left.x);
        EXPECT_FLOAT_EQ(right.y, left.y);
        EXPECT_FLOAT_EQ(right.z, left.z);
        EXPECT_GT(right.x, last_reach) << "each pair hangs further out than the one before";
        last_reach = right.x;
    }
    if (slots.size() % 2 == 1) {
        EXPECT_FLOAT_EQ(slots.back().x, 0.0f);
        EXPECT_LT(slots.back().y, 0.0f) << "the centre slot hangs under the belly";
    }
    // Every slot is on the plane, not somewhere in the air beside it.
    for (const glm::vec3& s : slots)
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE(s[a], m->bounds_min[a] - 0.5f);
            EXPECT_LE(s[a], m->bounds_max[a] + 0.5f);
        }
}

TEST_P(EveryPlane, HasABodyAndAnEngineThatMoves) {
    ModelPtr m = plane();
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->find_part("body"));
    EXPECT_EQ(&m->parts.front(), m->find_part("body")) << "the body is the root and comes first";
    EXPECT_TRUE(m->anchor("nose"));
    auto props = m->parts_named("propeller");
    auto jets = m->parts_named("exhaust");
    EXPECT_FALSE(props.empty() && jets.empty()) << "a plane needs a propeller or a jet";
    EXPECT_TRUE(props.empty() || jets.empty()) << "no plane in the row is both";
    for (const ModelPart* p : props) {
        SCOPED_TRACE(p->name);
        EXPECT_EQ(p->parent, "body");
        // Built around its hub: its blades balance about local Z, so spinning keeps it in place.
        const Mesh& mesh = *p->mesh;
        float radius = 0.0f;
        glm::dvec2 centre(0.0);
        double area = 0.0;
        for (const Vertex& v : mesh.vertices) radius = std::max(radius, glm::length(glm::vec2(v.position)));
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            glm::vec3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                      c = mesh.vertices[mesh.indices[t + 2]].position;
            double ar = 0.5 * glm::length(glm::cross(b - a, c - a));
            centre += glm::dvec2(glm::vec2(a + b + c) / 3.0f) * ar;
            area += ar;
        }
        centre /= area;
        EXPECT_GT(radius, 0.3f);
        EXPECT_LT(glm::length(centre), 0.05 * radius) << "unbalanced about the spin axis";
        EXPECT_LT(mesh.bounds_max.z - mesh.bounds_min.z, radius) << "a disc, not a rod";
    }
    for (const ModelPart* j : jets) {
        SCOPED_TRACE(j->name);
        EXPECT_EQ(j->parent, "body");
        // The glow starts at the nozzle and points back, behind the middle of the plane.
        EXPECT_NEAR(j->mesh->bounds_max.z, 0.0f, 0.05f);
        EXPECT_LT(j->mesh->bounds_min.z, -0.2f);
        EXPECT_LT(j->position.z, 0.5f * (m->bounds_min.z + m->bounds_max.z));
    }
    // Every plane spans about 10-14 units.
    glm::vec3 e = m->bounds_max - m->bounds_min;
    EXPECT_GE(std::max(e.x, e.z), 9.0f);
    EXPECT_LE(std::max(e.x, e.z), 16.0f);
}

INSTANTIATE_TEST_SUITE_P(Row, EveryPlane, testing::Range(0, 17),
                         [](const testing::TestParamInfo<int>& p) { return plane_model_name(p.param); });

TEST(PlaneRow, HasSeventeenPlanes) { EXPECT_EQ(plane_count(), 17); }

// What the hangar shows: the outline (the extents), how much detail, and the paint.
struct Look {
    glm::vec3 extent;
    std::size_t triangles;
    glm::vec3 paint;  // area-weighted mean vertex colour
};
Look look_of(const Model& m) {
    Look l{m.bounds_max - m.bounds_min, m.triangle_count(), glm::vec3(0.0f)};
    double area = 0.0;
    glm::dvec3 paint(0.0);
    for (const ModelPart& p : m.parts)
        for (std::size_t t = 0; t < p.mesh->indices.size(); t += 3) {
            const Vertex& a = p.mesh->vertices[p.mesh->indices[t]];
            const Vertex& b = p.mesh->vertices[p.mesh->indices[t + 1]];
            const Vertex& c = p.mesh->vertices[p.mesh->indices[t + 2]];
            double ar = 0.5 * glm::length(glm::cross(b.position - a.position, c.position - a.position));
            area += ar;
            paint += glm::dvec3(glm::vec3(a.color)) * ar;
        }
    l.paint = glm::vec3(paint / area);
    return l;
}

// No two planes share an outline, and each pair differs in detail or in paint as well.
TEST(PlaneRow, EveryPairLooksDifferent) {
    std::vector<Look> looks;
    for (int i = 0; i < plane_count(); ++i) looks.push_back(look_of(*make_plane_model(i)));
    for (int i = 0; i < plane_count(); ++i)
        for (int j = i + 1; j < plane_count(); ++j) {
            SCOPED_TRACE(plane_model_name(i) + " vs " + plane_model_name(j));
            glm::vec3 d = glm::abs(looks[std::size_t(i)].extent - looks[std::size_t(j)].extent);
            EXPECT_GT(std::max({d.x, d.y, d.z}), 0.25f) << "same outline";
            float ti = float(looks[std::size_t(i)].triangles), tj = float(looks[std::size_t(j)].triangles);
            bool detail = std::fabs(ti - tj) > 0.03f * std::max(ti, tj);
            bool paint = glm::length(looks[std::size_t(i)].paint - looks[std::size_t(j)].paint) > 0.05f;
            EXPECT_TRUE(detail || paint);
        }
}

// Prey never looks like the player: the enemy variants share designs with planes in the row,
// but not their paint.
TEST(PlaneRow, EnemiesWearHostilePaint) {
    for (const char* name : {"enemy_fighter", "enemy_jet", "enemy_delta"}) {
        ModelPtr enemy = make_model(name);
        ASSERT_TRUE(enemy) << name;
        EXPECT_TRUE(enemy->rocket_slots.empty());
        Look e = look_of(*enemy);
        EXPECT_LT(std::max({e.paint.r, e.paint.g, e.paint.b}), 0.35f) << name << " is dark";
        for (int i = 0; i < plane_count(); ++i)
            EXPECT_GT(glm::length(e.paint - look_of(*make_plane_model(i)).paint), 0.05f) << name << " vs " << plane_model_name(i);
    }
}

}  // namespace
}  // namespace sk::content
