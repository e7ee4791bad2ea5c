// The rank screen's own pictures: its background, the reward panel with the icons of what a
// new rank pays, and the panel of the rating prompt.
#pragma once
#include <functional>
#include <string>

#include "content/art/canvas.h"

namespace sk::content::art {

using AddPicture = std::function<void(std::string name, int w, int h, std::function<void(Canvas&)> draw)>;

// Registers "background_ranks", "rank_reward" and "rating_panel".
void add_rank_pictures(const AddPicture& add);

}  // namespace sk::content::art
