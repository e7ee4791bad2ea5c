// The airship: a large, unarmed target of a single-player match. Two matches in three it is not
// there at all; otherwise it waits hidden and untargetable for 80 s after its object starts, then
// shows itself, becomes prey and flies slow circles high above the map, turning away from
// whatever lies ahead. Hit by a player's rocket it drops a skull, stops being a target at once and
// goes up in three explosions a moment later.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

class dirizabl : public Component {
public:
    float brz = 0.0f;    // forward speed, units/s; set at start
    float rot = 10.0f;   // constant turn about the vertical axis, degrees/s
    float vis = 0.0f;    // height added at start (template setting)
    float vis1 = 0.0f;   // random extra height drawn at start
    float tim = 0.0f;    // the fatal hit
    int a = 0;           // 1 once hit
    std::string eksplozija{vocab::templ::enemy_explosion};  // local copies when it goes
    std::string lobanja{vocab::templ::skull};                // skull dropped at the hit
    ObjectRef eks, eks1;  // two points on the body where extra explosions appear
    float timp = 0.0f;    // when the object started
    ObjectRef diri;       // the visible model, hidden until it enters play
    int bb = 0;           // 1 once it has entered play

    void awake() override;
    void start() override;
    void update() override;

    static constexpr float kWait = 80.0f;
    static constexpr float kExplodeAfter = 0.3f;
    static constexpr float kObstacleRay = 520.0f;

private:
    void hit();
};

}  // namespace sk::combat
