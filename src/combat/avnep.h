// The enemy plane of a single-player match: flies at a fixed speed with a lazy weave, hunts the
// player in bursts, fires homing rockets when the player is in front of it, goes back to the
// refill sphere to reload or when it climbs too high, turns away from terrain ahead, and explodes
// when it flies into something. Shot down by a player's rocket it leaves a skull.
//
// Its difficulty follows the player: the rank makes it turn faster, hunt more often and fire from
// a narrower cone, the chosen plane makes it faster, and a defeat handicap ("rank10") makes it
// likelier to hold its fire. It never fires at a player who owns no skulls.
//
// The enemy is a local object: it runs on every device without an ownership check.
#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

class avnep : public Component {
public:
    float brz = 900.0f;    // forward speed, units/s; set at start
    float look = 0.8f;     // target turn rate, per second; raised at start by the rank
    float uspor = 0.0f;    // current turn rate: rises toward `look` while steering, decays otherwise
    int a = 4;             // rockets on board
    std::string raketa{vocab::templ::enemy_rocket};     // rocket template, spawned through the network
    std::string eks{vocab::templ::enemy_explosion};     // crash explosion, spawned through the network
    std::string lobanja{vocab::templ::skull};           // skull dropped when shot down (local copy)
    std::vector<ObjectRef> avioniprom;                  // alternative models; one is shown
    ObjectRef dopuna;      // the refill sphere, found at start
    int rank = 0;          // the player's rank, at most 10
    int poraz = 0;         // defeat handicap: minus the key "rank10"
    int skul = 0;          // the player's skulls at start
    float olaksanje = 0.0f;  // hold-fire roll: fires only below 5
    int brraketa = 0;      // rockets in flight ("grana") at the last shot
    float tim = 0.0f;      // start of the current hunting interval
    float ran = 8.0f;      // its length
    float vreme = 5.0f;    // lower bound of the next lengths
    float tim3 = 0.0f;     // the last shot
    float tim2 = 0.0f;     // terrain avoidance: when terrain was last seen ahead
    int c = 0;             // terrain avoidance running

    void awake() override;
    void start() override;
    void update() override;

    static constexpr float kCeiling = 200.0f;       // above the sphere by this, it heads back
    static constexpr float kReloadReach = 50.0f;
    static constexpr int kRack = 4;
    static constexpr float kPitchLimit = 10.0f;     // ranks 0 and 1 only
    static constexpr float kShotInterval = 2.0f;
    static constexpr int kMaxRocketsInFlight = 2;   // fires only with at most this many in the air
    static constexpr float kHoldFireBelow = 5.0f;   // fires only with `olaksanje` below this
    static constexpr float kHuntTime = 4.0f;        // hunts this long at the start of each interval
    static constexpr float kCrashRay = 20.0f;
    static constexpr float kTerrainRay = 237.0f;
    static constexpr float kAvoidTime = 2.2f;

    // The firing cone in degrees for a rank already capped at 10: 12 at rank 0, 8 at rank 10.
    static float cone(int rank) { return 12.0f - float(rank) / 2.5f; }

private:
    // Turn-rate build-up, then the turn towards `point` by uspor x dt (`times` interpolations).
    void steer_towards(Vec3 point, int times = 1);
    void hold_pitch();
    void fire(Object& player);
    // True when the plane flew into something and is gone.
    bool crash();
    void avoid_terrain(Object* player);
};

}  // namespace sk::combat
