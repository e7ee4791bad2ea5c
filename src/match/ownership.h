// Which copy of a networked object this device drives. Match components act only on the copy
// the local player owns; the other player's copy is moved by the network and only answers
// remote calls. An object without a network identity is local, as in an offline match.
#pragma once

namespace sk {
class Object;
}

namespace sk::match {

bool is_owned(const Object& object);

}  // namespace sk::match
