// The match scene "igra" and the templates it spawns: the four maps, the seventeen planes and
// the prey.
#pragma once

namespace sk {
class Engine;
}

namespace sk::content {

void register_match_scene(Engine& engine);

}  // namespace sk::content
