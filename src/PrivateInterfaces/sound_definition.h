#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/gk_def.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "PrivateInterfaces/exact_scale.h"

// The rules by which the analytic constructors tell a definition that describes no curve or
// surface. Each constructor reports the first rule broken and keeps the definition as given.
namespace norbel {

template <class Point>
bool isFinitePoint(Point const& point) {
  for (int i = 0; i < Point::kSize; ++i) {
    if (!std::isfinite(point[i])) return false;
  }
  return true;
}

/// Whether a direction, normal or axis can be measured: it is finite, and its squared length, which
/// evaluation and inversion divide by, is an ordinary number, so about 1e-154 to 1e154 long.
template <class Point>
bool isMeasurable(Point const& vector) {
  return isFinitePoint(vector) && std::isnormal(vector * vector);
}

/// The length, without overflow or underflow on the way.
template <class Point>
double lengthOf(Point const& vector) {
  double largest = 0.0;
  for (int i = 0; i < Point::kSize; ++i) largest = std::max(largest, std::abs(vector[i]));
  if (!(largest > 0.0) || !std::isfinite(largest)) return largest;
  return largest * (vector / largest).Length();
}

/// (offset·axis)/|axis|², the share of the axis that the offset's component along it makes, also
/// where the square overflows or underflows; 0 for a zero axis.
template <class Point>
double shareAlong(Point const& axis, Point const& offset) {
  double const square = axis * axis;
  if (std::isnormal(square)) return (offset * axis) / square;
  double const length = lengthOf(axis);
  return length > 0.0 ? (offset * (axis / length)) / length : 0.0;
}

/// The dual axes of two independent axes a and b: vectors in their plane whose products with
/// x·a + y·b give x and y, also where the axes are not perpendicular. Perpendicular axes give
/// a/|a|² and b/|b|², as `shareAlong` measures.
inline std::pair<KVORPoint3D, KVORPoint3D> dualAxes(KVORPoint3D const& a, KVORPoint3D const& b) {
  double const aLength = lengthOf(a);
  double const bLength = lengthOf(b);
  if (!(aLength > 0.0) || !(bLength > 0.0)) return {};
  KVORPoint3D const ua = a / aLength;
  KVORPoint3D const ub = b / bLength;
  if (!(std::abs(ua * ub) > 4 * std::numeric_limits<double>::epsilon())) {
    return {ua / aLength, ub / bLength};
  }
  // By the normal n = ua × ub, whose square does not cancel however close the axes lean, as
  // 1 − (ua·ub)² would: (ub × n)/|n|² has the product 1 with ua and 0 with ub.
  KVORPoint3D const n = KVORPoint3D::VectorProduct(ua, ub);
  double const det = n * n;
  if (!(det > 0.0)) return {ua / aLength, ub / bLength};
  return {KVORPoint3D::VectorProduct(ub, n) / (det * aLength),
          KVORPoint3D::VectorProduct(n, ua) / (det * bLength)};
}

/// Whether two axes are perpendicular up to rounding.
inline bool arePerpendicular(KVORPoint3D const& a, KVORPoint3D const& b) {
  return std::abs((a / lengthOf(a)) * (b / lengthOf(b))) <=
         64 * std::numeric_limits<double>::epsilon();
}

/// Whether two radii make a circle: they agree within the position tolerance, and on an ellipse
/// under 1 across within that share of its size, so that a small ellipse is no circle for it.
inline bool areAlike(double a, double b) {
  return std::abs(a - b) <= Gk_Def::FuzzPos * std::min(1.0, std::max(std::abs(a), std::abs(b)));
}

/// Whether two measurable vectors span a plane, however long they are.
inline bool areIndependent(KVORPoint3D const& a, KVORPoint3D const& b) {
  return KVORPoint3D::VectorProduct(a.Normalize(), b.Normalize()).Length() > Gk_Def::FuzzReal;
}

/// Whether a length of a surface that is swept from an ellipse can be measured: finite, and its
/// fourth power, which the inversions of such surfaces reach, an ordinary number, so about 1e-77
/// to 1e77.
inline bool isSweepLength(double length) {
  double const square = length * length;
  return std::isfinite(length) && std::isnormal(square * square);
}

/// Whether the axes of an ellipse that a surface sweeps are finite, span a plane, and have lengths
/// that such a surface can measure.
template <class Ellipse>
bool isSweepBase(Ellipse const& ellipse) {
  return isFinitePoint(ellipse.majorAxis()) && isFinitePoint(ellipse.minorAxis()) &&
         isSweepLength(lengthOf(ellipse.majorAxis())) &&
         isSweepLength(lengthOf(ellipse.minorAxis())) &&
         areIndependent(ellipse.majorAxis(), ellipse.minorAxis());
}

/// Whether a swept ellipse is more than a segment: its shortest radius, the area |a × b| over its
/// longest radius, exceeds the rounding of the longest. Its axes must be finite.
/// Any measurable axes are first brought to about 1 by a power of two, which keeps the squares
/// finite and the answer as it was.
template <class Ellipse>
bool hasBreadth(Ellipse const& ellipse) {
  double largest = 0.0;
  for (int i = 0; i < 3; ++i) {
    largest =
        std::max({largest, std::abs(ellipse.majorAxis()[i]), std::abs(ellipse.minorAxis()[i])});
  }
  double const scale = exactScaleToOne(largest);
  KVORPoint3D const a = scale * ellipse.majorAxis();
  KVORPoint3D const b = scale * ellipse.minorAxis();
  double const aa = a * a;
  double const bb = b * b;
  double const longSquare = 0.5 * (aa + bb) + std::hypot(0.5 * (aa - bb), a * b);
  double const area = lengthOf(KVORPoint3D::VectorProduct(a, b));
  return area > std::numeric_limits<double>::epsilon() * longSquare;
}

/// Whether an ellipse has a finite centre and two measurable axes that span a plane.
template <class Ellipse>
bool isSoundEllipse(Ellipse const& ellipse) {
  return isFinitePoint(ellipse.center()) && isMeasurable(ellipse.majorAxis()) &&
         isMeasurable(ellipse.minorAxis()) &&
         areIndependent(ellipse.majorAxis(), ellipse.minorAxis());
}

}  // namespace norbel
