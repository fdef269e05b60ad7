#include <norbel/bspline/KVORBSplineUtil.h>
#include <norbel/bspline/gk_polygonutil.h>

#include <algorithm>

#include "PrivateInterfaces/check.h"

namespace norbel {
namespace {

constexpr char kPastLastPoint[] = "a place on the control polygon lies past its last point";
constexpr Check kPastLastPoint2D{"KVORBSplineUtil2D", 40, kPastLastPoint};
constexpr Check kPastLastPoint3D{"KVORBSplineUtil3D", 55, kPastLastPoint};

/// A place on a control polygon, a fraction of the way from one point to the next.
struct Location {
  int index = 0;
  double fraction = 0.0;
  bool isLastPoint = false;
};

/// The place nearest to `point`, whose weighted point goes to `place` unless that is null.
template <class Kind>
Location locate(BSplineDef<Kind> const& curve, typename Kind::Point const& point,
                typename Kind::Element* place) {
  auto const& polygon = curve.controlPoints();
  double f = 0.0;
  int const i =
      std::max(PolygonLocator<Kind::kDimension>(polygon).findLocation(point, &f, nullptr), 0);
  bool const isLastPoint = i == polygon.size() - 1;
  if (place) *place = isLastPoint ? polygon[i] : (1.0 - f) * polygon[i] + f * polygon[i + 1];
  return {i, f, isLastPoint};
}

template <class Element>
double nowhere(Element* place) {
  if (place) *place = Element();
  return 0.0;
}

}  // namespace

template <class Kind>
double BSplineUtil<Kind>::guessKnotValue(Point const& point, Element* place) const {
  if (curve_.isEmpty()) return nowhere(place);

  Location const at = locate(curve_, point, place);
  if (place && at.isLastPoint) {
    require(Gk_Func::equal(at.fraction, 0.0, Gk_Def::FuzzReal),
            Kind::kDimension == 2 ? kPastLastPoint2D : kPastLastPoint3D);
  }
  return curve_.knots().guessKnotCPData(at.index, at.fraction);
}

template <class Kind>
double BSplineUtil<Kind>::findKnotToInsert(Point const& point, Element* place) const {
  if (curve_.isEmpty()) return nowhere(place);

  Location const at = locate(curve_, point, place);
  Gk_Partition const& knots = curve_.knots();
  return at.isLastPoint ? knots.knot(at.index) : knots.knotToInsert(at.index, at.fraction);
}

template class BSplineUtil<Weighted2D>;
template class BSplineUtil<Weighted3D>;

}  // namespace norbel
