// A value carried on an object for others to read; it does nothing by itself.
#pragma once
#include "platform/core/component.h"

namespace sk::world {

class izrada : public Component {
public:
    float brz = 650.0f;
};

}  // namespace sk::world
