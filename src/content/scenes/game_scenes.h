// Registers every scene and template of the game with the engine: what a scene editor would
// hold, built in code.
#pragma once

namespace sk {
class Engine;
}

namespace sk::content {

void register_game(Engine& engine);

}  // namespace sk::content
