/*
 * Shrinks the current screen size, for instance 1920 by 1080 to 1344 by 756, then changes scene.
 */
#include "localisation/resolution.h"

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::localisation {

void resolution::start() {
    Screen& s = engine().screen();
    // Multiplying comes first because 7 / 10 alone is 0 in integers.
    s.set_resolution(s.width * 7 / 10, s.height * 7 / 10, true);
    engine().load_scene(vocab::scene::kontrole);
}

}  // namespace sk::localisation
