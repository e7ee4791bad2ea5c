// The launch scene: records the display's native size at every launch and, half a second
// later, goes on to the one-time frame-rate test "rez provera" or, once that has run, to the
// language picker. A handful of quick taps in the upper-left sixth of the screen while it shows
// gives a hidden bonus of 90 skulls, once per launch.
#pragma once
#include "platform/core/component.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::localisation {

class rezpoc : public Component {
public:
    TexturePtr logo;    // not used: the scene shows its own picture
    float tim = 0.0f;   // when the scene started
    int a = 0;          // 1 once the bonus was given
    int aa = 0;         // copy of "rezac"
    SkinPtr skin;
    int taps = 5;       // quick taps at one place that give the bonus

    static constexpr float kStay = 0.5f;  // seconds before the next scene
    static constexpr int kBonus = 90;     // skulls

    void start() override;
    void update() override;
    void on_gui() override;
};

}  // namespace sk::localisation
