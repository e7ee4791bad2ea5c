/*
 * Reads the view afresh on each call; an object without one counts as owned.
 */
#include "match/ownership.h"

#include "platform/core/object.h"
#include "platform/net/network.h"

namespace sk::match {

bool is_owned(const Object& object) {
    const auto* view = object.get<net::NetworkView>();
    return view == nullptr || view->is_mine();
}

}  // namespace sk::match
