/*
 * Turns a cone into a B-spline surface within a tolerance and carries parameter points over to it:
 * u passes through unchanged, while v, the angle, is mapped by the conic over the span's v domain.
 */
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/manifold/gk_coneprocessor.h>

#include "manifold/periods.h"

void Gk_ConeProcessor::traverseParPoint(KVORWeightPoint2D* point) {
  remap(point, [this](KVORPoint2D const& uv) {
    return KVORPoint2D(uv[0], Gk_NurbsConic().mapAngle(uv[1], span_.vDomain));
  });
}

Gk_SplineProcessorHandle Gk_ConeProcessor::convertToBSpline(double tolerance) {
  Gk_BaseSurface3Handle const cone = new Gk_Cone3(definition_);
  if (!sampleOn(cone, tolerance)) return {};
  span_.vDomain = norbel::wholeTurn(span_.vDomain);
  return adopt(approximate(*cone, tolerance), tolerance);
}
