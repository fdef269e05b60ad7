#pragma once

#include <norbel/curves/KVORCurveDerivatives.h>

#include <cmath>

// The step of the damped Newton projection onto a curve, which both the projection and those who
// read its record take.
namespace norbel {

/// The most steps that the projection takes.
constexpr int kMaxNewtonSteps = 50;

/// The Newton step towards the foot of `point`, from the point and first two derivatives of the
/// curve in `at` (a record, or three points). Its denominator is 1 + |bend| in place of 1 − bend,
/// so that curvature only ever shortens it. Not finite where the tangent vanishes.
template <int Dim, class Entries>
[[gnu::always_inline]] inline double dampedStep(Point<Dim> const& point, Entries const& at) {
  double const speed = at[1].Length();
  Point<Dim> const tangent = at[1] / speed;
  Point<Dim> const offset = (point - at[0]) / speed;
  Point<Dim> const turn = at[2] / speed;
  double const bend = (turn - (turn * tangent) * tangent) * offset;
  return (offset * tangent) / (std::abs(bend) + 1.0);
}

/// The same, but where the curve bends towards `point` by less than half a turn's worth, the plain
/// Newton step on the squared distance, 1 − bend in the denominator: then the steps converge
/// quadratically also off the curve, where the damped ones crawl.
template <int Dim, class Entries>
[[gnu::always_inline]] inline double fullerStep(Point<Dim> const& point, Entries const& at) {
  constexpr double kLargestBend = 0.5;
  double const speed = at[1].Length();
  Point<Dim> const tangent = at[1] / speed;
  Point<Dim> const offset = (point - at[0]) / speed;
  Point<Dim> const turn = at[2] / speed;
  double const bend = (turn - (turn * tangent) * tangent) * offset;
  double const shrink = bend > 0.0 && bend <= kLargestBend ? 1.0 - bend : std::abs(bend) + 1.0;
  return (offset * tangent) / shrink;
}

/// Lets a step undo at most half of the one before, so that overshooting cannot go on for ever.
inline double limitBackswing(double step, double previous) {
  bool const turnsBack = (previous > 0.0) != (step > 0.0);
  return turnsBack && std::abs(step) > 0.5 * std::abs(previous) ? -0.5 * previous : step;
}

}  // namespace norbel
