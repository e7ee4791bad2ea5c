// A follow rig that sits on a point (`targ`) and turns smoothly to look at another (`fol`).
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class fol1 : public Component {
public:
    ObjectRef targ;  // the rig takes its position
    ObjectRef fol;   // the rig turns towards it

    static constexpr float kLookRate = 5.5f;  // per second

    void late_update() override;
};

}  // namespace sk::world
