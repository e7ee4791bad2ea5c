#include "content/meshes/reloadable.h"

#include <mutex>
#include <vector>

namespace sk::content {

namespace {

struct Kept {
    std::weak_ptr<Mesh> mesh;
    std::weak_ptr<SharedRebuild> rebuild;
};

struct KeptMeshes {
    std::mutex mutex;
    std::vector<Kept> all;
};

KeptMeshes& kept_meshes() {
    static KeptMeshes kept;
    return kept;
}

}  // namespace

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
    KeptMeshes& kept = kept_meshes();
    std::lock_guard lock(kept.mutex);
    std::erase_if(kept.all, [](const Kept& k) { return k.mesh.expired(); });
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (!meshes[i]) continue;
        kept.all.push_back({meshes[i], rebuild});
        meshes[i]->set_source([rebuild, i](std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
            rebuild->serve(i, vertices, indices);
        });
    }
    return rebuild;
}

std::size_t release_unshown_meshes() {
    KeptMeshes& kept = kept_meshes();
    std::lock_guard lock(kept.mutex);
    std::erase_if(kept.all, [](const Kept& k) { return k.mesh.expired(); });
    std::size_t released = 0;
    for (const Kept& k : kept.all) {
        const MeshPtr m = k.mesh.lock();
        // Its keeper and the pointer just taken: any more is an object of the new scene.
        if (!m || m.use_count() > 2 || !m->resident()) continue;
        m->release_geometry();
        ++released;
        if (auto rebuild = k.rebuild.lock()) rebuild->forget();
    }
    return released;
}

MeshPtr make_reloadable(std::function<MeshPtr()> recipe) {
    MeshPtr mesh = recipe();
    if (!mesh) return mesh;
    make_reloadable({mesh}, [recipe = std::move(recipe)] { return std::vector<MeshPtr>{recipe()}; });
    return mesh;
}

}  // namespace sk::content
