// Pictures of the start-up screens: the launch picture behind the game's title and the plain
// black cover of the translation backdrop.
#pragma once
#include <functional>
#include <string>

#include "content/art/canvas.h"

namespace sk::content::art {

using PictureAdder = std::function<void(std::string name, int w, int h, std::function<void(Canvas&)> draw)>;

// Adds each start-up picture through `add`, as the picture registry adds its own.
void add_startup_pictures(const PictureAdder& add);

}  // namespace sk::content::art
