// The guided first flight "tutorial" and the play-mode chooser "room".
#pragma once
#include "platform/core/math.h"

namespace sk {
class Engine;
}

namespace sk::content {

// Where the tutorial's rig starts and what it is shown, in world units from the map's centre
// (the world's origin, where the map's template puts it): laid out so that the
// rig, turning to each in its step, has it ahead and in view, passes the skull close by and flies
// through the refill sphere just before the explanation about it, all over the map.
struct TutorialLayout {
    static constexpr int kMap = 1;              // the loch
    static constexpr float kAltitude = 320.0f;  // over every hill on the way, by 100 and more
    Vec3 start{-700.0f, kAltitude, -700.0f};
    float heading = 45.0f;                      // degrees
    Vec3 prey{585.0f, kAltitude + 10.0f, 62.0f};
    float prey_heading = 0.0f;
    Vec3 skull{-222.0f, kAltitude, 466.0f};
    Vec3 sphere{-613.0f, kAltitude, -239.0f};
};

void register_tutorial_scenes(Engine& engine);

}  // namespace sk::content
