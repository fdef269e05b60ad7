#pragma once

#include <cmath>

namespace norbel {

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

}  // namespace norbel
