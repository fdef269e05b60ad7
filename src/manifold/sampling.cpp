#include "manifold/sampling.h"

#include <norbel/base/gk_def.h>
#include <norbel/base/small_array.h>
#include <norbel/bspline/KVORBInterp.h>

namespace norbel {

KVORBSplineDef2D cubicThrough(KVORPolygonWeight2D& polygon, Gk_Domain const& domain) {
  constexpr int kCubic = 3;
  constexpr int kUsualCount = 16;
  int const count = polygon.size() - 2;
  if (count < 2) return {};

  SmallArray<Gk_BreakPt, kUsualCount> breaks(count);
  for (int i = 0; i < count; ++i) {
    breaks[i] = {sampleParameter(domain, i, count), i == 0 || i == count - 1 ? kCubic : 1};
    if (i > 0 && !breaks[i - 1].IsLess(breaks[i], Gk_Def::FuzzKnot)) return {};
  }

  Gk_Partition const knots(kCubic, {breaks.begin(), breaks.end()}, Gk_Def::FuzzKnot);
  KVORBInterpWeightPoint2D interpolator(knots, polygon, false, false);
  interpolator.computeBeginTangent();
  interpolator.computeEndTangent();
  interpolator.fixTangents();
  return interpolator.bspline();
}

}  // namespace norbel
