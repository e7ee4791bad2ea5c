// A mesh with a source lets its geometry go and makes it again on demand: counts and bounds stay
// known meanwhile, a copy is its owner's to edit, a collider built later gets the triangles, and
// a model's parts come back as the recipe built them.
#include <gtest/gtest.h>

#include <memory>

#include "../common/mesh_compare.h"
#include "content/meshes/model.h"
#include "content/meshes/reloadable.h"
#include "platform/physics/physics_world.h"

namespace sk {
namespace {

// A floor quad two units wide at y = 0, clockwise seen from above.
void floor_quad(std::vector<Vertex>& v, std::vector<std::uint32_t>& i) {
    v = {{{-1, 0, -1}, {0, 1, 0}, {0, 0}, glm::vec4(1)},
         {{-1, 0, 1}, {0, 1, 0}, {0, 1}, glm::vec4(1)},
         {{1, 0, 1}, {0, 1, 0}, {1, 1}, glm::vec4(1)},
         {{1, 0, -1}, {0, 1, 0}, {1, 0}, glm::vec4(1)}};
    i = {0, 1, 2, 0, 2, 3};
}

std::shared_ptr<Mesh> counted_floor(int& calls) {
    auto m = std::make_shared<Mesh>();
    floor_quad(m->vertices, m->indices);
    m->recompute_bounds();
    m->set_source([&calls](std::vector<Vertex>& v, std::vector<std::uint32_t>& i) {
        ++calls;
        floor_quad(v, i);
    });
    return m;
}

TEST(LazyMesh, ReleasedGeometryComesBackAsItWasAndCountsStayKnown) {
    int calls = 0;
    auto m = counted_floor(calls);
    const std::vector<Vertex> before = m->vertices;
    EXPECT_TRUE(m->reloadable());
    ASSERT_TRUE(m->release_geometry());
    EXPECT_FALSE(m->resident());
    EXPECT_TRUE(m->vertices.empty() && m->indices.empty()) << "the memory goes, not only the flag";
    EXPECT_EQ(m->vertex_count(), 4u);
    EXPECT_EQ(m->index_count(), 6u);
    EXPECT_EQ(m->bounds_max, glm::vec3(1, 0, 1));
    EXPECT_EQ(calls, 0);
    const Mesh& g = m->geometry();
    EXPECT_EQ(&g, m.get());
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(m->vertices.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(m->vertices[k].position, before[k].position);
    EXPECT_EQ(m->indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    m->geometry();
    EXPECT_EQ(calls, 1) << "resident: not made again";

    // A mesh without a source keeps what it has.
    Mesh own;
    floor_quad(own.vertices, own.indices);
    EXPECT_FALSE(own.release_geometry());
    EXPECT_EQ(own.vertices.size(), 4u);
}

TEST(LazyMesh, ACopyOfAReleasedMeshHasItsGeometryAndNoSource) {
    int calls = 0;
    auto m = counted_floor(calls);
    m->release_geometry();
    Mesh copy = *m;
    EXPECT_EQ(copy.vertices.size(), 4u);
    EXPECT_FALSE(copy.reloadable()) << "edits to the copy can never be lost to a release";
    copy.vertices[0].color = {1, 0, 0, 1};
    EXPECT_FALSE(copy.release_geometry());
    EXPECT_EQ(copy.vertices[0].color, glm::vec4(1, 0, 0, 1));
    Mesh assigned;
    m->release_geometry();
    assigned = *m;
    EXPECT_EQ(assigned.index_count(), 6u);
    EXPECT_FALSE(assigned.reloadable());
}

TEST(LazyMesh, AColliderAddedAfterAReleaseIsHit) {
    int calls = 0;
    auto m = counted_floor(calls);
    m->release_geometry();
    PhysicsWorld world;
    ShapeDesc d;
    d.kind = ShapeKind::Mesh;
    d.mesh = m;
    ASSERT_NE(world.add(d, 0, nullptr), 0u);
    const auto hit = world.raycast({0.3f, 5, 0.2f}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-4f);
    EXPECT_EQ(calls, 1);
}

TEST(LazyMesh, AModelsPartsComeBackAsTheRecipeBuiltThem) {
    const content::ModelPtr model = content::make_plane_model(0);
    ASSERT_TRUE(model);
    ASSERT_FALSE(model->parts.empty());
    for (const content::ModelPart& part : model->parts) {
        SCOPED_TRACE(part.name);
        const Mesh& mesh = *part.mesh;
        mesh.geometry();
        const std::vector<Vertex> vertices = mesh.vertices;
        const std::vector<std::uint32_t> indices = mesh.indices;
        ASSERT_FALSE(indices.empty());
        ASSERT_TRUE(mesh.release_geometry());
        EXPECT_EQ(mesh.vertex_count(), vertices.size());
        mesh.geometry();
        ASSERT_EQ(mesh.vertices.size(), vertices.size());
        EXPECT_EQ(mesh.indices, indices);
        EXPECT_TRUE(testing::same_vertices(mesh.vertices, vertices)) << "vertex for vertex";
    }
}

// What a model's parts hold, to compare after they come back.
std::vector<std::vector<Vertex>> part_vertices(const content::Model& model) {
    std::vector<std::vector<Vertex>> out;
    for (const content::ModelPart& part : model.parts) out.push_back(part.mesh->geometry().vertices);
    return out;
}

// The hangar builds every plane and a match shows a few: at the scene change the others let
// their triangles go, and a later scene that shows one gets it back whole, part by part in any
// order.
TEST(LazyMesh, ModelsNothingShowsLetTheirPartsGoAndGetThemBackWhole) {
    const content::ModelPtr unshown = content::make_plane_model(3);
    const content::ModelPtr shown = content::make_plane_model(4);
    ASSERT_TRUE(unshown && shown);
    ASSERT_GT(unshown->parts.size(), 1u);
    const auto before = part_vertices(*unshown);
    const auto shown_before = part_vertices(*shown);
    const MeshPtr held = shown->parts.back().mesh;  // as a scene object's renderer holds it

    EXPECT_GE(content::release_unshown_meshes(), unshown->parts.size());
    for (const content::ModelPart& part : unshown->parts) {
        EXPECT_FALSE(part.mesh->resident()) << part.name;
        EXPECT_GT(part.mesh->index_count(), 0u) << "counts stay known";
    }
    EXPECT_GT(unshown->triangle_count(), 0u);
    for (const content::ModelPart& part : shown->parts) EXPECT_TRUE(part.mesh->resident()) << "a shown model keeps " << part.name;

    for (std::size_t i = unshown->parts.size(); i-- > 0;) {
        SCOPED_TRACE(unshown->parts[i].name);
        EXPECT_TRUE(testing::same_vertices(unshown->parts[i].mesh->geometry().vertices, before[i]));
    }
    // Let go and asked for again: the same once more (a served part is never served stale).
    content::release_unshown_meshes();
    EXPECT_TRUE(testing::same_vertices(unshown->parts[0].mesh->geometry().vertices, before[0]));
    content::release_unshown_meshes();
    for (std::size_t i = 0; i < unshown->parts.size(); ++i)
        EXPECT_TRUE(testing::same_vertices(unshown->parts[i].mesh->geometry().vertices, before[i])) << unshown->parts[i].name;
    EXPECT_TRUE(testing::same_vertices(held->vertices, shown_before.back()));
}

// Three meshes of different sizes made by one recipe, which counts its runs.
std::vector<MeshPtr> three_meshes(int& runs) {
    ++runs;
    std::vector<MeshPtr> out;
    for (int n = 1; n <= 3; ++n) {
        auto m = std::make_shared<Mesh>();
        m->name = "piece " + std::to_string(n);
        for (int k = 0; k < 3 * n; ++k) m->vertices.push_back({{float(n), float(k), 0}, {0, 1, 0}, {0, 0}, glm::vec4(1)});
        for (int k = 0; k < 3 * n; ++k) m->indices.push_back(std::uint32_t(k));
        m->recompute_bounds();
        out.push_back(m);
    }
    return out;
}

// Meshes made together let go together and come back from one more run of their recipe, in
// any order; one asked twice before the others came back starts a run of its own.
TEST(ReloadableMeshes, OneRunServesAllInAnyOrderAndNoneIsServedStale) {
    int runs = 0;
    const std::vector<MeshPtr> meshes = three_meshes(runs);
    std::vector<std::vector<Vertex>> before;
    for (const MeshPtr& m : meshes) before.push_back(m->vertices);
    content::make_reloadable(meshes, [&runs] { return three_meshes(runs); });
    EXPECT_EQ(runs, 1) << "the meshes given are the first run's";

    for (const MeshPtr& m : meshes) ASSERT_TRUE(m->release_geometry());
    for (std::size_t i : {2u, 0u, 1u}) EXPECT_TRUE(testing::same_vertices(meshes[i]->geometry().vertices, before[i])) << i;
    EXPECT_EQ(runs, 2);

    meshes[1]->release_geometry();
    EXPECT_TRUE(testing::same_vertices(meshes[1]->geometry().vertices, before[1]));
    meshes[1]->release_geometry();
    EXPECT_TRUE(testing::same_vertices(meshes[1]->geometry().vertices, before[1])) << "asked again within one run";
    EXPECT_EQ(runs, 4);
    meshes[0]->release_geometry();
    EXPECT_TRUE(testing::same_vertices(meshes[0]->geometry().vertices, before[0])) << "from the run already made";
    EXPECT_EQ(runs, 4);
}

// A recipe that makes fewer meshes the second time (a fault in it) leaves the missing one
// empty rather than reading past the run.
TEST(ReloadableMeshes, ARecipeThatMakesFewerLeavesTheMissingOneEmpty) {
    int runs = 0;
    const std::vector<MeshPtr> meshes = three_meshes(runs);
    content::make_reloadable(meshes, [&runs] {
        auto fewer = three_meshes(runs);
        fewer.pop_back();
        return fewer;
    });
    meshes[2]->release_geometry();
    EXPECT_TRUE(meshes[2]->geometry().vertices.empty());
    EXPECT_TRUE(meshes[2]->indices.empty());
    meshes[0]->release_geometry();
    EXPECT_EQ(meshes[0]->geometry().vertices.size(), 3u);
}

TEST(ReloadableMeshes, ASingleMeshComesBackFromItsRecipe) {
    int calls = 0;
    const MeshPtr m = content::make_reloadable([&calls] {
        ++calls;
        auto made = std::make_shared<Mesh>();
        floor_quad(made->vertices, made->indices);
        return made;
    });
    ASSERT_TRUE(m);
    const std::vector<Vertex> before = m->vertices;
    ASSERT_TRUE(m->release_geometry());
    EXPECT_TRUE(testing::same_vertices(m->geometry().vertices, before));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(content::make_reloadable([] { return MeshPtr(); })) << "a recipe that makes nothing";
}

}  // namespace
}  // namespace sk
