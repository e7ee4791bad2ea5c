// Starting a match: the match starter `pocins` (display set-up, the offline room of a single-
// player match, the map and the player's plane, the prey population, and the way out to the
// rank screen once the connection ends), the offline-room starter `off`, the local respawner
// `resp` and the refill sphere's guide arrow `disconect`.
#pragma once
#include <string>
#include <vector>

#include "platform/core/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace sk::match {

class pocins : public Component {
public:
    // ---- scene content
    std::vector<std::string> avion;    // plane templates; index = stored "avionb"
    std::vector<std::string> zemlje;   // map templates; index = stored "mapep"
    std::vector<ObjectRef> spawn;      // spawn points; must not be empty
    std::string nep, b2, nocnaptica;   // the ordinary prey and the two special ones
    std::vector<MaterialPtr> skybox;   // candidate skies of a single-player match
    std::vector<Vec4> magla;           // fog colour paired with each sky
    AudioSource* muzika = nullptr;     // the match music

    // ---- run-time state
    int dd = 0;      // copy of "solo"
    int b = 0;       // plane index
    int or_ = 0;     // map index ("or" is a C++ keyword)
    int rank = 0;    // stored rank, at most 12 here
    float tim1 = 0;  // when the scene started
    int c = 0;       // the map has been spawned
    int a = 0;       // the own plane has been spawned
    ObjectRef avi;   // the own plane as spawned
    int gg = 0;      // a prey spawn is armed
    float tim = 0;   // when it was armed
    int randd = 0;   // draw in [0, rank + 4)
    int randd1 = 0;  // draw in {0, 1}

    static constexpr int kRankCap = 12;
    static constexpr float kMapWindow = 10.0f;  // s after the start in which a map may be spawned
    static constexpr float kPreyDelay = 7.0f;

    void awake() override;
    void start() override;
    void update() override;

private:
    void spawn_prey();
};

// Opens the offline room for a scene that needs one networked object but no match.
class off : public Component {
public:
    std::string av;  // the template spawned once, at its own pose
    int a = 0;

    void start() override;
    void update() override;
};

// Recreates the plane 3 s after none was found.
class resp : public Component {
public:
    std::string avion;  // the template; its own pose is the respawn pose
    int a = 0;
    float tim = 0;

    void update() override;
};

// The refill sphere's guide arrow: shown while the rack is empty ("strel"), pointing the way
// by heading only, hidden within `dis` of the sphere.
class disconect : public Component {
public:
    ObjectRef strela;
    float dis = 50.0f;

    void awake() override;
    void update() override;
};

}  // namespace sk::match
