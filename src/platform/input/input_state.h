// Input as plain data for one frame, filled by a back-end (SDL, or a test script) and read by the game.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/ext/vector_int2.hpp>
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

// Game controllers (platform/input/controller.h) arrive as keys and axes too: a button as the key
// "pad " + its name ("pad a", "pad b", "pad x", "pad y", "pad back", "pad start", "pad dpup",
// "pad leftshoulder"...), a trigger pulled past half as "pad lefttrigger" / "pad righttrigger",
// and the sticks as the axes "Pad LeftX", "Pad LeftY", "Pad RightX", "Pad RightY" (-1..1, y up)
// and "Pad LeftTrigger", "Pad RightTrigger" (0..1). The left stick also steers as the mouse does
// (it adds to "Mouse X"/"Mouse Y"), and B, Back and Start are the key "escape" as well.
inline constexpr const char* kPadPrefix = "pad ";

// Virtual buttons: one name for an action, pressed by any of its keys, so that game code asks
// for "fire" rather than for a device. The table is the engine's default binding.
namespace vbutton {
inline constexpr std::string_view kSubmit = "Submit";  // presses the focused GUI button
inline constexpr std::string_view kFire = "Fire";
inline constexpr std::string_view kRoll = "Roll";
inline constexpr std::string_view kBoost = "Boost";
inline constexpr std::string_view kDecoy = "Decoy";

struct Binding {
    std::string_view button;
    std::string_view keys[3];  // unused places are empty
};
inline constexpr Binding kBindings[] = {
    {kSubmit, {"return", "keypad enter", "pad a"}},
    {kFire, {"pad a", "pad righttrigger", {}}},
    {kRoll, {"pad x", "pad leftshoulder", {}}},
    {kBoost, {"pad y", "pad rightshoulder", {}}},
    {kDecoy, {"pad lefttrigger", {}, {}}},
};
}  // namespace vbutton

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

    // Steps of menu navigation this frame besides the arrow keys' own presses: a controller's
    // d-pad and left stick, and a held arrow key repeating. x right, y down (screen directions),
    // each -1, 0 or 1.
    glm::ivec2 nav{0};
    int pads = 0;  // game controllers connected

    bool cursor_locked = false;  // set by the game, honoured by the window back-end

    float axis(const std::string& name) const {
        auto it = axes.find(name);
        return it == axes.end() ? 0.0f : it->second;
    }
    bool key(const std::string& name) const { return keys_held.count(name) != 0; }
    bool key_down(const std::string& name) const { return keys_down.count(name) != 0; }
    bool is_mobile() const { return platform != PlatformKind::Desktop; }
    // A virtual button (vbutton::) went down this frame / is held.
    bool button_down(std::string_view name) const { return bound(name, keys_down); }
    bool button(std::string_view name) const { return bound(name, keys_held); }

    // Clears what lasts one frame; held state and the pointer position stay.
    void begin_frame() {
        pointer_down = pointer_up = false;
        keys_down.clear();
        axes["Mouse X"] = 0.0f;
        axes["Mouse Y"] = 0.0f;
        axes[kMouseWheelAxis] = 0.0f;
        nav = glm::ivec2(0);
    }

private:
    static bool bound(std::string_view name, const std::set<std::string>& keys) {
        for (const vbutton::Binding& b : vbutton::kBindings) {
            if (b.button != name) continue;
            for (std::string_view k : b.keys)
                if (!k.empty() && keys.count(std::string(k))) return true;
        }
        return false;
    }
};

}  // namespace sk
