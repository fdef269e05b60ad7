#include <norbel/bspline/KVORBSplineUtil.h>
#include <norbel/bspline/gk_polygonutil.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "PrivateInterfaces/check.h"
#include "PrivateInterfaces/exact_scale.h"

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

template <int Dim>
double largestOf(Point<Dim> const& p) {
  double largest = 0.0;
  for (int c = 0; c < Dim; ++c) largest = std::max(largest, std::abs(p[c]));
  return largest;
}

/// The segment and fraction of the nearest place on the polygon brought to a size between 1 and 2
/// by an exact power of two, with the point, which are those of the polygon as it is; none for a
/// polygon of plain size, or where the point scaled with it would not be finite.
template <int Dim>
std::optional<std::pair<int, double>> locateAtUnitSize(Polygon<WeightPoint<Dim>> const& polygon,
                                                       Point<Dim> const& point) {
  double size = 0.0;
  for (WeightPoint<Dim> const& q : polygon) {
    if (q.GetWeight() == 0.0) continue;
    double const largest = largestOf(q.GetCoords());
    if (std::isfinite(largest)) size = std::max(size, largest);
  }
  double const scale = exactScaleToOne(size);
  Point<Dim> const scaled = scale * point;
  if (scale == 1.0 || !std::isfinite(largestOf(scaled))) return std::nullopt;
  Polygon<WeightPoint<Dim>> copy = polygon.Copy();
  for (WeightPoint<Dim>& q : copy) q.SetWeightedCoords(scale * q.GetWeightedCoords());
  double f = 0.0;
  int const i = PolygonLocator<Dim>(copy).findLocation(scaled, &f, nullptr);
  return std::pair(i, f);
}

/// The place nearest to `point`, whose weighted point goes to `place` unless that is null. On a
/// polygon of extreme size squares overflow or vanish, and the tolerances of the search mean
/// nothing; such a size is looked for only where the point or the answer hint at it.
template <class Kind>
Location locate(BSplineDef<Kind> const& curve, typename Kind::Point const& point,
                typename Kind::Element* place) {
  constexpr int Dim = Kind::kDimension;
  auto const& polygon = curve.controlPoints();
  double f = 0.0;
  double distance = 0.0;
  int i = PolygonLocator<Dim>(polygon).findLocation(point, &f, &distance);
  if (i < 0 || !std::isfinite(distance) || !isPlainSize(largestOf(point))) [[unlikely]] {
    if (auto const scaled = locateAtUnitSize(polygon, point)) std::tie(i, f) = *scaled;
  }
  i = std::max(i, 0);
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
