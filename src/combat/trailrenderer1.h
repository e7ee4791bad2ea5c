// A line laid behind a followed object: a point is added whenever the object has moved more than
// `distIncrement` since the newest point; with `limitTrailLength` only the newest `maxPositions`
// points are kept.
#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk {
class LineRenderer;
}

namespace sk::combat {

class trailrenderer1 : public Component {
public:
    ObjectRef objToFollow;           // the object whose path is drawn
    LineRenderer* myLine = nullptr;  // the polyline, world coordinates
    float distIncrement = 0.1f;      // movement before a new point is added
    Vec3 lastPosition{0.0f};         // the newest point
    bool limitTrailLength = false;   // keep at most maxPositions points
    int maxPositions = 10;

    void start() override;
    void update() override;

    // Clears the line and starts again at the followed object.
    void Reset();
    // Appends a point (and trims to the limit when one is set).
    void AddPoint(Vec3 p);
    // Keeps the newest n points, oldest first.
    void TruncatePositions(int n);
};

}  // namespace sk::combat
