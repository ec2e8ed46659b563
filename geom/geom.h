// Real-number helpers shared by the translators.
#pragma once

inline constexpr double pi = 3.141592653589793;
inline constexpr double twopi = 6.283185307179586;

// x / 180, then times pi (in that order).
double degreesToRadians(double x);

// The result of adding 2 pi while x < 0, then subtracting 2 pi while
// x >= 2 pi, each step rounded; computed in jumps so that it ends quickly
// for any input. Infinities give NaN; NaN and -0.0 are returned unchanged.
double normaliseAngle(double x);

// 1 when |a - b| < 1e-7, else 0.
int nearlyEqual(double a, double b);
