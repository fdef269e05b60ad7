#include <norbel/manifold/gk_spunprocessor.h>

#include <algorithm>
#include <array>

#include "PrivateInterfaces/profile.h"
#include "manifold/covering_spline.h"
#include "manifold/periods.h"
#include "manifold/refusal.h"

using namespace norbel;

void Gk_SpunProcessor::traverseParPoint(KVORWeightPoint2D* point) {
  remap(point, [this](KVORPoint2D const& uv) {
    return KVORPoint2D(
        ellipseTraverser_ ? ellipseTraverser_->splineParam(uv[0], span_.uDomain) : uv[0],
        Gk_NurbsConic().mapAngle(uv[1], span_.vDomain));
  });
}

Gk_SplineProcessorHandle Gk_SpunProcessor::convertToBSpline(double tolerance) {
  Gk_SpunSurface3Handle const spun = new Gk_SpunSurface3(definition_);
  if (!sampleOn(spun, tolerance)) return {};
  span_.vDomain = norbel::wholeTurn(span_.vDomain);
  double const allowed = std::max(tolerance, Gk_Def::FuzzPos);
  double miss = 0.0;
  KVORBSplineNetDef3D const net = buildNet(*spun, tolerance, &miss);
  if (miss > allowed) return refuse(norbel::kNetMissesSurface, nullptr, miss);
  return adopt(net, tolerance);
}

// Lines and profiles traced by angle give conic nets, and ellipses and B-splines their own
// sections: those nets are exact. Any other profile is approximated, and the net turns its section
// rigidly, so it misses the surface as far as the section misses the profile.
KVORBSplineNetDef3D Gk_SpunProcessor::buildNet(Gk_SpunSurface3 const& spun, double tolerance,
                                               double* miss) {
  KVORCurve3DHandle const profile = spun.RevolvedCurve();
  if (!profile || !spanHasArea()) return {};

  KVORCurveTypeCallback3D kind;
  profile->traverse(&kind);
  if (kind.getType() == KVORCurveType::kLine) {
    std::array ends{span_.uDomain.low(), span_.uDomain.high()};
    return Gk_NurbsConic().bsplineVConic(&spun, span_, ends.data(), ends.size(), Gk_LinMap());
  }
  if (isTracedByAngle(*profile)) {
    ellipseTraverser_.emplace(Gk_LinMap());
    return Gk_NurbsConic().bsplineUVConic(&spun, span_);
  }
  if (kind.getType() == KVORCurveType::kEllipse) ellipseTraverser_.emplace(kind.getMap());

  KVORBSplineDef3D const section = coveringSpline(profile, span_.uDomain, tolerance);
  *miss = sectionMissBound(section, profile, span_.uDomain, std::max(tolerance, Gk_Def::FuzzPos));
  KVORBSplineNetDef3D net = revolvedNet(section, spun.axis(), span_.vDomain);
  net.setPeriodicFlag(section.isPeriodic());
  return net;
}
