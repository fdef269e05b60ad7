/*
 * Samples a curve's surface parameters and puts a cubic through them, unwrapping each sample
 * against the one before so that the curve does not jump at a seam.
 */
#include <norbel/manifold/gk_parcurve.h>

#include "manifold/periods.h"
#include "manifold/sampling.h"

using namespace norbel;

KVORBSplineDef2D Gk_ParCurve::makeParBSpline(int) {
  constexpr int kSamples = 10;
  if (!surface_) return {};

  KVORPoint2D const halfPeriods = halfPeriodsOf(*surface_);
  // When set, even the first sample is unwrapped, against the point an earlier call left.
  bool hasPrevious = continuesPrevious;
  KVORPolygonWeight2D polygon = sampledPolygon(domain_, kSamples, [&](double t) {
    KVORPoint2D const uv = frame(t).surfParam();
    previousPoint = hasPrevious ? unwrap(uv, previousPoint, halfPeriods) : uv;
    hasPrevious = true;
    return previousPoint;
  });
  return cubicThrough(polygon, domain_);
}
