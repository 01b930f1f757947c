#pragma once
// Small value types for positions and rotations. Angles in degrees, as scene
// files write them; Y is the world's vertical axis.
#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 normalized() const;
};

float distance(Vec3 a, Vec3 b);
// Moves `from` towards `to` by at most `max_step`, never overshooting.
Vec3 move_towards(Vec3 from, Vec3 to, float max_step);

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    // Rotation about Z, then X, then Y (yaw last), in degrees.
    static Quat from_euler(float pitch_x, float yaw_y, float roll_z);
    static Quat angle_axis(float degrees, Vec3 axis);

    Quat operator*(const Quat& o) const;
    Vec3 rotate(Vec3 v) const;
    Vec3 euler() const;  // degrees, each in [0, 360)
    Quat normalized() const;
    float dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    constexpr bool operator==(const Quat&) const = default;
};

// Normalised linear blend; takes the short way round.
Quat nlerp(const Quat& a, const Quat& b, float t);
// Rotates `q` about the world's vertical axis.
Quat rotate_about_vertical(const Quat& q, float degrees);
float angle_between(const Quat& a, const Quat& b);  // degrees

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

struct Transform {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

}  // namespace engine
