// The score probe a rocket template may name: it rides along with the rocket it was made beside
// and, in the first frame any prey exists, counts one hit per prey within 32 units, then goes.
#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk::combat {

class raketskor : public Component {
public:
    ObjectRef prat;  // the rocket it follows

    static constexpr float kFindRange = 1.0f;
    static constexpr float kCountRange = 32.0f;

    void start() override;
    void update() override;
};

}  // namespace sk::combat
