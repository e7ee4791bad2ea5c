// Every model: it builds, its parts hang together, and each part's mesh is a clean closed
// surface facing outward, so that back-face culling never shows the inside of a plane.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "content/meshes/mesh_builder.h"
#include "content/meshes/model.h"

namespace sk::content {
namespace {

// Vertex positions on a 1e-4 grid, so that the unshared copies of one corner compare equal.
using Key = std::tuple<long, long, long>;
Key key(glm::vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

glm::vec3 corner(const Mesh& m, std::size_t tri, int k) { return m.vertices[m.indices[tri * 3 + std::size_t(k)]].position; }

struct Shells {
    std::vector<int> of_triangle;  // shell index per triangle
    int count = 0;
};
// Triangles joined through shared edges form shells (a wing, a strut, a wheel...).
Shells shells(const Mesh& m) {
    const std::size_t n = m.indices.size() / 3;
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[std::size_t(i)] != i) i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
        return i;
    };
    std::map<std::pair<Key, Key>, int> first_on_edge;
    for (std::size_t t = 0; t < n; ++t)
        for (int k = 0; k < 3; ++k) {
            Key a = key(corner(m, t, k)), b = key(corner(m, t, (k + 1) % 3));
            auto e = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
            auto [it, fresh] = first_on_edge.emplace(e, int(t));
            if (!fresh) parent[std::size_t(find(int(t)))] = find(it->second);
        }
    Shells s;
    s.of_triangle.resize(n);
    std::map<int, int> ids;
    for (std::size_t t = 0; t < n; ++t) {
        auto [it, fresh] = ids.emplace(find(int(t)), s.count);
        if (fresh) ++s.count;
        s.of_triangle[t] = it->second;
    }
    return s;
}

class EveryModel : public testing::TestWithParam<std::string> {
protected:
    ModelPtr model() const {
        ModelPtr m = make_model(GetParam());
        EXPECT_TRUE(m) << GetParam();
        return m;
    }
};

TEST_P(EveryModel, BuildsOnceWithItsPartsInOrder) {
    ModelPtr m = model();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name, GetParam());
    EXPECT_EQ(make_model(GetParam()), m) << "built once and shared";
    ASSERT_FALSE(m->parts.empty());
    EXPECT_GT(m->triangle_count(), 20u);
    std::set<std::string> seen;
    for (const ModelPart& p : m->parts) {
        EXPECT_TRUE(seen.insert(p.name).second) << "part names are unique: " << p.name;
        ASSERT_TRUE(p.mesh) << p.name;
        if (!p.parent.empty()) {
            EXPECT_TRUE(seen.count(p.parent)) << p.name << " hangs from " << p.parent << ", which must come first";
        }
        EXPECT_NEAR(glm::length(p.rotation), 1.0f, 1e-4f) << p.name;
    }
    if (const ModelPart* body = m->find_part("body")) {
        EXPECT_TRUE(body->parent.empty());
    }
    // The model's bounds hold every vertex of every part in rest pose, and touch them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const ModelPart& p : m->parts) {
        glm::mat4 to_model = m->part_to_model(p);
        for (const Vertex& v : p.mesh->vertices) {
            glm::vec3 q(to_model * glm::vec4(v.position, 1.0f));
            lo = glm::min(lo, q);
            hi = glm::max(hi, q);
        }
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(m->bounds_min[a], lo[a], 1e-3f);
        EXPECT_NEAR(m->bounds_max[a], hi[a], 1e-3f);
    }
    EXPECT_TRUE(m->rocket_slots.empty() || GetParam().starts_with("plane_"));
}

TEST_P(EveryModel, MeshesAreCleanTriangles) {
    ModelPtr m = model();
    ASSERT_TRUE(m);
    for (const ModelPart& p : m->parts) {
        const Mesh& mesh = *p.mesh;
        SCOPED_TRACE(p.name);
        ASSERT_FALSE(mesh.indices.empty());
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
        for (const Vertex& v : mesh.vertices) {
            for (int a = 0; a < 3; ++a) {
                ASSERT_TRUE(std::isfinite(v.position[a]));
                ASSERT_TRUE(std::isfinite(v.normal[a]));
                ASSERT_GE(v.position[a], mesh.bounds_min[a] - 1e-4f);
                ASSERT_LE(v.position[a], mesh.bounds_max[a] + 1e-4f);
            }
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            for (int c = 0; c < 4; ++c) {
                ASSERT_GE(v.color[c], 0.0f);
                ASSERT_LE(v.color[c], 1.0f);
            }
            ASSERT_GT(v.color.a, 0.0f) << "an invisible vertex";
        }
        for (std::size_t t = 0; t < mesh.indices.size() / 3; ++t) {
            glm::vec3 a = corner(mesh, t, 0), b = corner(mesh, t, 1), c = corner(mesh, t, 2);
            glm::vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t;
            // Faceted: the normal is the face's, and points the way the winding faces.
            for (int k = 0; k < 3; ++k)
                ASSERT_GT(glm::dot(glm::normalize(face), mesh.vertices[mesh.indices[t * 3 + std::size_t(k)]].normal), 0.99f)
                    << "normal against the winding, triangle " << t;
        }
    }
}

