#include <norbel/manifold/gk_sweepprocessor.h>

#include "PrivateInterfaces/profile.h"
#include "manifold/covering_spline.h"

using namespace norbel;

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
  KVORBSplineNetDef3D net = extrudedNet(section, definition_.direction(), span_.vDomain);
  net.setPeriodicFlag(section.isPeriodic());
  return adopt(net, tolerance);
}
