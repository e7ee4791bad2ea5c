// Meshes built in code that can be built again. A renderer that holds such meshes on the GPU
// lets their CPU triangles go; whichever of them is asked for its geometry later (a fresh
// renderer, the GPU copy swept at a scene change, a collider) gets the same triangles back
// from one more run of the recipe.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/render/mesh.h"

namespace sk::content {

// Makes a set of meshes, always the same ones in the same order.
using MeshesRecipe = std::function<std::vector<MeshPtr>()>;

// Gives `meshes`, which `recipe` has just made, the recipe as their source: from here on they
// may let their geometry go. They are one group: one run of the recipe serves every mesh of it
// that asks (meshes made together usually come back together: a screen drawn again, a model
// shown again), and they let go together at a scene change.
void make_reloadable(const std::vector<MeshPtr>& meshes, MeshesRecipe recipe);

// One mesh made by `recipe`, able to let its geometry go.
MeshPtr make_reloadable(std::function<MeshPtr()> recipe);

// As a new scene is built: lets go the triangles of every group of reloadable meshes that only
// their keepers hold now (a screen's cache, the model cache; nothing in the scene shows any of
// them). A mesh the last scene kept out of view was never uploaded, so no renderer let it go.
// A group the new scene shows keeps all of its meshes. Returns how many meshes let go.
std::size_t release_unshown_meshes();

}  // namespace sk::content
