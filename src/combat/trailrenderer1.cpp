#include "combat/trailrenderer1.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/renderers.h"

namespace sk::combat {

void trailrenderer1::start() {
    // The engine's lines hold world positions already: nothing to switch.
    myLine = object().get<LineRenderer>();
    Reset();
}

void trailrenderer1::update() {
    if (!objToFollow) return;  // the followed object is gone: the line stays as it was
    const Vec3 p = objToFollow->position();
    if (glm::distance(p, lastPosition) > distIncrement) AddPoint(p);
}

void trailrenderer1::Reset() {
    if (myLine) myLine->set_position_count(0);
    if (objToFollow) AddPoint(objToFollow->position());
}

void trailrenderer1::AddPoint(Vec3 p) {
    if (myLine) {
        const int count = int(myLine->points.size()) + 1;
        myLine->set_position_count(count);
        myLine->set_position(count - 1, p);
        if (limitTrailLength && count > maxPositions) TruncatePositions(maxPositions);
    }
    lastPosition = p;
}

void trailrenderer1::TruncatePositions(int n) {
    if (!myLine) return;
    const int count = int(myLine->points.size());
    // More than there are keeps them all; a negative count keeps none.
    n = std::clamp(n, 0, count);
    std::vector<Vec3> newest(myLine->points.end() - n, myLine->points.end());
    myLine->set_position_count(n);
    for (int i = 0; i < n; ++i) myLine->set_position(i, newest[std::size_t(i)]);
}

}  // namespace sk::combat
