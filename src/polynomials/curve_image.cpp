/*
 * Supports building a cubic space curve from samples of a parameter curve on a surface.
 * `cubicThrough` rejects samples that are not finite, thins the rest with `RemDegenCpts`, drops
 * points whose chord-length parameters lie too close together, and interpolates what is left. A
 * default `BuiltCurve` reports failure along that path.
 */
#include "polynomials/curve_image.h"

#include <norbel/polynomials/vave_util_module.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "polynomials/sample_interpolation.h"

namespace norbel {
namespace {

constexpr int kMaxStepsPerSpan = 10;

bool isFinite(KVORPoint3D const& point) { return std::isfinite(point.Length()); }

}  // namespace

bool CurveImage::isCollapsed() const {
  Gk_Domain const range = curve.domain();
  KVORPoint3D const start = (*this)(range.low());
  auto const isAtStart = [&](double t) {
    return start.DistanceTo((*this)(t)) < VAVE_Shared::GetZero();
  };
  return isAtStart(0.5 * (range.low() + range.high())) && isAtStart(range.high());
}

KVORBSCurve2D evaluatorOf(KVORBSplineDef2D const& curve) {
  return KVORBSCurve2D(
      KVORBSplineDef2D(curve.knots().Copy(), curve.controlPoints(), curve.isPeriodic()));
}

Gk_BSSurface3 evaluatorOf(KVORBSplineNetDef3D const& net) {
  Gk_BSSurface3Def own(net);
  own.uKnots() = net.uKnots().Copy();
  own.vKnots() = net.vKnots().Copy();
  return Gk_BSSurface3(own);
}

int stepsPerSpan(KVORBSplineDef2D const& curve, int surfaceDegree) {
  return std::min(curve.degree() * surfaceDegree, kMaxStepsPerSpan);
}

BuiltCurve cubicThrough(KVORPolygon3D const& samples, double tol, Gk_Domain const& range) {
  // This must come before the thinning: a NaN distance fails the `>=` test there, so a bad sample
  // could vanish unnoticed.
  if (!std::ranges::all_of(samples, isFinite)) return {};
  KVORPolygon3D const thinned = RemDegenCpts(samples, tol);
  std::vector<double> const chords = chordLengthParameters(thinned);

  // However small `tol` is, each point needs a break of its own.
  KVORPolygon3D points;
  std::vector<double> parameters;
  for (int i = 0; i < thinned.size(); ++i) {
    if (i == 0 || chords[i] - parameters.back() > Gk_Def::FuzzKnot) {
      points.add(thinned[i]);
      parameters.push_back(chords[i]);
    }
  }
  if (points.size() < 2) return {};

  KVORBSplineDef3D const cubic = interpolateCubic(points, parameters, range);
  return {new KVORBSCurve3D(cubic), cubic.domain()};
}

}  // namespace norbel

KVORPolygon3D RemDegenCpts(KVORPolygon3D const& points, double tol) {
  KVORPolygon3D kept;
  kept.array().reserve(points.size());
  for (KVORPoint3D const& point : points) {
    // The distance is taken to the last kept point, so short steps add up: with a tolerance of 1,
    // positions 0, 0.6 and 1.2 on a line leave 0 and 1.2. The final point gets no exception and is
    // dropped when it lies too close.
    if (kept.empty() || point.DistanceTo(kept.back()) >= tol) kept.add(point);
  }
  return kept;
}
