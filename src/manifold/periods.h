#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/gk_domain.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PrivateInterfaces/unwrap.h"

namespace norbel {

/// Half the period of the surface in u and in v; 0 in a direction that has none.
inline KVORPoint2D halfPeriodsOf(Gk_BaseSurface3 const& surface) {
  return {0.5 * surface.uPrincipalRange().length(), 0.5 * surface.vPrincipalRange().length()};
}

/// The whole periods that come nearest to `gap`; 0 without a period, or for a gap that is not
/// finite.
inline double wholePeriods(double gap, double halfPeriod) {
  double const period = 2.0 * halfPeriod;
  return period > 0.0 && std::isfinite(gap) ? period * std::round(gap / period) : 0.0;
}

/// An angle domain of one turn to rounding, made to end one turn from where it starts as the two
/// add up: the net of a circular direction splits a hair more into a fifth arc, at whose lines the
/// parameter curves must then break. Any other domain stays as it is.
inline Gk_Domain wholeTurn(Gk_Domain const& angles) {
  constexpr double kRoundingShare = 64.0 * std::numeric_limits<double>::epsilon();
  double const rounding =
      kRoundingShare * std::max({std::abs(angles.low()), std::abs(angles.high()), Gk_Def::KVOR2PI});
  if (!(std::abs(angles.length() - Gk_Def::KVOR2PI) <= rounding)) return angles;
  return {angles.low(), angles.low() + Gk_Def::KVOR2PI, angles.tolerance()};
}

/// `unwrap` in u and in v.
inline KVORPoint2D unwrap(KVORPoint2D const& uv, KVORPoint2D const& reference,
                          KVORPoint2D const& halfPeriods, double slack = 0.0) {
  return {unwrap(uv[0], reference[0], halfPeriods[0], slack),
          unwrap(uv[1], reference[1], halfPeriods[1], slack)};
}

}  // namespace norbel
