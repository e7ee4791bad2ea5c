#include "world/fol1.h"

#include "world/turn.h"

namespace sk::world {

void fol1::late_update() {
    Object& self = object();
    Object* seat = targ.get();
    if (!seat) return;  // nothing to sit on: stay put
    Vec3 pos = seat->position();
    self.set_position(pos);
    if (Object* look = fol.get())
        self.set_rotation(turned_towards(self.rotation(), pos, look->position(), kLookRate * dt()));
}

}  // namespace sk::world
