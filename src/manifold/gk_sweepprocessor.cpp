#include <norbel/manifold/gk_sweepprocessor.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "PrivateInterfaces/profile.h"
#include "manifold/covering_spline.h"
#include "manifold/refusal.h"

using namespace norbel;

namespace {

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// The net sweeps the section exactly, so it misses the surface as far as the section misses the
// profile. Lines, ellipses and B-splines are their own sections; any other kind is approximated.
double sectionMiss(KVORBSplineDef3D const& section, KVORCurve3D const* profile,
                   Gk_Domain const& range) {
  if (!profile) return 0.0;
  int const kind = profile->GetKVORCurveType();
  if (kind == KVORCurveType::kLine || kind == KVORCurveType::kEllipse ||
      kind == KVORCurveType::kBSpline) {
    return 0.0;
  }
  if (section.controlPoints().size() == 0) return 0.0;  // No net, which is refused as such.
  double worst = 0.0;
  Gk_Partition const& knots = section.knots();
  for (int i = 0; i + 1 < knots.breakCount(); ++i) {
    for (double const f : {0.25, 0.5, 0.75}) {
      double const t = knots.value(i) + f * (knots.value(i + 1) - knots.value(i));
      if (!range.isContained(t)) continue;
      double const distance = section.eval(t).GetCoords().DistanceTo(profile->eval(t));
      worst = std::isfinite(distance) ? std::max(worst, distance) : kUnbounded;
    }
  }
  return worst;
}

}  // namespace

void Gk_SweepProcessor::traverseParPoint(KVORWeightPoint2D* point) {
  remap(point, [this](KVORPoint2D uv) {
    traverser_.traverseParPoint(&uv, regionSpan());
    return uv;
  });
}

Gk_SplineProcessorHandle Gk_SweepProcessor::convertToBSpline(double tolerance) {
  if (!sampleOn(new Gk_SweptSurface3(definition_), tolerance)) return {};
  if (!spanHasArea() || span_.uDomain.length() < Gk_Def::FuzzSnap) return {};

  KVORBSplineDef3D const section =
      coveringSpline(definition_.SweptCurve(), span_.uDomain, tolerance);
  double const miss = sectionMiss(section, definition_.SweptCurve(), span_.uDomain);
  if (miss > std::max(tolerance, Gk_Def::FuzzPos)) {
    return refuse(norbel::kNetMissesSurface, nullptr, miss);
  }
  KVORBSplineNetDef3D net = extrudedNet(section, definition_.direction(), span_.vDomain);
  net.setPeriodicFlag(section.isPeriodic());
  return adopt(net, tolerance);
}
