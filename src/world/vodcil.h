// The water surface of a map: when its scene starts it hangs itself under the map's centre and
// clears away the plain stand-in water; on its first frame it thins the scene's water patches so
// that only the largest of each neighbourhood remains, then makes itself and the shore solid, so
// that rockets splash on the water instead of diving through to the lake bed.
#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace sk::world {

class vodcil : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // the own object's mesh, fetched when the scene starts
    int a = 0, b = 0;            // b copies a every frame
    int c = 0;
    float vis = 120.0f;
    int d = 0;                   // 0 patches not yet thinned, 1 colliders pending, 2 done
    int o = 0;                   // 1 = add no colliders
    float raz = 0.4f;
    ObjectRef obod;              // the shore: made solid together with the surface

    // Patches closer than this are one neighbourhood; only the largest of them stays.
    static constexpr float kNeighbourhood = 200.0f;

    void start() override;
    void update() override;

private:
    void thin_patches();
    void add_colliders();
};

}  // namespace sk::world
