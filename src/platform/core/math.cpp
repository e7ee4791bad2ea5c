/*
 * Converts between Euler degrees, quaternions and matrices, and blends or compares angles,
 * directions and rotations. The functions share no state. euler fixes the order of the turns and
 * euler_angles undoes it by reading cells of the resulting matrix, so the two must change
 * together. wrap_360 serves that reading and, through delta_angle, lerp_angle.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace sk {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
Quat axis_angle(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDeg, axis); }
}  // namespace

Quat euler(Vec3 d) {
    // Applied to a vector: first about Z, then X, then Y (all about the fixed axes).
    return axis_angle(d.y, kUp) * axis_angle(d.x, kRight) * axis_angle(d.z, kForward);
}

float wrap_360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 in the addition above; this brings it
    // back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 euler_angles(const Quat& qin) {
    Quat q = glm::normalize(qin);
    glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    // M = Ry * Rx * Rz: row 1, column 2 is -sin(x).
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: heading and bank turn about the same axis; keep bank 0.
        x = sx > 0 ? 3.14159265f / 2 : -3.14159265f / 2;
        // With bank 0 the first column is (cos y, 0, -sin y), so the heading can still be read
        // where cos x is near 0 and the usual cells vanish.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(wrap_360(x / kDeg), wrap_360(y / kDeg), wrap_360(z / kDeg));
}

Quat look_rotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-7f) return Quat(1, 0, 0, 0);
    Vec3 z = forward / len;
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward is parallel to up: choose a right axis from world +X (or +Z as fallback).
        x = glm::cross(std::fabs(z.x) < 0.9f ? kRight : kForward, z);
        // Leaves the part of the chosen axis that is perpendicular to z: a forward of +Y gives x =
        // +X.
        x = glm::cross(z, x);
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);  // columns
    return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::slerp(a, bb, t));
}

float angle_between(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0.0f;
    float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) / kDeg;
}

float angle_between(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value; the cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) / kDeg;
}

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float delta_angle(float a, float b) {
    // From 350 to 10 the wrap gives 20; from 10 to 350 it gives 340, which becomes -20.
    float d = wrap_360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float lerp_angle(float a, float b, float t) { return a + delta_angle(a, b) * std::clamp(t, 0.0f, 1.0f); }

float clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }

float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

// Scaling the rotation's columns equals rotation * scale, so a point is scaled first, then turned,
// then moved.
Mat4 trs(Vec3 position, const Quat& rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(rotation);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1.0f);
    return m;
}

}  // namespace sk
