// The controls screen "kontrole" (sensitivity slider first, then steering and music) and the
// translation scene "kon1", which shows the same screen as its black "TRANSLATE" backdrop.
#pragma once

namespace sk {
class Engine;
class Object;
}

namespace sk::content {

void register_controls_scenes(Engine& engine);

// The screen's object with its `controles`, as both scenes hold it; with `backdrop` the black
// translation cover on the main page, otherwise the sensitivity page first with its preview
// plane, knob and track. Returned so that the scene's translator can be linked to it.
Object& build_controls(Engine& engine, bool backdrop);

}  // namespace sk::content
