/*
 * Maps model names to recipes and hands out one shared, read-only Model per name. A request goes
 * through make_model, which looks in the cache, else runs the recipe from the registry, ties the
 * new meshes to that recipe for later rebuilding and stores the result, all under one lock.
 * Recipes fill a Draft, whose finish step measures the parts through part_to_model and so must
 * come after the last part is added.
 */
#include "content/meshes/model.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/model_kit.h"
#include "content/meshes/reloadable.h"

namespace sk::content {

namespace {

// Has to equal the number of rows in planes.cpp: registry() makes a recipe for every index below
// it, and build_plane indexes the row without a range check.
constexpr int kPlaneCount = 17;

using Builder = std::function<Model()>;

const std::vector<std::pair<std::string, Builder>>& registry() {
    static const std::vector<std::pair<std::string, Builder>> all = [] {
        std::vector<std::pair<std::string, Builder>> r;
        for (int i = 0; i < kPlaneCount; ++i) r.emplace_back(plane_model_name(i), [i] { return kit::build_plane(i); });
        for (auto& e : kit::enemy_builders()) r.push_back(std::move(e));
        for (auto& e : kit::prop_builders()) r.push_back(std::move(e));
        return r;
    }();
    return all;
}

}  // namespace

const ModelPart* Model::find_part(std::string_view part_name) const {
    for (const ModelPart& p : parts)
        if (p.name == part_name) return &p;
    return nullptr;
}

std::vector<const ModelPart*> Model::parts_named(std::string_view prefix) const {
    std::vector<const ModelPart*> out;
    for (const ModelPart& p : parts) {
        std::string_view n = p.name;
        // The size test comes before n[prefix.size()] so the index stays inside the name; the '_'
        // test keeps "prop" from matching "propeller".
        if (n == prefix || (n.size() > prefix.size() && n.substr(0, prefix.size()) == prefix && n[prefix.size()] == '_'))
            out.push_back(&p);
    }
    return out;
}

std::optional<glm::vec3> Model::anchor(std::string_view anchor_name) const {
    for (const ModelAnchor& a : anchors)
        if (a.name == anchor_name) return a.position;
    return std::nullopt;
}

glm::mat4 Model::part_to_model(const ModelPart& part) const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), part.position) * glm::mat4_cast(part.rotation);
    // Parents come first and names are unique, so the walk ends; the depth guard keeps a
    // malformed model from looping.
    const ModelPart* p = &part;
    for (int depth = 0; depth < 32 && !p->parent.empty(); ++depth) {
        p = find_part(p->parent);
        if (!p) break;
        // The parent's transform goes on the left, so a vertex passes through its own part first
        // and the root last. A parent name that matches nothing ends the walk as if the part hung
        // from the root.
        m = glm::translate(glm::mat4(1.0f), p->position) * glm::mat4_cast(p->rotation) * m;
    }
    return m;
}

std::size_t Model::triangle_count() const {
    std::size_t n = 0;
    for (const ModelPart& p : parts)
        if (p.mesh) n += p.mesh->index_count() / 3;
    return n;
}

int plane_count() { return kPlaneCount; }

std::string plane_model_name(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "plane_%02d", index);
    return buf;
}

const std::vector<std::string>& model_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& e : registry()) n.push_back(e.first);
        return n;
    }();
    return names;
}

ModelPtr make_model(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, ModelPtr, std::less<>> cache;
    // Held through the build, so two threads asking for one name get one model. The mutex isn't
    // recursive: a recipe that called make_model would lock itself out.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    for (const auto& [n, build] : registry()) {
        if (n != name) continue;
        auto model = std::make_shared<const Model>(build());
        // The parts' triangles can be built again from the recipe: a renderer that holds them
        // on the GPU lets the CPU copies go, and a part asked for its geometry later (a fresh
        // renderer, a collider) gets the same triangles back.
        std::vector<MeshPtr> meshes;
        // Same order as the list the recipe returns, part by part, so a recipe has to give the
        // same parts each time it runs.
        for (const ModelPart& p : model->parts) meshes.push_back(p.mesh);
        make_reloadable(meshes, [recipe = build] {
            Model made = recipe();
            std::vector<MeshPtr> again;
            for (ModelPart& p : made.parts) again.push_back(std::move(p.mesh));
            return again;
        });
        cache.emplace(n, model);
        return model;
    }
    return nullptr;
}

ModelPtr make_plane_model(int index) {
    if (index < 0 || index >= kPlaneCount) return nullptr;
    return make_model(plane_model_name(index));
}

namespace kit {

void Draft::part(std::string name, const MeshBuilder& mesh, glm::vec3 position, std::string parent, glm::quat rotation) {
    // Made before name is moved into the part below.
    std::string mesh_name = model_.name + "/" + name;
    model_.parts.push_back(ModelPart{std::move(name), mesh.build(std::move(mesh_name)), position, rotation, std::move(parent)});
}

Model Draft::finish() {
    bool any = false;
    for (const ModelPart& p : model_.parts) {
        glm::mat4 m = model_.part_to_model(p);
        for (const Vertex& v : p.mesh->vertices) {
            glm::vec3 q = glm::vec3(m * glm::vec4(v.position, 1.0f));
            // The first vertex seeds both corners, so a model far from the origin isn't stretched
            // to include it; with no vertices the bounds stay zero.
            model_.bounds_min = any ? glm::min(model_.bounds_min, q) : q;
            model_.bounds_max = any ? glm::max(model_.bounds_max, q) : q;
            any = true;
        }
    }
    return std::move(model_);
}

}  // namespace kit

}  // namespace sk::content
