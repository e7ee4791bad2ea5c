// The base of every behaviour. Hooks run in this order each frame, only for enabled components of
// active objects: start (once, before the first update), update, late_update, gui. awake runs once
// when the object is created (after its template or scene builder has set the fields).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace sk {

struct InputState;
class Gui;
class Store;
class Random;
class PhysicsWorld;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Called once when the object is instantiated (template or scene), even if disabled.
    virtual void awake() {}
    // Called once, before the first update, in the first frame the component is enabled and active.
    virtual void start() {}
    // Called every frame.
    virtual void update() {}
    // Called every frame after every component's update.
    virtual void late_update() {}
    // Called when the GUI is drawn, after late_update.
    virtual void on_gui() {}
    // Called when the object is destroyed (end of frame) or its scene unloaded.
    virtual void on_destroy() {}

    bool enabled() const { return enabled_; }
    void set_enabled(bool e) { enabled_ = e; }
    bool started() const { return started_; }

    Object& object() const { return *object_; }
    Engine& engine() const { return object_->engine(); }

    // Object messages and remote calls arrive here by name.
    void on(std::string name, std::function<void()> handler) { handlers_.emplace_back(std::move(name), std::move(handler)); }
    bool handles(std::string_view name) const;
    bool invoke(std::string_view name);  // runs the handler; false if this component has none

    // ---- shorthands for what nearly every component reads
    float now() const;           // scaled game time, seconds
    float dt() const;            // scaled duration of the last frame
    const InputState& input() const;
    InputState& mutable_input() const;
    Gui& gui() const;
    Store& store() const;
    Random& random() const;
    PhysicsWorld& physics() const;
    int screen_width() const;   // W: the render resolution
    int screen_height() const;  // H

private:
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    std::vector<std::pair<std::string, std::function<void()>>> handlers_;
};

}  // namespace sk
