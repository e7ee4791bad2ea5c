// The bomber: a large, unarmed target of a single-player match. It flies slow, level circles high
// above the map and turns away from whatever lies ahead. Hit by a player's rocket it drops a skull,
// stops being a target at once and explodes a moment later.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

class b2 : public Component {
public:
    float brz = 0.0f;    // forward speed, units/s; set at start
    float rot = 10.0f;   // constant turn about the vertical axis, degrees/s
    float vis = 0.0f;    // height added at start (template setting)
    float vis1 = 0.0f;   // random extra height drawn at start
    float tim = 0.0f;    // the fatal hit
    int a = 0;           // 1 once hit
    std::string eksplozija{vocab::templ::enemy_explosion};  // local copy when it goes
    std::string lobanja{vocab::templ::skull};                // skull dropped at the hit

    void awake() override;
    void start() override;
    void update() override;

    static constexpr float kExplodeAfter = 0.3f;
    static constexpr float kObstacleRay = 520.0f;

private:
    void hit();
};

}  // namespace sk::combat
