// Sprites of the match's effects, drawn white-hot to clear so that a particle's colour tints
// them: a fireball, a smoke puff, a spark, a debris chunk, water spray, a droplet and a ring.
#pragma once
#include <functional>
#include <string>

#include "content/art/canvas.h"

namespace sk::content::art {

using EffectPictureAdder = std::function<void(std::string name, int w, int h, std::function<void(Canvas&)> draw)>;

// Registers "fx_fire", "fx_smoke", "fx_spark", "fx_debris", "fx_spray", "fx_drop", "fx_ring",
// and "fx_trail" (a soft band for smoke lines).
void add_effect_pictures(const EffectPictureAdder& add);

}  // namespace sk::content::art
