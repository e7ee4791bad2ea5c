// The engine's pointer-movement axes (a dragging finger drives them on touch screens).
#pragma once

namespace sk::world {

inline constexpr const char* kPointerX = "Mouse X";
inline constexpr const char* kPointerY = "Mouse Y";

}  // namespace sk::world
