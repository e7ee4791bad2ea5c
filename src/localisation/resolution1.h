// The one-time frame-rate test of the first launch (scene "rez provera"): renders at the
// display's native size for half a second, then takes the rate of one frame and stores the
// render scale matches use: 7 tenths of the native size at 28 frames per second or more, 5
// below. Then the language picker follows.
#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::localisation {

class resolution1 : public Component {
public:
    int current = 0;    // measured frames per second
    SkinPtr skin;       // not used
    float tim = 0.0f;   // when the scene started
    int a = 0;          // not used
    int rezx = 0, rezy = 0;  // copies of the stored native size
    int aa = 10;        // scale in tenths the test renders at (at least 3), then the result
    ObjectRef drvece;   // not used
    TexturePtr poz;     // drawn over the whole screen

    static constexpr float kSettle = 0.5f;   // seconds before the frame that is measured
    static constexpr int kFastAbove = 27;    // frames per second above which the scale is 7

    // The stored scale for a measured rate.
    static int scale_for(int frames_per_second) { return frames_per_second > kFastAbove ? 7 : 5; }

    void start() override;
    void update() override;
    void on_gui() override;
};

}  // namespace sk::localisation
