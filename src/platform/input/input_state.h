// Input as plain data for one frame, filled by a back-end (SDL, or a test script) and read by the game.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace sk {

enum class PlatformKind { Desktop, Android, IOS };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};  // pixels, from the bottom-left
    glm::vec2 delta{0.0f};     // movement since the last frame, pixels, y up
    TouchPhase phase = TouchPhase::Began;
    int tap_count = 1;
};

// The mouse buttons besides the primary one arrive as keys of these names.
inline constexpr const char* kMouseRightKey = "mouse right";
inline constexpr const char* kMouseMiddleKey = "mouse middle";
// The mouse wheel's turn this frame, a tenth of a unit per notch, positive away from the player.
inline constexpr const char* kMouseWheelAxis = "Mouse ScrollWheel";

// Key names are lower-case SDL-style names: "space", "v", "escape", "left", "f12", "a"...
struct InputState {
    PlatformKind platform = PlatformKind::Desktop;

    glm::vec2 pointer{0.0f};   // pixels, from the bottom-left
    bool pointer_down = false;  // primary button went down this frame
    bool pointer_held = false;  // primary button is held
    bool pointer_up = false;    // primary button went up this frame

    std::map<std::string, float> axes;  // "Mouse X", "Mouse Y": pointer movement this frame
    std::set<std::string> keys_held;
    std::set<std::string> keys_down;    // went down this frame
    std::vector<Touch> touches;
    glm::vec3 acceleration{0.0f, -0.65f, -0.76f};  // g; a phone held as a player holds it to fly level

    bool cursor_locked = false;  // set by the game, honoured by the window back-end

    float axis(const std::string& name) const {
        auto it = axes.find(name);
        return it == axes.end() ? 0.0f : it->second;
    }
    bool key(const std::string& name) const { return keys_held.count(name) != 0; }
    bool key_down(const std::string& name) const { return keys_down.count(name) != 0; }
    bool is_mobile() const { return platform != PlatformKind::Desktop; }

    // Clears what lasts one frame; held state and the pointer position stay.
    void begin_frame() {
        pointer_down = pointer_up = false;
        keys_down.clear();
        axes["Mouse X"] = 0.0f;
        axes["Mouse Y"] = 0.0f;
        axes[kMouseWheelAxis] = 0.0f;
    }
};

}  // namespace sk
