/*
 * Converts a torus by widening the sampled span to whole turns in both directions and
 * approximating over it.
 */
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/manifold/gk_torusprocessor.h>

#include "manifold/periods.h"

void Gk_TorusProcessor::traverseParPoint(KVORWeightPoint2D* point) {
  remap(point, [this](KVORPoint2D const& uv) {
    Gk_NurbsConic const conic;
    return KVORPoint2D(conic.mapAngle(uv[0], span_.uDomain), conic.mapAngle(uv[1], span_.vDomain));
  });
}

Gk_SplineProcessorHandle Gk_TorusProcessor::convertToBSpline(double tolerance) {
  Gk_BaseSurface3Handle const torus = new Gk_Torus3(definition_);
  if (!sampleOn(torus, tolerance)) return {};
  // Done after sampling and before adopting the net, because traverseParPoint maps both angles by
  // this span.
  span_ = {norbel::wholeTurn(span_.uDomain), norbel::wholeTurn(span_.vDomain)};
  return adopt(approximate(*torus, tolerance), tolerance);
}
