#include "match/ownership.h"

#include "platform/core/object.h"

namespace sk::match {

bool is_owned(const Object& object) {
    (void)object;
    return true;
}

}  // namespace sk::match
