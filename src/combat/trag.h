// A smoke or vapour trail as a fixed chain of points that swings out when its object turns and
// springs back: the swing of a point grows with the square of its place in the chain, so the point
// at the object never moves and the tail swings most. The line follows the points.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk {
class LineRenderer;
}

namespace sk::combat {

class trag : public Component {
public:
    std::vector<ObjectRef> cube;  // the chain, children of the trail object, from the object outwards
    std::vector<Vec3> pozicija;   // rest position of each point in its parent's space, taken at start
    float brz = 0.0f;             // swing strength
    float angley = 0.0f;          // heading this frame, degrees
    float angley1 = 0.0f;         // heading the frame before
    LineRenderer* myLine = nullptr;

    static constexpr float kSpring = 4.0f;    // fraction of the way back per second
    static constexpr float kWrapGuard = 100.0f;  // a larger heading change is a wrap past 0/360

    void start() override;
    void update() override;
};

}  // namespace sk::combat
