// Meshes built in code that can be built again. A renderer that holds such meshes on the GPU
// lets their CPU triangles go; whichever of them is asked for its geometry later (a fresh
// renderer, the GPU copy swept at a scene change, a collider) gets the same triangles back
// from one more run of the recipe.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/render/mesh.h"

namespace sk::content {

// Makes a set of meshes, always the same ones in the same order.
using MeshesRecipe = std::function<std::vector<MeshPtr>()>;

// One run of a recipe serves every mesh that asks, rather than one run for each mesh. Meshes
// made together usually come back together (a screen drawn again), and a run's meshes not yet
// handed out are kept only until all have been.
class SharedRebuild {
public:
    explicit SharedRebuild(MeshesRecipe recipe) : recipe_(std::move(recipe)) {}
    // The triangles of the recipe's mesh `index`; nothing if the recipe makes fewer meshes.
    void serve(std::size_t index, std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);
    // Drops a run's meshes not yet handed out.
    void forget();

private:
    MeshesRecipe recipe_;
    std::mutex mutex_;
    std::vector<MeshPtr> last_;  // the latest run; handed-out entries are null
    std::size_t waiting_ = 0;    // entries of last_ not yet handed out
};

// Gives `meshes`, which `recipe` has just made, the recipe as their source: from here on they
// may let their geometry go. Returns the rebuild they share.
std::shared_ptr<SharedRebuild> make_reloadable(const std::vector<MeshPtr>& meshes, MeshesRecipe recipe);

// One mesh made by `recipe`, able to let its geometry go.
MeshPtr make_reloadable(std::function<MeshPtr()> recipe);

// Lets go the triangles of every reloadable mesh that only its keeper holds now (a screen's
// cache, the model cache), as a new scene is built: a mesh the last scene kept out of view was
// never uploaded, so no renderer let it go. Meshes the new scene shows keep theirs. Returns how
// many let go.
std::size_t release_unshown_meshes();

}  // namespace sk::content
