#include "content/meshes/reloadable.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace sk::content {

namespace {

// One group's recipe. A run's meshes not yet handed out are kept only until all have been.
class SharedRebuild {
public:
    explicit SharedRebuild(MeshesRecipe recipe) : recipe_(std::move(recipe)) {}

    // The triangles of the recipe's mesh `index`; nothing if the recipe makes fewer meshes.
    void serve(std::size_t index, std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
        std::lock_guard lock(mutex_);
        // A mesh asking twice within one run (let go again before the others came back) starts
        // a fresh run rather than getting nothing.
        if (index >= last_.size() || !last_[index]) last_ = recipe_();
        if (index >= last_.size() || !last_[index]) return;
        MeshPtr made = std::move(last_[index]);
        vertices = std::move(made->vertices);
        indices = std::move(made->indices);
        if (std::none_of(last_.begin(), last_.end(), [](const MeshPtr& m) { return m != nullptr; })) last_.clear();
    }

    // Drops a run's meshes not yet handed out.
    void forget() {
        std::lock_guard lock(mutex_);
        last_.clear();
    }

private:
    MeshesRecipe recipe_;
    std::mutex mutex_;
    std::vector<MeshPtr> last_;  // the latest run; handed-out entries are null
};

struct Group {
    std::vector<std::weak_ptr<Mesh>> meshes;
    std::shared_ptr<SharedRebuild> rebuild;
};

struct Groups {
    std::mutex mutex;
    std::vector<Group> all;
};

Groups& groups() {
    static Groups g;
    return g;
}

bool gone(const Group& g) {
    return std::all_of(g.meshes.begin(), g.meshes.end(), [](const std::weak_ptr<Mesh>& m) { return m.expired(); });
}

}  // namespace

void make_reloadable(const std::vector<MeshPtr>& meshes, MeshesRecipe recipe) {
    Group group{{}, std::make_shared<SharedRebuild>(std::move(recipe))};
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        if (!meshes[i]) continue;
        group.meshes.push_back(meshes[i]);
        meshes[i]->set_source([rebuild = group.rebuild, i](std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
            rebuild->serve(i, vertices, indices);
        });
    }
    Groups& g = groups();
    std::lock_guard lock(g.mutex);
    std::erase_if(g.all, gone);
    g.all.push_back(std::move(group));
}

MeshPtr make_reloadable(std::function<MeshPtr()> recipe) {
    MeshPtr mesh = recipe();
    if (!mesh) return mesh;
    make_reloadable({mesh}, [recipe = std::move(recipe)] { return std::vector<MeshPtr>{recipe()}; });
    return mesh;
}

std::size_t release_unshown_meshes() {
    Groups& g = groups();
    std::lock_guard lock(g.mutex);
    std::erase_if(g.all, gone);
    std::size_t released = 0;
    for (const Group& group : g.all) {
        std::vector<MeshPtr> alive;
        for (const auto& weak : group.meshes)
            if (MeshPtr m = weak.lock()) alive.push_back(std::move(m));
        // Its keeper and the pointer just taken: any more is an object of the new scene.
        const bool shown = std::any_of(alive.begin(), alive.end(), [](const MeshPtr& m) { return m.use_count() > 2; });
        if (shown) continue;
        for (const MeshPtr& m : alive) {
            if (!m->resident()) continue;
            m->release_geometry();
            ++released;
        }
        group.rebuild->forget();
    }
    return released;
}

}  // namespace sk::content
