// The game's math conventions: left-handed, Y up, Z forward; Euler angles in degrees applied
// Z (bank), then X (pitch), then Y (heading); angles read back in 0..360.
#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace sk {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// X = pitch (positive lowers the nose), Y = heading (positive turns right), Z = bank (positive banks left).
Quat euler(Vec3 degrees);
inline Quat euler(float x, float y, float z) { return euler(Vec3(x, y, z)); }
// Each component in [0, 360).
Vec3 euler_angles(const Quat& q);

// The rotation whose +Z points along `forward` and whose +Y leans toward `up`. A zero forward
// gives the identity, a forward parallel to up picks a stable sideways axis.
Quat look_rotation(Vec3 forward, Vec3 up = kUp);

// Spherical interpolation along the shorter arc; t is clamped to 0..1.
Quat slerp(const Quat& a, const Quat& b, float t);
// Unsigned angle between two directions, degrees, 0..180; 0 when either is zero.
float angle_between(Vec3 a, Vec3 b);
// Angle between two rotations, degrees.
float angle_between(const Quat& a, const Quat& b);

// a + (b - a) * t with t clamped to 0..1.
float lerp(float a, float b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
// Interpolates angles in degrees the shorter way round the circle; t clamped to 0..1.
float lerp_angle(float a, float b, float t);
// The signed difference b - a wrapped to [-180, 180].
float delta_angle(float a, float b);
// Wraps to [0, 360).
float wrap_360(float degrees);
float clamp(float v, float lo, float hi);
float move_towards(float current, float target, float max_delta);

Mat4 trs(Vec3 position, const Quat& rotation, Vec3 scale);

}  // namespace sk
