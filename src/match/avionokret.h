// The player's flight controller: mouse, touch-drag or tilt input becomes heading, pitch and
// bank; the plane flies forward at its speed, turns back from terrain ahead, and offers the
// evasive roll and the speed boost buttons. Only the owned copy of a plane runs it.
#pragma once
#include <cstdint>

#include "platform/core/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk {
class MeshRenderer;
}

namespace sk::match {

class avionokret : public Component {
public:
    // Angles in degrees, speeds in units per second, times in seconds of game time.
    float rotationRatex = 105.0f;  // touch steering gain
    float ang = 87.0f;             // bank limit while no evasive roll runs
    float xx = 0.0f;               // pitch parameter; the applied pitch is -xx
    float yy = 0.0f;               // heading
    float xrot = 0.0f;             // bank
    float xx1 = 0.0f, yy1 = 0.0f;  // mouse targets
    float xxx = 0.0f, yyy = 0.0f;  // touch targets
    float brz = 7.0f;              // current speed; rockets add it to their own
    float brz1 = 650.0f;           // the speed brz approaches
    float brz2 = 0.0f;             // cruise speed of this plane
    float sensitiv = 0.0f;         // touch and tilt sensitivity
    int okretanje = 0;             // 0 touch drag, 1 tilt
    std::uint32_t mask = 0xFFFFFFFFu;  // layers the obstacle ray tests
    ObjectRef centar;              // the point to turn toward, found every frame
    MeshRenderer* rend = nullptr;  // its warning surface
    int disint = 0;                // automatic turn active
    float tim = 0.0f;              // last time an obstacle was closer than 150
    int okret = 0;                 // evasive roll running
    float timo = 0.0f;             // when the roll started
    float to = 2.2f;               // longest roll
    float avionox = 0.0f;          // spin of the visible model
    ObjectRef aviono;              // the visible model (a child of the plane)
    int brzi = 0;                  // boost used and not yet back
    float timb = 0.0f;             // when the boost was pressed
    AudioSource* audio = nullptr;  // motor sound
    SkinPtr skin;
    TexturePtr okretanj, ubrzanje;  // pictures of the roll and boost buttons

    void start() override;
    void update() override;
    void on_gui() override;

    // The two buttons' rectangles for a screen of w x h pixels (integer divisions).
    static Rect roll_button(int w, int h) { return {float(w / 30), float(3 * h / 9 + h / 2), float(h / 8), float(h / 8)}; }
    static Rect boost_button(int w, int h) { return {float(w / 30), float(h / 6 + h / 2), float(h / 8), float(h / 8)}; }

    static constexpr float kObstacleRay = 260.0f;
    static constexpr float kObstacleNear = 150.0f;
    static constexpr float kTurnHold = 0.7f;

private:
    void steer_by_mouse();
    void steer_by_touch();
    void avoid_obstacles();
    void evasive_roll();
    void start_roll();   // the roll button's press
    void start_boost();  // the boost button's press
};

}  // namespace sk::match
