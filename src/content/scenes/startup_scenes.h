// The scenes a launch passes through before the menus: the launch scene with the game's
// picture and title, the one-time frame-rate test "rez provera", and the controls screen with
// its translation backdrop.
#pragma once

namespace sk {
class Engine;
}

namespace sk::content {

void register_startup_scenes(Engine& engine);

}  // namespace sk::content
