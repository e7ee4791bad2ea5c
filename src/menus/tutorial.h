// The guided first flight: the rig flies forward on its own, turns to show the prey, a skull and
// the refill sphere, and at five moments nearly freezes the game while the captain explains one
// thing. The last press starts the first real match and marks the tutorial as done for good.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::menus {

class tutorial : public Component {
public:
    // Times are game seconds held in double: a float clock stops resolving the 0.4 ms blink and
    // the near-frozen steps' frame times after a few hours of uptime.
    double tim = 0.0;              // start of the current waiting period
    int a = 0;                     // current step, 0..11
    TexturePtr captain;            // portrait in the explanation window
    TexturePtr ruka;               // pointing hand over the fire control, blinking in step 3
    std::vector<std::string> objas;  // the five explanations, from the catalogue at start
    ObjectRef krug;                // circle round the target pointer, blinking in step 1
    SkinPtr skin;                  // window and texts
    double tim1 = 0.0;             // blink clock
    int d = 0;                     // blink phase: 1 = blinking elements shown
    Rect windowRect;               // the explanation window: the whole screen

    static constexpr float kPace = 250.0f;        // units per second of game time
    static constexpr float kNearlyFrozen = 0.001f;
    static constexpr double kFirstPause = 1.7;    // s of flight before the first explanation
    static constexpr double kTurnDelay = 0.3;
    static constexpr float kFacing = 7.5f;        // degrees: the prey is ahead
    static constexpr double kFlight = 5.0;        // s of flight after steps 3 and 8
    static constexpr double kSkullTurn = 3.5;
    static constexpr double kSphereTurn = 10.0;   // s from the start of step 6
    static constexpr double kBlinkOn = 0.0004, kBlinkCycle = 0.0006;

    void start() override;
    void update() override;
    void on_gui() override;

    // The explanation shown in a step (0..4), or -1 for a step without a window.
    static int text_of(int step);

private:
    double clock() const;
    bool pressed() const;
    // Turns the rig toward `at` by the frame time; the angle left between nose and target.
    float turn_to(const Object& at);
    void freeze(bool nearly);
};

}  // namespace sk::menus
