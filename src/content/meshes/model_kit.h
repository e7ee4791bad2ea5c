// Internal to the meshes library: how the model files assemble a Model from builders.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/meshes/mesh_builder.h"
#include "content/meshes/model.h"

namespace sk::content::kit {

// Collects parts and fills in the bounds at the end.
class Draft {
public:
    explicit Draft(std::string name) { model_.name = std::move(name); }

    // Adds a part whose mesh is `mesh` around its pivot.
    void part(std::string name, const MeshBuilder& mesh, glm::vec3 position = glm::vec3(0.0f),
              std::string parent = {}, glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    void anchor(std::string name, glm::vec3 position) { model_.anchors.push_back({std::move(name), position}); }
    void slot(glm::vec3 p) { model_.rocket_slots.push_back(p); }
    Model finish();

private:
    Model model_;
};

// A livery: the handful of paints a plane is finished in.
struct Livery {
    Colour primary;
    Colour secondary;
    Colour trim;
    Colour glass = rgb(60, 110, 150);
    Colour metal = rgb(120, 124, 130);
    Colour dark = rgb(40, 40, 44);
};

// Player planes by index, and enemy plane variants by name.
Model build_plane(int index);
std::vector<std::pair<std::string, std::function<Model()>>> enemy_builders();
// Everything else: bomber, airship, bird, rocket, pickups, effects.
std::vector<std::pair<std::string, std::function<Model()>>> prop_builders();

}  // namespace sk::content::kit
