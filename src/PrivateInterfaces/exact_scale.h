#pragma once

#include <cmath>

namespace norbel {

/// 2^−e for a `size` of about 2^e beyond 2^`largestExponent`, and 1 for any other. Scaling by a
/// power of two is exact, so it keeps products of a few such sizes finite while every result at
/// ordinary sizes stays bit for bit what it was.
inline double exactScaleBelow(double size, int largestExponent) {
  if (!std::isfinite(size) || std::ilogb(size) <= largestExponent) return 1.0;
  return std::ldexp(1.0, -std::ilogb(size));
}

}  // namespace norbel
