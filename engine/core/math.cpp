/*
 * Steps vectors and composes quaternion rotations, with angles given and returned in degrees.
 * Radians appear only inside the functions that call trigonometry. from_euler multiplies three
 * angle_axis turns and euler undoes exactly that order, so the two must change together.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <numbers>

namespace engine {

namespace {
constexpr float deg_to_rad = std::numbers::pi_v<float> / 180.f;
constexpr float rad_to_deg = 180.f / std::numbers::pi_v<float>;

float wrap_degrees(float d) {
    d = std::fmod(d, 360.f);
    // fmod keeps the sign: -450 becomes -90, then 270.
    return d < 0 ? d + 360.f : d;
}
}  // namespace

Vec3 Vec3::normalized() const {
    float len = length();
    return len > 1e-6f ? *this * (1.f / len) : Vec3{};
}

float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

Vec3 move_towards(Vec3 from, Vec3 to, float max_step) {
    Vec3 d = to - from;
    float len = d.length();
    // Returning the target itself makes arrival exact. The second test avoids dividing by zero
    // when the points coincide and max_step is negative.
    if (len <= max_step || len < 1e-6f) return to;
    return from + d * (max_step / len);
}

Quat Quat::angle_axis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // A quaternion holds half the angle: 90 degrees about Y gives y and w of about 0.707.
    float half = degrees * deg_to_rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::from_euler(float pitch_x, float yaw_y, float roll_z) {
    return angle_axis(yaw_y, {0, 1, 0}) * angle_axis(pitch_x, {1, 0, 0}) * angle_axis(roll_z, {0, 0, 1});
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
    Quat p{v.x, v.y, v.z, 0};
    // The conjugate is the inverse only at unit length; otherwise the result is also scaled by the
    // squared length.
    Quat conj{-x, -y, -z, w};
    Quat r = *this * p * conj;
    return {r.x, r.y, r.z};
}

Vec3 Quat::euler() const {
    // Inverse of from_euler (Y * X * Z).
    float sinp = 2.f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would give NaN.
    sinp = std::clamp(sinp, -1.f, 1.f);
    float pitch = std::asin(sinp);
    float yaw = std::atan2(2.f * (w * y + x * z), 1.f - 2.f * (x * x + y * y));
    float roll = std::atan2(2.f * (w * z + x * y), 1.f - 2.f * (x * x + z * z));
    return {wrap_degrees(pitch * rad_to_deg), wrap_degrees(yaw * rad_to_deg), wrap_degrees(roll * rad_to_deg)};
}

Quat Quat::normalized() const {
    float len = std::sqrt(dot(*this));
    if (len < 1e-9f) return identity();
    return {x / len, y / len, z / len, w / len};
}

Quat nlerp(const Quat& a, const Quat& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    // Negating a quaternion leaves its rotation unchanged, so flipping b on a negative dot picks
    // the shorter arc.
    float sign = a.dot(b) < 0 ? -1.f : 1.f;
    Quat r{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
           a.w + (sign * b.w - a.w) * t};
    return r.normalized();
}

Quat rotate_about_vertical(const Quat& q, float degrees) { return Quat::angle_axis(degrees, {0, 1, 0}) * q; }

float angle_between(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as equal, and the cap keeps acos in its domain.
    float d = std::min(std::fabs(a.normalized().dot(b.normalized())), 1.f);
    return 2.f * std::acos(d) * rad_to_deg;
}

}  // namespace engine
