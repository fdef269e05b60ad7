#pragma once

#include <norbel/curves/KVORCurveDerivatives.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

// The step of the damped Newton projection onto a curve, which both the projection and those who
// read its record take.
namespace norbel {

/// The step below with every entry and the point times the power of two that brings the tangent
/// to about 1, which leaves it as it is: for tangents whose square is not a normal number.
template <int Dim>
[[gnu::noinline]] double dampedStepAtUnitSpeed(Point<Dim> const& point,
                                               CurveDerivatives<Dim> const& at) {
  constexpr int kLargestPower = 1023;
  double largest = 0.0;
  for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(at[1][c]));
  double const scale = largest > 0.0 && std::isfinite(largest)
                           ? std::ldexp(1.0, std::min(-std::ilogb(largest), kLargestPower))
                           : 1.0;
  Point<Dim> const velocity = scale * at[1];
  double const speed = velocity.Length();
  Point<Dim> const tangent = velocity / speed;
  Point<Dim> const offset = (scale * (point - at[0])) / speed;
  Point<Dim> const turn = (scale * at[2]) / speed;
  double const bend = (turn - (turn * tangent) * tangent) * offset;
  return (offset * tangent) / (std::abs(bend) + 1.0);
}

/// The Newton step towards the foot of `point`. Its denominator is 1 + |bend| in place of 1 − bend,
/// so that curvature only ever shortens it. Not finite where the tangent vanishes.
template <int Dim>
[[gnu::always_inline]] inline double dampedStep(Point<Dim> const& point,
                                                CurveDerivatives<Dim> const& at) {
  double const square = at[1] * at[1];
  // Beyond these the speed has lost its digits or overflowed, which on a curve of extreme size
  // says nothing of its tangent.
  if (!(square >= DBL_MIN && square <= DBL_MAX)) [[unlikely]]
    return dampedStepAtUnitSpeed(point, at);
  double const speed = std::sqrt(square);
  Point<Dim> const tangent = at[1] / speed;
  Point<Dim> const offset = (point - at[0]) / speed;
  Point<Dim> const turn = at[2] / speed;
  double const bend = (turn - (turn * tangent) * tangent) * offset;
  return (offset * tangent) / (std::abs(bend) + 1.0);
}

}  // namespace norbel
