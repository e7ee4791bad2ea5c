// A hidden frame-rate overlay: many quick taps unlock it for the rest of the scene; it then
// shows the rate of one frame, measured every half second, and the stored render scale.
#pragma once
#include "platform/core/component.h"
#include "platform/gui/gui_types.h"

namespace sk::localisation {

class fps : public Component {
public:
    int current = 0;    // measured frames per second
    SkinPtr skin;
    float tim = 0.0f;   // time of the last measurement
    int a = 0;          // 1 = overlay unlocked
    int rez = 0;        // copy of "rezolucija"
    int taps = 8;       // quick taps at one place must exceed this to unlock it

    static constexpr float kEvery = 0.5f;  // seconds between measurements

    void start() override;
    void update() override;
    void on_gui() override;
};

}  // namespace sk::localisation
