// The menu view's look-at rig: `cam` keeps looking at `av`, and the view's idle animation plays
// slowed down.
#pragma once
#include <functional>
#include <string_view>

#include "platform/core/component.h"

namespace sk::world {

class cubcam : public Component {
public:
    ObjectRef cam;  // turns
    ObjectRef av;   // looked at
    // The animation component's "set the playback speed of this clip". The engine has no clip
    // animation yet, so the scene wires this to whatever plays the view's clips; unset, the
    // speed goes nowhere.
    std::function<void(std::string_view clip, float speed)> anim;

    static constexpr float kIdleSpeed = 0.15f;

    void update() override;
};

}  // namespace sk::world
