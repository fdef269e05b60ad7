#include "manifold/covering_spline.h"

#include <norbel/bspline/KVORBSpline.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/KVOREllipse3D.h>

#include "PrivateInterfaces/profile.h"

namespace norbel {
namespace {

struct EllipseFinder final : KVORCurveTypeCallback3D {
  using KVORCurveTypeCallback3D::doCallback;
  void doCallback(KVOREllipseDef3D const& found) override { ellipse = new KVOREllipse3D(found); }

  KVORBaseCurve3DHandle ellipse;
};

}  // namespace

KVORBSplineDef3D coveringSpline(KVORCurve3D const* profile, Gk_Domain const& range,
                                double tolerance) {
  if (!profile) return {};

  // A traverser maps the range in one step. A chain of maps would round it otherwise, and a whole
  // number of quarter turns might then get another number of arcs.
  EllipseFinder finder;
  profile->traverse(&finder);
  if (finder.ellipse) {
    return KVORCurve3D(finder.ellipse, finder.getMap()).bspline(range, tolerance, nullptr);
  }

  // A registered curve hands out a spline with storage of its own.
  KVORBSpline3D spline = profile->bspline(range, tolerance, nullptr);
  Gk_Domain const period = profilePeriod(profile);
  bool const crossesSeam =
      period.isFinite() && period.isSame(spline.domain()) && !range.isInside(period);
  spline.setPeriodicFlag(crossesSeam);
  if (!crossesSeam) return spline;

  KVORBSpline3D opened = spline.splitOpen(range.low());
  opened.setPeriodicFlag(!range.isInside(opened.domain()));
  return opened;
}

}  // namespace norbel
