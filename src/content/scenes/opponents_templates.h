// The opponents built onto template roots: the enemy plane with its three looks, the bomber, the
// night bird with its beating wings, the airship with its hidden body and explosion points, and
// the enemy's crash explosion. Each function builds onto a template's root.
#pragma once
#include "platform/core/engine.h"

namespace sk::content {

void build_enemy_plane(Engine& engine, Object& root);
void build_bomber(Engine& engine, Object& root);
void build_night_bird(Engine& engine, Object& root);
// The airship is placed once per match (at the map's centre, say); two matches in three it
// removes itself at once.
void build_airship(Engine& engine, Object& root);
void build_enemy_explosion(Engine& engine, Object& root);

// Registers every template above under its vocabulary name ("nep", "b2", "nocnaptica",
// "airship", "enemy_explosion").
void register_opponent_templates(Engine& engine);

}  // namespace sk::content
