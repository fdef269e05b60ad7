#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/gk_polygonutil.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/spline_arrays.h"
#include "nets/directions.h"

using namespace norbel;

namespace {

using Pole = KVORBSplineNetDef3D::Pole;

constexpr Check kBreaksMissing{"KVORBSplineNetDef3D", 1, "an array of knots is null"};
constexpr Check kCoordinatesMissing{"KVORBSplineNetDef3D", 2, "the array of coordinates is null"};

/// One direction of a net, as a converter hands it over.
struct DirectionArrays {
  /// Reports the rule that is broken. Without a degree the breaks need only be there.
  bool requireSound() const {
    if (degree < 1) return require(breakCount < 1 || (values && multiplicities), kBreaksMissing);
    Check const* fault = findKnotFault(degree, pointCount, breakCount, values, multiplicities);
    if (fault) report(*fault);
    return !fault;
  }

  Gk_Partition knots() const {
    return {degree, values, breakCount, multiplicities, breakCount, false, Gk_Def::FuzzKnot};
  }

  int degree;
  int pointCount;
  int breakCount;
  double const* values;
  int const* multiplicities;
};

KVORPolynetWeightPoint3D netOf(int rows, int columns, double const* xyz, double const* weights) {
  KVORPolynetWeightPoint3D net(rows, columns, KVORWeightPoint3D());
  for (KVORPolygonWeight3D& row : net) {
    for (KVORWeightPoint3D& point : row) {
      point = KVORWeightPoint3D({xyz[0], xyz[1], xyz[2]}, weights ? *weights++ : 1.0, true);
      xyz += 3;
    }
  }
  return net;
}

Pole poleCode(bool first, bool last) {
  return static_cast<Pole>((first ? Pole::kFirstPole : 0) | (last ? Pole::kLastPole : 0));
}

Pole reversed(Pole pole) {
  if (pole == Pole::kFirstPole) return Pole::kLastPole;
  return pole == Pole::kLastPole ? Pole::kFirstPole : pole;
}

}  // namespace

KVORBSplineNetDef3D::KVORBSplineNetDef3D(Gk_Partition const& u, Gk_Partition const& v,
                                         KVORPolynetWeightPoint3D const& net, bool uPeriodic,
                                         bool vPeriodic, Pole uPole, Pole vPole, bool collapse)
    : KVORBSplineDefPolygon3D(u, net, uPeriodic),
      vPeriodic_(vPeriodic),
      vKnots_(v),
      uPole_(uPole),
      vPole_(vPole) {
  if (uDegree() > 0 && vDegree() > 0) setPoles(collapse, Gk_Def::FuzzPos);
}

KVORBSplineNetDef3D::KVORBSplineNetDef3D(KVORBSplineDefPolygon3D const& uSpline, bool vPeriodic,
                                         Gk_Partition const& v)
    : KVORBSplineNetDef3D(uSpline.knots(), v, uSpline.controlPoints(), uSpline.isPeriodic(),
                          vPeriodic) {}

KVORBSplineNetDef3D::KVORBSplineNetDef3D(int uDegree, int vDegree, int uCount, int vCount,
                                         double const* coordinates, double const* weights,
                                         int uBreakCount, double const* uValues,
                                         int const* uMultiplicities, int vBreakCount,
                                         double const* vValues, int const* vMultiplicities,
                                         bool uPeriodic, bool vPeriodic, bool collapse) {
  DirectionArrays const u{uDegree, uCount, uBreakCount, uValues, uMultiplicities};
  DirectionArrays const v{vDegree, vCount, vBreakCount, vValues, vMultiplicities};
  if (!u.requireSound() || !v.requireSound()) return;
  if (!require(coordinates || uCount < 1 || vCount < 1, kCoordinatesMissing)) return;

  *this = KVORBSplineNetDef3D(u.knots(), v.knots(), netOf(uCount, vCount, coordinates, weights),
                              uPeriodic, vPeriodic, kPoleNotComputed, kPoleNotComputed, collapse);
}

KVORBSplineNetDef3D KVORBSplineNetDef3D::Copy() const {
  return {KVORBSplineDefPolygon3D::Copy(), vPeriodic_, vKnots_.Copy()};
}

bool KVORBSplineNetDef3D::isVRational() const {
  return Gk_PolygonUtil::checkCrossRationality(controlNet());
}

void KVORBSplineNetDef3D::setPoles(bool collapse, double tol) {
  auto const polesOf = [&](bool clamped, int count, auto isCollapsed) {
    if (!clamped || vSize() == 0) return kNoPole;
    bool const first = isCollapsed(controlNet(), 0, collapse, tol);
    return poleCode(first, isCollapsed(controlNet(), count - 1, collapse, tol));
  };
  vPole_ = polesOf(isVClampedEnds(), vSize(), KVORPolynetUtil::isVPlgnCollapsed);
  uPole_ = polesOf(isUClampedEnds(), uSize(), KVORPolynetUtil::isUPlgnCollapsed);
}

void KVORBSplineNetDef3D::reverse() {
  KVORBSplineDefPolygon3D::reverse();
  uPole_ = reversed(uPole_);
}

void KVORBSplineNetDef3D::reverseV() {
  for (KVORPolygonWeight3D& row : controlNet()) row.reverse();
  vKnots_.reverse();
  vPole_ = reversed(vPole_);
}

KVORBSplineNetDef3D KVORBSplineNetDef3D::transpose() const {
  return KVORBSplineNetDef3D(vKnots().Copy(), uKnots().Copy(), transposed(controlNet()),
                             isVPeriodic(), isUPeriodic(), vPole_, uPole_);
}

KVORBSplineNetDef3D KVORBSplineNetDef3D::apply(Gk_BiLinMap const& map) {
  AxisMaps const maps(map);
  if (maps.crosses) *this = transpose();
  KVORBSplineDef::apply(maps.u);
  if (maps.v.isReversed()) reverseV();
  vKnots_.apply(afterReversal(maps.v));
  return *this;
}

void KVORBSplineNetDef3D::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "#KVORBSplineNetDef3D :" << out.endLine();
  Indent const indent(out);
  out << KVORBSplineDef(vKnots_, vPeriodic_);
  KVORBSplineDefPolygon3D::dump(out);
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORBSplineNetDef3D const& surface) {
  surface.dump(out);
  return out;
}
