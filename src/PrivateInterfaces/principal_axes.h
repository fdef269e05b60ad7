#pragma once

#include <norbel/base/KVORPoint.h>

#include <algorithm>
#include <cmath>

#include "PrivateInterfaces/exact_scale.h"
#include "PrivateInterfaces/sound_definition.h"

// The frame in which an ellipse of any thinness, on axes that lean however closely, has coordinates
// as exact as the offsets they come from, and its foot point there.
namespace norbel {

/// The principal axes of the ellipse cos t·a + sin t·b: its longest and shortest radii, their
/// perpendicular unit directions, and the angle t at which the longest lies, as a cosine and sine
/// pair. The point at the angle θ about the principal axes is the one at t = phase + θ.
struct PrincipalAxes {
  double longRadius;
  double shortRadius;
  double phaseCosine;
  double phaseSine;
  KVORPoint3D longAxis;
  KVORPoint3D shortAxis;  ///< normal × longAxis.

  /// The angle t of the point at (x, y) about the principal axes, by the phase's cosine and sine,
  /// which hold it more closely than an angle near a quarter turn could: on a thin ellipse a
  /// sliver of t moves a point far.
  double angleOf(double x, double y) const {
    return Gk_Func::atan2(x * phaseSine + y * phaseCosine, x * phaseCosine - y * phaseSine);
  }
};

/// The principal axes of independent axes a and b whose unit normal is `normal`; their squares
/// and product must be finite.
inline PrincipalAxes principalAxesOf(KVORPoint3D const& a, KVORPoint3D const& b,
                                     KVORPoint3D const& normal) {
  // |cos t·a + sin t·b|² = (a·a + b·b)/2 + (a·a − b·b)/2·cos 2t + a·b·sin 2t, longest at the phase.
  // The short radius comes from the area |a × b|, which does not cancel as a difference would.
  // Its cosine and sine come from those of twice the phase by the half-angle formula whose sum
  // does not cancel.
  double const aa = a * a;
  double const bb = b * b;
  double const ab = a * b;
  double const half = 0.5 * (aa - bb);
  double const swing = std::hypot(half, ab);
  PrincipalAxes axes;
  axes.longRadius = std::sqrt(0.5 * (aa + bb) + swing);
  axes.shortRadius = lengthOf(KVORPoint3D::VectorProduct(a, b)) / axes.longRadius;
  double const cos2 = swing > 0.0 ? half / swing : 1.0;
  double const sin2 = swing > 0.0 ? ab / swing : 0.0;
  if (cos2 >= 0.0) {
    axes.phaseCosine = std::sqrt(0.5 * (1.0 + cos2));
    axes.phaseSine = sin2 / (2.0 * axes.phaseCosine);
  } else {
    axes.phaseSine = std::copysign(std::sqrt(0.5 * (1.0 - cos2)), sin2);
    axes.phaseCosine = sin2 / (2.0 * axes.phaseSine);
  }
  axes.longAxis = (axes.phaseCosine * a + axes.phaseSine * b) / axes.longRadius;
  axes.shortAxis = KVORPoint3D::VectorProduct(normal, axes.longAxis);
  return axes;
}

/// The cosine and sine of the angle t of the point (α·cos t, β·sin t) of an ellipse, α ≥ β ≥ 0,
/// nearest to (x, y), however thin the ellipse.
inline KVORPoint2D nearestOnEllipse(double alpha, double beta, double x, double y) {
  // Enough to bring the bracket of the foot to adjacent numbers from any two ends.
  constexpr int kMaxHalvings = 200;
  double const scale = exactScaleToOne(std::max({alpha, std::abs(x), std::abs(y)}));
  double const ax = (scale * alpha) * (scale * std::abs(x));
  double const by = (scale * beta) * (scale * std::abs(y));
  double const spread = (scale * (alpha - beta)) * (scale * (alpha + beta));
  double cosine = 1.0;
  double sine = 0.0;
  if (!(by > 0.0)) {
    // On the long axis the foot leaves it between the centres of curvature of its ends.
    if (ax < spread) {
      cosine = ax / spread;
      sine = std::sqrt(1.0 - cosine * cosine);
    }
  } else {
    // The foot is (α·cos t, β·sin t) with (cos t, sin t) = (α·x/(σ + α² − β²), β·y/σ) for the one
    // σ in [β·y, hypot(α·x, β·y)] at which their squares sum to 1; the sum falls as σ grows.
    // Halving by the geometric mean while the ends lie far apart takes few steps at any size.
    double low = by;
    double high = std::hypot(ax, by);
    for (int i = 0; i < kMaxHalvings; ++i) {
      double const mid = high > 4.0 * low ? std::sqrt(low) * std::sqrt(high) : 0.5 * (low + high);
      if (!(mid > low && mid < high)) break;
      double const c = ax / (mid + spread);
      double const s = by / mid;
      (c * c + s * s > 1.0 ? low : high) = mid;
    }
    cosine = ax / (high + spread);
    sine = by / high;
  }
  return {std::copysign(cosine, x), std::copysign(sine, y)};
}

}  // namespace norbel
