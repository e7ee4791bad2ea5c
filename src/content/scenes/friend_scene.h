// The networking part of the play-mode chooser as a scene object: the `foton` screen with its
// skin and pictures. The chooser's scene adds it (inactive until "PLAY WITH FRIEND"); the scene
// "friend" shows it on its own, for a direct start from the command line.
#pragma once
#include "platform/core/engine.h"

namespace sk::content {

// An object carrying a fully linked `foton`, active or not.
Object& add_foton(Engine& engine, bool active);
void register_friend_scene(Engine& engine);

}  // namespace sk::content
