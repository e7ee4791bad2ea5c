// The stand-alone firing component: a rack of simple local rockets fired with the secondary
// mouse button or an on-screen button, and an aim circle that grows as the nose comes onto the
// first prey. No networking, stored keys, smart rockets or reloads.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/input/input_state.h"
#include "platform/core/object.h"
#include "platform/gui/gui_types.h"
#include "platform/render/image.h"

namespace sk::combat {

class ispala : public Component {
public:
    std::string raketa;              // simple-rocket template, copied locally
    std::vector<ObjectRef> polozaj;  // rocket slots in firing order
    int a = 0;                       // rockets fired
    TexturePtr target;               // aim circle
    float angle = 50.0f;             // degrees between the nose and the first prey; 50 = none

    static constexpr float kNoPrey = 50.0f;
    static constexpr float kSmallest = 5.0f;
    static constexpr float kCone = 20.0f;
    // The secondary mouse button, which the input reports as a key.
    static constexpr std::string_view kSecondaryButton = kMouseRightKey;

    void late_update() override;
    void on_gui() override;

    int left() const { return static_cast<int>(polozaj.size()) - a; }
    void fire();

    static Rect fire_button(int w, int h) { return {9.0f * float(w) / 10.0f, float(h / 2), float(h / 7), float(h / 7)}; }
    static Rect aim_circle(int w, int h, float angle) {
        const float half = 4.0f * float(h) / (2.0f * angle);
        return {float(w / 2) - half, float(h / 2) - half, 4.0f * float(h) / angle, 4.0f * float(h) / angle};
    }
};

}  // namespace sk::combat
