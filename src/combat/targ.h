// The target pointer on the player's plane: it turns towards the prey closest to the plane's nose
// direction, and hides when there is none. Only the client that owns the plane drives it.
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk::net {
class NetworkView;
}

namespace sk::combat {

class targ : public Component {
public:
    // Pointer objects; the template gives at least three, of which only the first points. The
    // others are kept hidden.
    std::vector<ObjectRef> target;
    // The network identity of the object that carries the pointer; taken from the object when
    // the template leaves it unset. None at all counts as the local player's own.
    net::NetworkView* photonView = nullptr;

    void start() override;
    void update() override;

    // The prey with the smallest angle between the way to it from `from` and `forward`; the first
    // in search order on a tie. Null when the list is empty.
    static Object* nearest_to_nose(const std::vector<Object*>& prey, Vec3 from, Vec3 forward);
};

}  // namespace sk::combat
