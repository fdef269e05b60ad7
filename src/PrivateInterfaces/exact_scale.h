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

/// The sizes of geometry that inversion takes as they are, from about 1e-3 to below 3.7e19: squares
/// and products of a few of them stay normal numbers, and the absolute tolerances of its tests stay
/// far below them. Others are first brought to about 1.
constexpr double kSmallestPlainSize = 0x1p-10;
constexpr double kPlainSizeLimit = 0x1p65;

inline bool isPlainSize(double size) {
  return size >= kSmallestPlainSize && size < kPlainSizeLimit;
}

/// 2^−e for a `size` of about 2^e outside the plain sizes, which brings it to [1, 2), or as near as
/// the largest power of two brings a size below the normal numbers; 1 for any other, for 0 and for
/// a size that is not finite.
inline double exactScaleToOne(double size) {
  constexpr int kLargestPower = 1023;
  if (isPlainSize(size) || !(size > 0.0) || !std::isfinite(size)) return 1.0;
  int const exponent = std::ilogb(size);
  return std::ldexp(1.0, exponent < -kLargestPower ? kLargestPower : -exponent);
}

}  // namespace norbel
