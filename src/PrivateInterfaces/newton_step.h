#pragma once

#include <norbel/curves/KVORCurveDerivatives.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

// The step of the damped Newton projection onto a curve, which both the projection and those who
// read its record take.
namespace norbel {

/// The most steps that the projection takes.
constexpr int kMaxNewtonSteps = 50;

/// The step from the point, velocity and acceleration of the curve, the offset of `point` from it
/// and the speed. The denominator is 1 + |bend|, so that curvature only ever shortens the step;
/// when `isFuller` and the curve bends towards `point` by at most half a turn's worth, it is
/// 1 − bend, the plain Newton step on the squared distance.
template <int Dim>
[[gnu::always_inline]] inline double stepAtSpeed(Point<Dim> const& velocity, Point<Dim> const& away,
                                                 Point<Dim> const& acceleration, double speed,
                                                 bool isFuller) {
  constexpr double kLargestBend = 0.5;
  Point<Dim> const tangent = velocity / speed;
  Point<Dim> const offset = away / speed;
  Point<Dim> const turn = acceleration / speed;
  double const bend = (turn - (turn * tangent) * tangent) * offset;
  double const shrink =
      isFuller && bend > 0.0 && bend <= kLargestBend ? 1.0 - bend : std::abs(bend) + 1.0;
  return (offset * tangent) / shrink;
}

/// The same with every entry and the point times the power of two that brings the tangent to
/// about 1, which leaves the step as it is: for tangents whose square is not a normal number.
template <int Dim, class Entries>
[[gnu::noinline]] double stepAtUnitSpeed(Point<Dim> const& point, Entries const& at,
                                         bool isFuller) {
  constexpr int kLargestPower = 1023;
  double largest = 0.0;
  for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(at[1][c]));
  double const scale = largest > 0.0 && std::isfinite(largest)
                           ? std::ldexp(1.0, std::min(-std::ilogb(largest), kLargestPower))
                           : 1.0;
  Point<Dim> const velocity = scale * at[1];
  return stepAtSpeed<Dim>(velocity, scale * (point - at[0]), scale * at[2], velocity.Length(),
                          isFuller);
}

/// The step towards the foot of `point` from the point and first two derivatives of the curve in
/// `at` (a record, or three points). Not finite where the tangent vanishes.
template <int Dim, class Entries>
[[gnu::always_inline]] inline double newtonStep(Point<Dim> const& point, Entries const& at,
                                                bool isFuller) {
  double const square = at[1] * at[1];
  // Beyond these the speed has lost its digits or overflowed, which on a curve of extreme size
  // says nothing of its tangent.
  if (!(square >= DBL_MIN && square <= DBL_MAX)) [[unlikely]]
    return stepAtUnitSpeed<Dim>(point, at, isFuller);
  return stepAtSpeed<Dim>(at[1], point - at[0], at[2], std::sqrt(square), isFuller);
}

/// The Newton step towards the foot of `point`, its denominator 1 + |bend| in place of 1 − bend.
template <int Dim, class Entries>
[[gnu::always_inline]] inline double dampedStep(Point<Dim> const& point, Entries const& at) {
  return newtonStep<Dim>(point, at, false);
}

/// The same, but where the curve bends towards `point` by less than half a turn's worth, the plain
/// Newton step on the squared distance, 1 − bend in the denominator: then the steps converge
/// quadratically also off the curve, where the damped ones crawl.
template <int Dim, class Entries>
[[gnu::always_inline]] inline double fullerStep(Point<Dim> const& point, Entries const& at) {
  return newtonStep<Dim>(point, at, true);
}

/// Lets a step undo at most half of the one before, so that overshooting cannot go on for ever.
inline double limitBackswing(double step, double previous) {
  bool const turnsBack = (previous > 0.0) != (step > 0.0);
  return turnsBack && std::abs(step) > 0.5 * std::abs(previous) ? -0.5 * previous : step;
}

}  // namespace norbel
