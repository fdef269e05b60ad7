#pragma once

#include <norbel/curves/KVORCurveDerivatives.h>

#include <cmath>

// The step of the damped Newton projection onto a curve, which both the projection and those who
// read its record take.
namespace norbel {

/// The Newton step towards the foot of `point`. Its denominator is 1 + |bend| in place of 1 − bend,
/// so that curvature only ever shortens it. Not finite where the tangent vanishes.
template <int Dim>
[[gnu::always_inline]] inline double dampedStep(Point<Dim> const& point,
                                                CurveDerivatives<Dim> const& at) {
  double const speed = at[1].Length();
  Point<Dim> const tangent = at[1] / speed;
  Point<Dim> const offset = (point - at[0]) / speed;
  Point<Dim> const turn = at[2] / speed;
  double const bend = (turn - (turn * tangent) * tangent) * offset;
  return (offset * tangent) / (std::abs(bend) + 1.0);
}

}  // namespace norbel
