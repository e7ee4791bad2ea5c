// The rank screen's own pictures: its background, the reward panel with the icons of what a
// new rank pays, the panel of the rating prompt, and the captain of the beginner's hint.
#pragma once
#include <functional>
#include <string>

#include "content/art/canvas.h"

namespace sk::content::art {

using AddPicture = std::function<void(std::string name, int w, int h, std::function<void(Canvas&)> draw)>;

// Registers "background_ranks", "rank_reward", "rating_panel", "captain_hint" (the captain with
// a bubble shaped for the hints' text) and the prompt's "prompt_button" (with "_hover" and
// "_pressed").
void add_rank_pictures(const AddPicture& add);

}  // namespace sk::content::art
