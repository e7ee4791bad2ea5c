#include "content/meshes/reloadable.h"

#include <mutex>

namespace sk::content {

void SharedRebuild::serve(std::size_t index, std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
    std::lock_guard lock(mutex_);
    // A mesh asking twice within one run (let go again before the others came back) starts a
    // fresh run rather than getting nothing.
    if (index >= last_.size() || !last_[index]) {
        last_ = recipe_();
        waiting_ = 0;
        for (const MeshPtr& m : last_) waiting_ += m ? 1 : 0;
    }
    if (index >= last_.size() || !last_[index]) return;
    MeshPtr made = std::move(last_[index]);
    vertices = std::move(made->vertices);
    indices = std::move(made->indices);
    if (--waiting_ == 0) last_.clear();
}

void SharedRebuild::forget() {
    std::lock_guard lock(mutex_);
    last_.clear();
    waiting_ = 0;
}

std::shared_ptr<SharedRebuild> make_reloadable(const std::vector<MeshPtr>& meshes, MeshesRecipe recipe) {
    auto rebuild = std::make_shared<SharedRebuild>(std::move(recipe));
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (!meshes[i]) continue;
        meshes[i]->set_source([rebuild, i](std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
            rebuild->serve(i, vertices, indices);
        });
    }
    return rebuild;
}

MeshPtr make_reloadable(std::function<MeshPtr()> recipe) {
    MeshPtr mesh = recipe();
    if (!mesh) return mesh;
    make_reloadable({mesh}, [recipe = std::move(recipe)] { return std::vector<MeshPtr>{recipe()}; });
    return mesh;
}

}  // namespace sk::content
