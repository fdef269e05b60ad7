/*
 * Clamps, reparametrizes and cuts spline nets by handing one direction at a time to the curve
 * tools. In u the net is treated as one curve whose control points are whole rows; v is reached by
 * transposing the net or by cutting it row after row.
 */
#include <norbel/bspline/KVORBSplineSplitUtil.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>

namespace {

KVORBSplineNetDef3D clampedInU(KVORBSplineNetDef3D const& surface) {
  return {KVORBSplinePolygon3D(surface).clampedCopy(), surface.isVPeriodic(),
          surface.vKnots().Copy()};
}

}  // namespace

KVORBSplineNetPoint3D KVORBSplineNetPoint3D::clampedCopy() const {
  return isEmpty() ? Copy() : clampedInU(clampedInU(transpose()).transpose());
}

void KVORBSplineNetPoint3D::reparametrize(Gk_Span const& target) {
  uKnots().reparametrize(target.uDomain);
  vKnots().reparametrize(target.vDomain);
}

KVORBSplineNetPoint3D KVORBSplineNetPoint3D::uSubset(Gk_Domain const& range) {
  KVORBSplineSplitUtilPolygonWeight3D cutter(*this);
  return {cutter.subset(range), isVPeriodic(), vKnots().Copy()};
}

KVORBSplineNetPoint3D KVORBSplineNetPoint3D::vSubset(Gk_Domain const& range) const {
  KVORPolynetWeightPoint3D rows;
  rows.array().reserve(uSize());
  // Every row is cut from the same v knots over the same range, so the knots of the last piece
  // serve the whole net. Without rows this initial partition is what remains.
  Gk_Partition rowKnots(vDegree(), Gk_Def::FuzzKnot);
  for (int i = 0; i < uSize(); ++i) {
    KVORBSpline3D const piece = KVORBSplineSplitUtilWeight3D(vBSpline(i).Copy()).subset(range);
    rows.add(piece.controlPoints());
    rowKnots = piece.knots();
  }
  return {uKnots().Copy(), rowKnots, rows, isUPeriodic(), false};
}

KVORBSplineNetPoint3D KVORBSplineNetPoint3D::subset(Gk_Span const& range) const {
  // vSubset is const and returns a new net, so the non-const uSubset works on that temporary and
  // not on this net.
  return vSubset(range.vDomain).uSubset(range.uDomain);
}
