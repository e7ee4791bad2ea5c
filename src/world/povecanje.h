// Distance scaling for the local player: far prey, rockets and birds are drawn larger so that
// they stay readable on a phone screen, and planes tagged "avion" are drawn eight times their
// size. Runs only on the copy that belongs to the local player; the tag searches run every frame,
// so spawned and destroyed objects are picked up at once.
#pragma once
#include <functional>
#include <vector>

#include "platform/core/component.h"

namespace sk::world {

class povecanje : public Component {
public:
    float pov = 0.5f;                 // exponent of the distance
    std::vector<ObjectRef> enemies;   // "pray", refreshed every frame
    std::vector<ObjectRef> orlica;    // "orlica"
    std::vector<ObjectRef> grane;     // "grana"
    std::vector<ObjectRef> bebe;      // "beba"
    std::vector<ObjectRef> orlovi;    // "eagle"
    int pove = 0;                     // 0 = distance scaling on
    // The networking package's view of the owning object: true when it is the local player's.
    // The spawn sets it; an object without a network identity is local (an offline match),
    // which is what an unset view means.
    std::function<bool()> view;
    ObjectRef avv;                    // left out of the "avion" enlargement

    static constexpr float kPlaneScale = 8.0f;
    static constexpr float kRocketExtra = 0.46f;  // rockets grow a little faster than prey

    void update() override;

    bool mine() const { return !view || view(); }
};

}  // namespace sk::world
