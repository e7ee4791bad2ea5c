// A billboard: keeps its object's forward pointed at the main camera.
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class rukpok : public Component {
public:
    ObjectRef kam;  // the object tagged "MainCamera", found when the scene starts

    void start() override;
    void update() override;
};

}  // namespace sk::world
