/*
 * Carries what splines share whatever their points are, and joins knots to a polygon of control
 * points. A change of position touches the control points alone, and a change of parameter that
 * keeps the direction touches the knots alone. Reversal has to turn both together, or points and
 * knots no longer match.
 */
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/gk_polygonutil.h>

KVORBSplineDef::~KVORBSplineDef() = default;

void KVORBSplineDef::apply(Gk_LinMap map) {
  // Reversal negates the parameters, so the map that remains takes the opposite scale and keeps
  // its shift. With scale -2 and shift 3, parameter 1 becomes -1, and 2 · (-1) + 3 gives 1, as -2
  // · 1 + 3 does.
  if (map.isReversed()) {
    reverse();
    map = {-map.scale(), map.shift()};
  }
  knots_.apply(map);
}

void KVORBSplineDef::reverse() { knots_.reverse(); }

void KVORBSplineDef::dump(KVORStreamFormatter& out) const {
  out << out.margin() << "#Periodicity : " << (periodic_ ? 1 : 0) << out.endLine() << knots_;
}

KVORStreamFormatter& operator<<(KVORStreamFormatter& out, KVORBSplineDef const& spline) {
  spline.dump(out);
  return out;
}

namespace norbel {
namespace {

char const* dumpLabel(Weighted2D) { return "#KVORBSplineDef2D :"; }
char const* dumpLabel(Weighted3D) { return "#KVORBSplineDef3D :"; }
char const* dumpLabel(Rows3D) { return "#KVORBSplineDefPolygon3D :"; }

}  // namespace

template <class Kind>
BSplineDef<Kind> BSplineDef<Kind>::Copy() const {
  return {knots().Copy(), controlPoints_.Copy(), isPeriodic()};
}

template <class Kind>
bool BSplineDef<Kind>::isRational() const {
  return Gk_PolygonUtil::checkRationality(controlPoints_);
}

template <class Kind>
void BSplineDef<Kind>::Transform(typename Kind::Morph const& morph, bool asVector) {
  controlPoints_.Transform(morph, asVector);
}

template <class Kind>
void BSplineDef<Kind>::reverse() {
  controlPoints_.reverse();
  KVORBSplineDef::reverse();
}

template <class Kind>
void BSplineDef<Kind>::dump(KVORStreamFormatter& out) const {
  out << out.margin() << dumpLabel(Kind()) << out.endLine();
  Indent const indent(out);
  KVORBSplineDef::dump(out);
  controlPoints_.Dump(out);
}

template class BSplineDef<Weighted2D>;
template class BSplineDef<Weighted3D>;
template class BSplineDef<Rows3D>;

}  // namespace norbel
