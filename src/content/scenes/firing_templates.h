// Templates of the weapons: the firing component on a player's plane, the player's and the
// enemy's networked rockets, the simple rocket, the launch flash, the rocket's explosion and
// water splash, and the score probe. Each function builds onto a template's root.
#pragma once
#include "platform/core/engine.h"

namespace sk::content {

// The rack and lock-on of a player's plane, on its slots ("slot0", "slot1"... anywhere under
// the root, in firing order): a rocket model on each, the aim circles, icons and skins.
void add_firing(Engine& engine, Object& plane_root);
void build_player_rocket(Engine& engine, Object& root);
void build_enemy_rocket(Engine& engine, Object& root);
void build_simple_rocket(Engine& engine, Object& root);
void build_launch_flash(Engine& engine, Object& root);
void build_rocket_explosion(Engine& engine, Object& root);
void build_water_splash(Engine& engine, Object& root);
void build_score_probe(Engine& engine, Object& root);

// Registers every template above under its name.
void register_firing_templates(Engine& engine);

}  // namespace sk::content
