// The back key on every screen and the match's pause panel, joined to each scene as it is built
// (an engine scene hook), so that no scene builds them itself.
#pragma once

namespace sk {
class Engine;
}

namespace sk::content {

void install_back_keys(Engine& engine);

}  // namespace sk::content
