/*
 * Looks the main camera up once at start, then turns its object to face it every update, or leaves
 * it alone if none was found.
 */
#include "world/rukpok.h"

#include "platform/core/engine.h"
#include "vocabulary/vocabulary.h"

namespace sk::world {

void rukpok::start() { kam = engine().find_first(vocab::tag::main_camera); }

void rukpok::update() {
    if (Object* k = kam.get()) object().look_at(k->position());
}

}  // namespace sk::world
