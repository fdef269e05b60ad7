#pragma once

#include <norbel/surfaces/gk_flat.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace norbel {

constexpr int kMaxNewtonSteps = 50;

/// The frame that a Newton iteration works in: the caller's, replaced unless it holds exactly the
/// second derivatives, or else a new one in `spare`.
inline Gk_Flat3& newtonFrame(Gk_Flat3* flat, std::optional<Gk_Flat3>& spare) {
  constexpr int kSize = 3;
  if (!flat) return spare.emplace(kSize);
  if (flat->uSize() != kSize || flat->vSize() != kSize) *flat = Gk_Flat3(kSize);
  return *flat;
}

/// The largest magnitude of the coordinates of `p`.
inline double largestCoordinate(KVORPoint3D const& p) {
  return std::max({std::abs(p[0]), std::abs(p[1]), std::abs(p[2])});
}

/// |v|, without the overflow or underflow of its squares.
inline double lengthOf(KVORPoint3D const& v) {
  double const largest = largestCoordinate(v);
  if (!(largest > 0.0) || !std::isfinite(largest)) return largest;
  return largest * (v / largest).Length();
}

/// The length against which a Newton iteration judges distances and steps, so that they mean the
/// same at every size: how far the point is from where the iteration starts, or, where that is
/// less, the resolution of the coordinates. Positions are known to a few units in their last place,
/// and `Gk_Def::FuzzReal` of 2^−10 of a coordinate is still some 40 of them.
inline double newtonReach(KVORPoint3D const& start, KVORPoint3D const& target) {
  constexpr double kResolution = 0x1p-10;
  double const coordinates = std::max(largestCoordinate(start), largestCoordinate(target));
  return std::max(lengthOf(start - target), kResolution * coordinates);
}

}  // namespace norbel
