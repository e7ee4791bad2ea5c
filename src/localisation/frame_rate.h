// Frames per second from the duration of one frame, as the frame-rate test and the overlay
// measure it: the real (unscaled) frame time, truncated to whole frames.
#pragma once
#include <algorithm>
#include <optional>

namespace sk::localisation {

// The highest rate reported; a frame shorter than this is only "very fast".
inline constexpr int kMaxFrameRate = 100000;

// Whole frames per second for a frame of `seconds`, or nothing for a duration of 0 or less (or
// not a number), which measures nothing. The rate is clamped before it becomes an int, so a
// vanishing frame time gives kMaxFrameRate instead of an undefined conversion.
//
// A frame time arrives as a float: a frame of exactly 1/28 s reads back as 27.9999997 frames
// per second and would truncate to 27. A thousandth of a frame per second of slack (far above
// that rounding, far below any real difference) keeps whole rates whole.
inline std::optional<int> frame_rate(float seconds) {
    if (!(seconds > 0.0f)) return std::nullopt;
    const double rate = std::min(1.0 / double(seconds) + 1e-3, double(kMaxFrameRate));
    return int(rate);
}

}  // namespace sk::localisation
