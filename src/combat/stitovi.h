// The shield placer of a single-player match: the first shield 2 s after the match starts, each
// later one a minute after the previous one is gone, always somewhere on the map's diagonal.
#pragma once
#include <string>

#include "platform/core/component.h"

namespace sk::combat {

class stitovi : public Component {
public:
    std::string stit;  // the shield template
    float tim = 0.0f;
    int a = 0;         // 0 = none placed, 1 = placed, 2 = gone and waiting
    int dd = 0;        // copy of "solo"

    static constexpr float kFirstAfter = 2.0f;
    static constexpr float kGoneAfter = 3.0f;  // a shield is looked for only this long after placing
    static constexpr float kWait = 60.0f;
    static constexpr int kLow = -1400, kHigh = 1400;  // r in [kLow, kHigh)
    static constexpr float kDropFrom = 10000.0f;

    void start() override;
    void update() override;
};

}  // namespace sk::combat