// A closed surface wound consistently walks each edge once in each direction; wound outward
// (clockwise from outside, left-handed) each shell then encloses a positive signed volume.
TEST_P(EveryModel, PartsAreClosedAndWoundOutward) {
    ModelPtr m = model();
    ASSERT_TRUE(m);
    for (const ModelPart& p : m->parts) {
        const Mesh& mesh = *p.mesh;
        SCOPED_TRACE(p.name);
        std::map<std::pair<Key, Key>, int> directed;
        const std::size_t n = mesh.indices.size() / 3;
        for (std::size_t t = 0; t < n; ++t)
            for (int k = 0; k < 3; ++k) ++directed[{key(corner(mesh, t, k)), key(corner(mesh, t, (k + 1) % 3))}];
        int unmatched = 0;
        for (const auto& [edge, count] : directed) {
            auto back = directed.find({edge.second, edge.first});
            unmatched += std::abs(count - (back == directed.end() ? 0 : back->second));
        }
        EXPECT_EQ(unmatched, 0) << "open or inconsistently wound edges";

        Shells s = shells(mesh);
        std::vector<double> volume(std::size_t(s.count), 0.0);
        for (std::size_t t = 0; t < n; ++t) {
            glm::dvec3 a(corner(mesh, t, 0)), b(corner(mesh, t, 1)), c(corner(mesh, t, 2));
            volume[std::size_t(s.of_triangle[t])] += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
        for (int i = 0; i < s.count; ++i) EXPECT_GT(volume[std::size_t(i)], 0.0) << "shell " << i << " of " << s.count << " faces inward";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel, testing::ValuesIn(model_names()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(ModelNames, AreUniqueKnownAndStartWithThePlanes) {
    const auto& names = model_names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    ASSERT_GE(names.size(), std::size_t(plane_count()));
    for (int i = 0; i < plane_count(); ++i) EXPECT_EQ(names[std::size_t(i)], plane_model_name(i));
    EXPECT_EQ(plane_model_name(0), "plane_00");
    EXPECT_EQ(plane_model_name(16), "plane_16");
    for (const char* n : {"enemy_fighter", "enemy_jet", "enemy_delta", "bomber", "airship", "night_bird", "rocket", "skull",
                          "shield", "health", "refill_sphere", "arrow", "ring"})
        EXPECT_TRUE(make_model(n)) << n;
    EXPECT_FALSE(make_model("no_such_model"));
    EXPECT_FALSE(make_model(""));
    EXPECT_FALSE(make_plane_model(-1));
    EXPECT_FALSE(make_plane_model(plane_count()));
    EXPECT_EQ(make_plane_model(3), make_model("plane_03"));
}

// ---- documented parts and anchors -------------------------------------------------------------

TEST(ModelParts, PropsCarryTheirDocumentedPartsAndAnchors) {
    ModelPtr bird = make_model("night_bird");
    ASSERT_TRUE(bird->find_part("wing_left"));
    ASSERT_TRUE(bird->find_part("wing_right"));
    // The wings pivot at the shoulders, on either side of the body.
    EXPECT_LT(bird->find_part("wing_left")->position.x, 0.0f);
    EXPECT_GT(bird->find_part("wing_right")->position.x, 0.0f);
    EXPECT_LT(bird->find_part("wing_left")->mesh->bounds_min.x, -1.0f) << "the left wing reaches out to -x";
    EXPECT_GT(bird->find_part("wing_right")->mesh->bounds_max.x, 1.0f);

    ModelPtr airship = make_model("airship");
    EXPECT_TRUE(airship->anchor("eks"));
    EXPECT_TRUE(airship->anchor("eks1"));
    EXPECT_GE(airship->parts_named("propeller").size(), 1u);
    EXPECT_GT(airship->bounds_max.z - airship->bounds_min.z, 40.0f) << "far bigger than a plane";

    ModelPtr bomber = make_model("bomber");
    EXPECT_GE(bomber->parts_named("propeller").size(), 2u);
    EXPECT_GT(bomber->bounds_max.x - bomber->bounds_min.x, 25.0f);

    ModelPtr rocket = make_model("rocket");
    ASSERT_TRUE(rocket->anchor("exhaust"));
    ASSERT_TRUE(rocket->anchor("nose"));
    EXPECT_LT(rocket->anchor("exhaust")->z, rocket->anchor("nose")->z) << "noses point along +z";
    EXPECT_TRUE(rocket->find_part("exhaust"));

    ModelPtr sphere = make_model("refill_sphere");
    EXPECT_NEAR(sphere->bounds_max.y, 40.0f, 1.0f);
    for (const char* pickup : {"skull", "shield", "health"}) {
        ModelPtr p = make_model(pickup);
        glm::vec3 e = p->bounds_max - p->bounds_min;
        EXPECT_GT(std::max({e.x, e.y, e.z}), 1.0f) << pickup;
        EXPECT_LT(std::max({e.x, e.y, e.z}), 3.5f) << pickup;
    }
}

TEST(ModelParts, PartsNamedMatchesWholeWordsOnly) {
    ModelPtr bomber = make_model("bomber");
    for (const ModelPart* p : bomber->parts_named("propeller")) EXPECT_TRUE(p->name.starts_with("propeller")) << p->name;
    EXPECT_TRUE(bomber->parts_named("prop").empty());
    EXPECT_TRUE(bomber->parts_named("propeller_").empty());
}

}  // namespace
}  // namespace sk::content
