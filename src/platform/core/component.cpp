/*
 * Looks up a component's named handlers and forwards its shorthands to the engine that owns its
 * object. The shorthands go through object_, so they work only once the component is attached, not
 * in its constructor.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/input/input_state.h"

namespace sk {

bool Component::handles(std::string_view name) const {
    for (const auto& h : handlers_)
        if (h.first == name) return true;
    return false;
}

bool Component::invoke(std::string_view name) {
    // The first handler registered under a name wins; later ones with the same name do not run.
    for (std::size_t i = 0; i < handlers_.size(); ++i)
        if (handlers_[i].first == name) {
            // Copy: the handler may register more handlers on this component.
            auto fn = handlers_[i].second;
            fn();
            return true;
        }
    return false;
}

float Component::now() const { return engine().now(); }
float Component::dt() const { return engine().dt(); }
const InputState& Component::input() const { return engine().input(); }
// The same object input() returns, so while input is held, writes land in the idle copy.
InputState& Component::mutable_input() const { return engine().input(); }
Gui& Component::gui() const { return engine().gui(); }
Store& Component::store() const { return engine().store(); }
Random& Component::random() const { return engine().random(); }
PhysicsWorld& Component::physics() const { return engine().physics(); }
int Component::screen_width() const { return engine().screen().width; }
int Component::screen_height() const { return engine().screen().height; }

}  // namespace sk
