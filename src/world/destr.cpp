/*
 * Compares the clock with a stored start time on every update, so changing `vre` mid-life still
 * moves the end.
 */
#include "world/destr.h"

#include "platform/core/engine.h"

namespace sk::world {

void destr::start() { tim = now(); }

void destr::update() {
    if (now() > tim + vre) engine().destroy(&object());
}

}  // namespace sk::world
