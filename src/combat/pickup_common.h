// What the pickups share: the grow-in when they appear, facing the player's plane, the catalogue
// lookup of their banner text, and the banner itself.
#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/gui/gui_types.h"

namespace sk::combat::pickup {

inline constexpr float kGrowFor = 2.0f;     // s after start during which the scale follows the growth
inline constexpr float kGrowRate = 0.5f;    // lerp fraction per second
inline constexpr float kReach = 100.0f;     // health and shield are taken within this distance
inline constexpr float kBannerTime = 2.0f;  // s the banner shows before the pickup goes

// rast = lerp(rast, rast1, 0.5 dt); while now < started + 2 s the object's scale is (rast, rast, rast).
void grow_in(Component& c, float& rast, float rast1, float started);
// Turns `who` to face the plane; nothing when there is none.
void face(Object* who, const Object* plane);
// The banner texts from the scene's text catalogue (the object tagged "prevod"); empty without one.
std::string shield_text(Engine& e);
std::string health_text(Engine& e);
// Every GUI pass: `skin` becomes the GUI's skin with its label font at H/8; while `show`, the
// text is drawn across (0, H/2, W, H).
Rect banner_rect(int w, int h);
void banner(Component& c, const SkinPtr& skin, const std::string& text, bool show);

}  // namespace sk::combat::pickup
