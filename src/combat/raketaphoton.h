// The networked homing rocket, for both sides: the player's (target tag "pray", side 0) and the
// enemy plane's (target tag "Player", side non-zero). It picks one target at launch, speeds up,
// steers while the target is inside its cone and reports a hit within 30 units to the target,
// the match rules and the hit counter. Only the copy the launching device owns flies; the other
// copies answer "destroy" and "unis".
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"

namespace sk::net {
class NetworkView;
}

namespace sk::combat {

class raketaphoton : public Component {
public:
    float brz = 0.0f;       // speed, units/s; set at launch
    float look = 2.0f;      // turn rate, per second; set at launch
    float ang = 12.0f;      // steering cone, degrees
    float brz1 = 20.0f;     // added to the launching plane's speed
    float brzpoc = 15.0f;   // acceleration during the first half second, units/s^2
    std::string nepri;      // target tag; "pray" unless the template says otherwise
    int dd = 0;             // side: 0 = the player's rocket
    ObjectRef nep;          // the target chosen at launch; empty if none qualified
    std::string eks;        // explosion template
    std::string voda;       // water-splash template
    std::uint32_t mask = kDefaultRaycastMask;  // layers the forward ray tests
    ObjectRef dim;          // the rocket's smoke
    std::string rakscor;    // score-probe template; empty = none
    net::NetworkView* photonView = nullptr;
    ObjectRef avs;          // the local player's plane at launch
    int solo = 0;           // copy of "solo"
    int plus = 0;           // smart flag: copy of "raketaplus" at launch
    float tim = 0.0f;       // launch time, for the lifetime
    float tims = 0.0f;      // launch time, for the acceleration phases
    // The plane that fired this rocket, set by whoever spawned it on the launching device. A
    // rocket launched while no plane carries "Player" (the player's decoy flares are burning)
    // takes this plane's speed and credits its hit to it.
    ObjectRef strelac;

    static constexpr float kChoiceCone = 20.0f;  // degrees off the nose at launch
    static constexpr float kFastest = 18.0f, kSlowest = 2.5f, kSmart = 1000.0f;
    static constexpr float kLifetime = 6.0f;
    static constexpr float kBoostPhase = 0.5f;
    static constexpr float kCruiseAcceleration = 150.0f;
    static constexpr float kHitRange = 30.0f;
    static constexpr float kRayLength = 12.0f;

    raketaphoton();
    void awake() override;
    void start() override;
    void update() override;

    bool smart() const { return dd == 0 && plus > 0; }
    // The turn rate for a target theta degrees off the nose at distance d (before the smart override).
    static float turn_rate(float theta, float d);

private:
    void choose_target();
    void hit(Object& target);
    void explode_here();
    void call(Object& on, std::string_view name);
    bool gone_ = false;  // this copy has exploded or been destroyed this frame
};

}  // namespace sk::combat
