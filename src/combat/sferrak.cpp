/*
 * Looks the plane up afresh each frame; face() ignores a null one.
 */
#include "combat/sferrak.h"

#include "combat/pickup_common.h"
#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::combat {

void sferrak::update() { pickup::face(&object(), engine().find_first(vocab::tag::player)); }

}  // namespace sk::combat
