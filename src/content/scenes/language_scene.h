// The language picker's scene "jezik": the picker and its translator.
#pragma once

namespace sk {
class Engine;
}

namespace sk::content {

void register_language_scene(Engine& engine);

}  // namespace sk::content
