// Scripted input for headless runs: JSON lines, each naming the frame (counted from 0) whose
// input it changes before that frame runs. Held state (pointer button, keys, fingers that have
// not ended) carries over from frame to frame. See docs/runner.md for the format.
//
//   {"frame": 0, "platform": "android"}
//   {"frame": 10, "pointer": [640, 360], "down": true}
//   {"frame": 12, "up": true}
//   {"frame": 20, "tap": [100, 650]}
//   {"frame": 30, "keys_down": ["space"]}  {"frame": 31, "keys_up": ["space"]}
//   {"frame": 40, "axes": {"Mouse X": 2.5}}
//   {"frame": 50, "touches": [{"id": 0, "x": 300, "y": 200, "phase": "began", "taps": 1}]}
//   {"frame": 60, "accel": [0.1, -0.6, -0.78]}
//   {"frame": 70, "pad": [{"added": true}, {"button": "a", "down": true}, {"axis": "leftx", "value": 0.8}]}
#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/input/controller.h"
#include "platform/input/input_state.h"

namespace sk {

class InputScript {
public:
    // Reads the file ("-": standard input; anything else must be a regular file); false with
    // `error` naming the line for a malformed one.
    bool load_file(const std::string& path, std::string& error);
    bool load_text(const std::string& text, std::string& error);
    bool load_stream(std::istream& in, std::string& error);
    // Longer lines are an error, so that a stream without newlines cannot take all memory.
    static constexpr std::size_t kMaxLineBytes = 1 << 20;

    // Sets `input` for frame `frame`: clears what lasts one frame, then applies that frame's lines.
    // `dt` is the frame's time: a held controller stick steers and repeats by it.
    void apply(std::uint64_t frame, InputState& input, float dt = 1.0f / 60.0f);
    std::uint64_t last_frame() const { return last_frame_; }

private:
    struct TouchEvent {
        int id = 0;
        float x = 0, y = 0;
        TouchPhase phase = TouchPhase::Moved;
        int taps = 1;
    };
    struct PadEvent {
        int id = 0;
        enum class Kind { Added, Removed, Button, Axis } kind = Kind::Added;
        PadButton button = PadButton::A;
        bool down = false;
        PadAxis axis = PadAxis::LeftX;
        float value = 0.0f;
    };
    struct Event {
        bool has_pointer = false;
        glm::vec2 pointer{0.0f};
        bool down = false, up = false, tap = false;
        std::vector<std::string> keys_down, keys_up;
        std::map<std::string, float> axes;
        std::vector<TouchEvent> touches;
        std::vector<PadEvent> pads;
        bool has_accel = false;
        glm::vec3 accel{0.0f};
        std::string platform;
    };
    std::multimap<std::uint64_t, Event> events_;
    std::uint64_t last_frame_ = 0;
    ControllerInput pads_;
};

}  // namespace sk
