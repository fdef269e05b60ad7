/*
 * Approximates the swept profile by one B-spline section over the face's u range, then extrudes it
 * along the sweep direction over the v range. The section's miss is bounded before the net is
 * built, so a refused profile costs no net.
 */
#include <norbel/manifold/gk_sweepprocessor.h>

#include <algorithm>

#include "PrivateInterfaces/profile.h"
#include "manifold/covering_spline.h"
#include "manifold/refusal.h"

using namespace norbel;

void Gk_SweepProcessor::traverseParPoint(KVORWeightPoint2D* point) {
  remap(point, [this](KVORPoint2D uv) {
    traverser_.traverseParPoint(&uv, regionSpan());
    return uv;
  });
}

Gk_SplineProcessorHandle Gk_SweepProcessor::convertToBSpline(double tolerance) {
  if (!sampleOn(new Gk_SweptSurface3(definition_), tolerance)) return {};
  // A face without area, or too short in u, gives an empty result with no report of its own;
  // fetchSplineProcessor then restores the region.
  if (!spanHasArea() || span_.uDomain.length() < Gk_Def::FuzzSnap) return {};

  KVORBSplineDef3D const section =
      coveringSpline(definition_.SweptCurve(), span_.uDomain, tolerance);
  // The net sweeps the section exactly, so it misses the surface as far as the section misses the
  // profile.
  double const allowed = std::max(tolerance, Gk_Def::FuzzPos);
  double const miss = sectionMissBound(section, definition_.SweptCurve(), span_.uDomain, allowed);
  if (miss > allowed) {
    return refuse(norbel::kNetMissesSurface, nullptr, miss);
  }
  KVORBSplineNetDef3D net = extrudedNet(section, definition_.direction(), span_.vDomain);
  net.setPeriodicFlag(section.isPeriodic());
  return adopt(net, tolerance);
}
