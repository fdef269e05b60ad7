#pragma once

#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_ellipsoid.h>
#include <norbel/surfaces/gk_torus.h>

#include <cmath>

// Cones, ellipsoids and tori in one frame that is aligned with nothing.
namespace skew {

/// The vector and the position with these coordinates in the frame.
inline KVORPoint3D vector(double x, double y, double z) {
  return (x * KVORPoint3D(2, 3, 6) + y * KVORPoint3D(3, -6, 2) + z * KVORPoint3D(6, 2, -3)) / 7.0;
}
inline KVORPoint3D at(double x, double y, double z) {
  return KVORPoint3D(1.5, -2, 0.5) + vector(x, y, z);
}

inline KVOREllipse3D ellipse(double a, double b) {
  return {at(0, 0, 0), vector(a, 0, 0), vector(0, b, 0)};
}

inline Gk_Ellipsoid3Def ellipsoid(double a, double b, double c) {
  return {at(0, 0, 0), vector(a, 0, 0), vector(0, b, 0), vector(0, 0, c)};
}

/// Its axes are as long as those of `ellipse(a, b)`, and the minor one leans towards the major one.
inline KVOREllipse3D leaningEllipse(double a, double b, double lean) {
  return {at(0, 0, 0), vector(a, 0, 0), vector(b * std::sin(lean), b * std::cos(lean), 0)};
}

/// No two of its axes are perpendicular.
inline Gk_Ellipsoid3Def shearedEllipsoid() {
  return {at(0, 0, 0), vector(3, 0, 0), vector(0.7, 2, 0), vector(0.3, -0.4, 1.5)};
}

}  // namespace skew
