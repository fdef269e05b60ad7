#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/gk_domain.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <cmath>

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

/// x moved by the fewest whole periods to within `halfPeriod` + `slack` of `reference`, the bounds
/// included. It stays as it is without a positive period, and when either number is not finite.
inline double unwrap(double x, double reference, double halfPeriod, double slack = 0.0) {
  double const reach = halfPeriod + slack;
  double const offset = x - reference;
  if (!(halfPeriod > 0.0) || std::abs(offset) <= reach || !std::isfinite(offset)) return x;

  // The remainder is exact, so the result is within reach however far away x was.
  double const period = 2.0 * halfPeriod;
  double const rest = std::fmod(offset, period);
  return reference + (std::abs(rest) <= reach ? rest : rest - std::copysign(period, rest));
}

/// The same in u and in v.
inline KVORPoint2D unwrap(KVORPoint2D const& uv, KVORPoint2D const& reference,
                          KVORPoint2D const& halfPeriods, double slack = 0.0) {
  return {unwrap(uv[0], reference[0], halfPeriods[0], slack),
          unwrap(uv[1], reference[1], halfPeriods[1], slack)};
}

}  // namespace norbel
