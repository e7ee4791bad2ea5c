// A link from one component to another of the same scene, as a scene sets it: it reads null
// once the other's object is gone, so a link kept across frames never dangles.
#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace sk::localisation {

template <class T>
class Link {
public:
    Link() = default;
    Link(T* c) : obj_(c ? &c->object() : nullptr), c_(c) {}  // NOLINT: set from a component freely
    Link(T& c) : Link(&c) {}                                  // NOLINT
    T* get() const { return obj_ ? c_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    ObjectRef obj_;
    T* c_ = nullptr;
};

}  // namespace sk::localisation
