// Models made of named parts: the player's planes, the prey and the pickups, all built in code.
//
// Space: left-handed, Y up, Z forward (the nose or face of a model points along +Z), one unit is
// one scene unit. Planes span about 10-14 units; the bomber and the airship are far bigger, the
// pickups about two units across, the refill sphere 40 units in radius.
//
// Parts: each part has its own mesh, placed at `position` with `rotation` in its parent's space
// (a part with an empty parent hangs from the model's root). A part's mesh is built around its
// pivot, so the animators turn it in place:
//   "body"                         the root of every aircraft; the visible model that banks and
//                                  rolls under the plane's own transform;
//   "propeller", "propeller_2"...  spin about their local Z axis;
//   "exhaust", "exhaust_2"...      jet glow at a nozzle, pointing back (-Z), to flicker or scale;
//   "wing_left", "wing_right"      the night bird's wings, pivoting at the shoulder: a turn about
//                                  local Z flaps them (positive raises the left wing's tip).
// Parents always come before their children in `parts`.
//
// Colours: every vertex carries its livery colour (alpha below 1 marks glass, glow and the refill
// sphere's shell), so one white material draws any model.
//
// Models are built once and shared: treat the returned model and its meshes as read-only. Each
// model's parts are one group of reloadable meshes (content/meshes/reloadable.h): a model no
// scene shows lets its triangles go at a scene change, and gets them back from its recipe.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "platform/render/mesh.h"

namespace sk::content {

struct ModelPart {
    std::string name;
    MeshPtr mesh;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string parent;  // empty: the model root
};

// A named point of the model in rest pose (model space): "exhaust" for a rocket's smoke, "eks"
// and "eks1" for the airship's extra explosions, "nose"...
struct ModelAnchor {
    std::string name;
    glm::vec3 position{0.0f};
};

struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    // Rocket rack of a player's plane in model space (rest pose), in firing order: symmetric
    // pairs left (-x) then right, innermost pair first, then the centre slot when the count is
    // odd. Plane i has i + 4 slots; other models have none.
    std::vector<glm::vec3> rocket_slots;
    std::vector<ModelAnchor> anchors;
    // Of every part in rest pose, in model space.
    glm::vec3 bounds_min{0.0f};
    glm::vec3 bounds_max{0.0f};

    const ModelPart* find_part(std::string_view part_name) const;
    // Parts whose name is `prefix` or starts with `prefix` followed by '_' ("propeller" finds
    // "propeller" and "propeller_2").
    std::vector<const ModelPart*> parts_named(std::string_view prefix) const;
    std::optional<glm::vec3> anchor(std::string_view anchor_name) const;
    // Model-from-part matrix in rest pose (follows the parents).
    glm::mat4 part_to_model(const ModelPart& part) const;
    std::size_t triangle_count() const;
};

using ModelPtr = std::shared_ptr<const Model>;

// Number of player planes (indices 0 .. plane_count() - 1).
int plane_count();
// "plane_00" .. "plane_16".
std::string plane_model_name(int index);
// Every name make_model knows, planes first.
const std::vector<std::string>& model_names();

// The named model, built on first use and cached: the same pointer on every later call.
// nullptr for an unknown name.
ModelPtr make_model(std::string_view name);
// make_model(plane_model_name(index)); nullptr outside 0 .. plane_count() - 1.
ModelPtr make_plane_model(int index);

}  // namespace sk::content
