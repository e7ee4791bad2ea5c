// The match's effects: fireballs with smoke and debris sized to what blew up, the splash of a
// rocket in water, the rocket's own look in flight and on the rack, and the refill sphere's glow.
#pragma once
#include "platform/core/engine.h"

namespace sk::content {

// What blew up, which sets the blast's size.
enum class Blast { Rocket, Bird, Plane, Bomber, Airship };

// Radius of the fireball, in the units the object's model is built in, before the blast is
// drawn larger with distance (as the prey it belongs to is).
float blast_radius(Blast kind);

// Fire, flash, sparks, smoke and debris under `root`, all faded within `life` seconds, after
// which the object removes itself.
void build_explosion(Engine& engine, Object& root, Blast kind, float life);
// White spray, droplets and spreading rings on the water; gone after `life` seconds.
void build_splash(Engine& engine, Object& root, float life);

// A rocket's model under `root` with its flame; its drawn size is held to a readable share of
// its distance to the camera, so that however large distance scaling makes it, it never fills
// the view or reaches the camera.
void dress_flying_rocket(Engine& engine, Object& root);
// A rocket at rest on the rack: the same rocket without the flame.
void dress_rack_rocket(Engine& engine, Object& slot);

// The refill sphere's look on `sphere`: a rim-lit shell and thin bands that fade out near the
// camera, so that flying through it to reload never sweeps bands across the view.
void dress_refill_sphere(Engine& engine, Object& sphere);

// Keeps a child model's drawn size under a share of its distance to the main camera (but never
// below the model's own size).
class keep_clear : public Component {
public:
    ObjectRef model;           // the scaled-down child
    float length = 1.0f;       // the model's own length, units
    float share = 0.06f;       // at most this share of the distance to the camera
    void late_update() override;
};

// Scales its object once when it starts: the blast is drawn as much larger with distance from
// the player as the prey it belongs to, and never wider than a share of the view.
class blast_fit : public Component {
public:
    float radius = 1.0f;      // fireball radius at scale 1
    float max_share = 0.1f;   // of the distance to the camera
    void start() override;
};

}  // namespace sk::content
