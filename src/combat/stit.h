// The shield pickup: on start it drops to 200 units above the ground below it; its visible part
// turns to face the player's plane; once the plane has come within 100 units it shows "SHIELD" and
// goes 2 s later. Switching the shield on is the match rules' business.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"

namespace sk::combat {

class stit : public Component {
public:
    ObjectRef stit1;   // the visible part that turns to the player
    std::string sti;   // banner text, from the catalogue
    SkinPtr skin;
    float tim = 0.0f;  // pickup time
    int a = 0;         // 1 once taken

    static constexpr float kAboveGround = 200.0f;

    void start() override;
    void update() override;
    void on_gui() override;
};

}  // namespace sk::combat
