// Objects of a scene: name, tag, layer, active flag, a transform in a parent/child tree, and the
// components that carry the game's behaviour. Objects are owned by the Engine; keep ObjectRef
// (not raw pointers) across frames: it reads null once the object is gone.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"

namespace sk {

class Engine;
class Component;
class Object;

enum class Space { Self, World };

// A weak link to an object: null once the object has been destroyed (at the end of the frame
// it was destroyed in) or its scene unloaded.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(Object* o);  // NOLINT: a link is made from an object freely
    Object* get() const { return ptr_.expired() ? nullptr : raw_; }
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }
    bool operator==(const Object* o) const { return get() == o; }
    void reset() { ptr_.reset(); raw_ = nullptr; }

private:
    std::weak_ptr<Object> ptr_;
    Object* raw_ = nullptr;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(Engine& engine, std::string name, std::uint64_t id);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Engine& engine() const { return *engine_; }
    std::uint64_t id() const { return id_; }  // creation order; tag searches return in this order

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string_view tag);  // "" = untagged
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    std::uint32_t layer() const { return layer_; }
    void set_layer(std::uint32_t layer) { layer_ = layer; }

    bool active_self() const { return active_; }
    bool active() const;  // active in the hierarchy: itself and every parent
    void set_active(bool a);
    bool destroyed() const { return destroyed_; }  // destroy requested; goes at the end of the frame

    // ---- components
    template <class T, class... Args>
    T& add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* get_in_children() const {
        if (T* t = get<T>()) return t;
        for (Object* ch : children_)
            if (T* t = ch->get_in_children<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_all() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs the handler of that name on every enabled component that has one. Returns how many ran.
    int send_message(std::string_view message);

    // ---- transform: local values relative to the parent; world values derived on demand
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Keeps the world pose when `keep_world` is true (as when re-parenting in an editor).
    void set_parent(Object* parent, bool keep_world = true);
    Object* find_child(std::string_view name) const;  // direct children first, then deeper

    Vec3 local_position() const { return lpos_; }
    void set_local_position(Vec3 p) { lpos_ = p; }
    Quat local_rotation() const { return lrot_; }
    void set_local_rotation(Quat q) { lrot_ = glm::normalize(q); }
    Vec3 local_scale() const { return lscale_; }
    void set_local_scale(Vec3 s) { lscale_ = s; }
    Vec3 local_euler_angles() const { return sk::euler_angles(lrot_); }
    void set_local_euler_angles(Vec3 e) { lrot_ = euler(e); }

    Vec3 position() const;
    void set_position(Vec3 p);
    Quat rotation() const;
    void set_rotation(Quat q);
    Vec3 euler_angles() const { return sk::euler_angles(rotation()); }
    void set_euler_angles(Vec3 e) { set_rotation(euler(e)); }
    Vec3 lossy_scale() const;

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Mat4 local_matrix() const { return trs(lpos_, lrot_, lscale_); }
    Mat4 world_matrix() const;
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;

    // Moves by `v` given in the object's own axes (Space::Self) or in world axes.
    void translate(Vec3 v, Space space = Space::Self);
    // Rotates by Euler degrees about the object's own axes (Space::Self) or the world axes.
    void rotate(Vec3 euler_degrees, Space space = Space::Self);
    void rotate_around_axis(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns +Z toward `target` with +Y toward `up`.
    void look_at(Vec3 target, Vec3 up = kUp);

private:
    friend class Engine;
    void attach(std::unique_ptr<Component> c);

    Engine* engine_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_;
    std::uint32_t layer_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
    bool awoken_ = false;  // the components' creation hooks have run (at instantiation)

    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 lpos_{0.0f};
    Quat lrot_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 lscale_{1.0f};

    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace sk
