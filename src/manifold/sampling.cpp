#include "manifold/sampling.h"

#include <norbel/base/small_array.h>
#include <norbel/bspline/KVORBInterp.h>

#include "PrivateInterfaces/clamped_knots.h"

namespace norbel {

KVORBSplineDef2D cubicThrough(KVORPolygonWeight2D& polygon, Gk_Domain const& domain) {
  constexpr int kUsualCount = 16;
  SmallArray<double, kUsualCount> parameters(polygon.size() - 2);
  for (int i = 0; i < parameters.size(); ++i) {
    parameters[i] = sampleParameter(domain, i, parameters.size());
  }
  Gk_Partition const knots = cubicKnots(parameters);
  if (!knots.hasSpan()) return {};

  KVORBInterpWeightPoint2D interpolator(knots, polygon, false, false);
  interpolator.computeBeginTangent();
  interpolator.computeEndTangent();
  interpolator.fixTangents();
  return interpolator.bspline();
}

}  // namespace norbel
