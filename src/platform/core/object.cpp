/*
 * Keeps the scene tree and derives world poses by walking up the parent links; no world value is
 * cached, so moving a parent moves its children at once. The world setters go the other way and
 * store a local value worked out against the current parent. parent_ and the parent's children_
 * are two sides of one link, and set_parent changes them together. The engine hears of a new tag
 * or component after the object holds it.
 */
#include "platform/core/object.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "platform/core/component.h"
#include "platform/core/engine.h"

namespace sk {

ObjectRef::ObjectRef(Object* o) {
    if (o) {
        // The link holds only once a shared_ptr owns the object; a ref made inside the object's
        // constructor would read null.
        ptr_ = o->weak_from_this();
        raw_ = o;
    }
}

Object::Object(Engine& engine, std::string name, std::uint64_t id) : engine_(&engine), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

void Object::set_tag(std::string_view tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::string(tag);
    engine_->on_tag_changed(*this, old);
}

bool Object::active() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void Object::set_active(bool a) { active_ = a; }

void Object::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_->on_component_attached(ref);
}

int Object::send_message(std::string_view message) {
    int ran = 0;
    // Index loop: a handler may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Growing the list moves the unique_ptrs, not the components, so c stays valid while its
        // handler adds more; those then get the message too.
        Component* c = components_[i].get();
        if (c->enabled() && c->invoke(message)) ++ran;
    }
    return ran;
}

void Object::set_parent(Object* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before the links change: afterwards these would be computed through the new parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossy_scale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        // A world scale of 4 under a parent scaled by 2 becomes 2; a zero parent axis takes the
        // world value undivided.
        Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3(1.0f);
        lscale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
}

Object* Object::find_child(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    // One child's whole subtree is searched before the next child's.
    for (Object* c : children_)
        if (Object* f = c->find_child(name)) return f;
    return nullptr;
}

Mat4 Object::world_matrix() const {
    Mat4 m = local_matrix();
    for (const Object* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
    return m;
}

Vec3 Object::position() const {
    if (!parent_) return lpos_;
    return Vec3(parent_->world_matrix() * Vec4(lpos_, 1.0f));
}

void Object::set_position(Vec3 p) {
    if (!parent_) {
        lpos_ = p;
        return;
    }
    lpos_ = Vec3(glm::inverse(parent_->world_matrix()) * Vec4(p, 1.0f));
}

Quat Object::rotation() const {
    Quat q = lrot_;
    for (const Object* p = parent_; p; p = p->parent_) q = p->lrot_ * q;
    return q;
}

void Object::set_rotation(Quat q) {
    q = glm::normalize(q);
    // World is parent * local, so the parent's inverse goes on the left.
    lrot_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

Vec3 Object::lossy_scale() const {
    Vec3 s = lscale_;
    for (const Object* p = parent_; p; p = p->parent_) s *= p->lscale_;
    return s;
}

Vec3 Object::transform_point(Vec3 local) const { return Vec3(world_matrix() * Vec4(local, 1.0f)); }

Vec3 Object::inverse_transform_point(Vec3 world) const {
    return Vec3(glm::inverse(world_matrix()) * Vec4(world, 1.0f));
}

void Object::translate(Vec3 v, Space space) {
    // The object's axes are turned but not scaled: with a heading of 90, (0, 0, 2) moves it 2
    // along world +X.
    set_position(position() + (space == Space::Self ? rotation() * v : v));
}

void Object::rotate(Vec3 e, Space space) {
    Quat r = euler(e);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        lrot_ = glm::normalize(lrot_ * r);
    else
        set_rotation(r * rotation());
}

void Object::rotate_around_axis(Vec3 axis, float degrees, Space space) {
    if (glm::length(axis) < 1e-12f) return;
    Quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self)
        lrot_ = glm::normalize(lrot_ * r);
    else
        set_rotation(r * rotation());
}

void Object::look_at(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // An object already at the target keeps its rotation; look_rotation would give the identity
    // instead.
    if (glm::length(d) < 1e-7f) return;
    set_rotation(look_rotation(d, up));
}

}  // namespace sk
