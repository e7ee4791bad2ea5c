// The radar: a small top-down view in the right half of the screen, centred on the player's plane
// and turning with its heading. Every tenth of a second each prey and each rocket in flight leaves
// a dot, a local copy of a dot template far below the terrain where only the radar camera looks.
// The dots never move and the radar never removes them: the dot templates remove themselves.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk {
class Camera;
}

namespace sk::combat {

class radar : public Component {
public:
    Camera* cam = nullptr;             // the radar camera, orthographic (scene link)
    ObjectRef orao;                    // the player's plane, looked up every frame
    std::vector<ObjectRef> pray;       // prey found in the last frame
    std::vector<ObjectRef> raketa;     // rockets in flight found in the last frame
    std::string lopta;                 // dot template for prey
    std::string loptar;                // dot template for rockets
    ObjectRef plane;                   // the player's marker on the radar
    ObjectRef loppley;                 // a second marker, scaled like the prey dots
    int xx = 0;                        // the chosen plane ("avionb"): the radar's range grows with it
    float tim = 0.0f;                  // last dot drop

    static constexpr float kRigHeight = -100.0f;
    static constexpr float kDotHeight = -3000.0f;
    static constexpr float kDropEvery = 0.1f;

    void start() override;
    void update() override;

    // What the set-up derives from the plane index and the screen.
    static float range(int plane) { return 500.0f + 50.0f * float(plane); }  // half the height shown
    static float marker_scale(int plane) { return 100.0f + 10.0f * float(plane); }
    static float prey_dot_scale(int plane) { return 50.0f + 5.0f * float(plane); }
    static float rocket_dot_scale(int plane) { return 40.0f + 4.0f * float(plane); }

private:
    void drop_dots(const std::string& templ, const std::vector<ObjectRef>& from, float scale);
};

}  // namespace sk::combat
