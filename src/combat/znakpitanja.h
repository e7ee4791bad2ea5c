// The health pickup: it grows in and faces the player's plane; once the plane has come within 100
// units it shows its banner ("LIVES COMPLETED") and goes 2 s later. Restoring the lives is the
// match rules' business, and they usually remove the pickup in that same frame.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"

namespace sk::combat {

class znakpitanja : public Component {
public:
    float rast = 0.0f;   // current scale; the template gives the size it starts from
    float rast1 = 2.0f;  // final scale
    ObjectRef player;    // the player's plane
    float tim = 0.0f;    // start time
    float tim1 = 0.0f;   // pickup time
    int a = 0;           // 1 once taken
    std::string sti;     // banner text, from the catalogue
    SkinPtr skin;

    void start() override;
    void update() override;
    void on_gui() override;
};

}  // namespace sk::combat
