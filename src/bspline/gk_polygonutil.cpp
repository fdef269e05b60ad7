/*
 * Answers questions about control polygons and nets within a tolerance: whether points lie in one
 * plane, whether neighbouring points coincide, and whether weights differ. The planarity test
 * takes a normal from three spread points, then measures every edge against it. The weight tests
 * all rest on one comparison, hasWeight, and count an empty polygon or net as rational.
 */
#include <norbel/base/gk_def.h>
#include <norbel/bspline/gk_polygonutil.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

/// A chord shorter than this share of the way to the middle point spans no reliable plane.
constexpr double kLeastChordRatio = 0.1;

/// The cross product of the triangle of the first point, the last one that stands apart from it,
/// and the point halfway between them in the polygon.
std::optional<KVORPoint3D> spanningNormal(KVORPolygon3D const& polygon, double tol) {
  // A closed polygon ends where it starts, so its chord is 0 and points are dropped from the end
  // until one stands apart. For a unit square closed with 5 points, count 4 takes points 0, 2 and
  // 3, whose cross product has length 1.
  for (int count = polygon.size(); count >= 3; --count) {
    KVORPoint3D const& first = polygon[0];
    KVORPoint3D const& middle = polygon[count / 2];
    KVORPoint3D const& last = polygon[count - 1];
    double const chord = first.DistanceTo(last);
    if (chord >= tol && chord >= kLeastChordRatio * first.DistanceTo(middle)) {
      return KVORPoint3D::VectorProduct(middle - first, last - middle);
    }
  }
  return std::nullopt;
}

bool edgesAreLevel(KVORPolygon3D const& polygon, KVORPoint3D const& unitNormal, double tol) {
  for (int i = 1; i < polygon.size(); ++i) {
    // The normal has unit length, so the product is how far the edge climbs along it, in the units
    // of tol.
    if (std::abs(unitNormal * (polygon[i] - polygon[i - 1])) > tol) return false;
  }
  return true;
}

bool hasWeight(auto const& point, double weight) {
  return Gk_Func::equal(weight, point.GetWeight(), Gk_Def::FuzzReal);
}

bool allHaveWeight(auto const& polygon, double weight) {
  return std::ranges::all_of(polygon, [=](auto const& point) { return hasWeight(point, weight); });
}

bool weightsVary(auto const& polygon) {
  return !polygon.empty() && !allHaveWeight(polygon, polygon.front().GetWeight());
}

bool weightsDiffer(auto const& row, auto const& other) {
  // Only columns that both rows have are compared, so unequal lengths alone make no difference.
  for (int j = 0, n = std::min(row.size(), other.size()); j < n; ++j) {
    if (!hasWeight(row[j], other[j].GetWeight())) return true;
  }
  return false;
}

bool lacksFirstPoint(auto const& net) { return net.empty() || net.front().empty(); }

bool isRationalAlongRows(auto const& net) {
  return lacksFirstPoint(net) ||
         std::ranges::any_of(net, [](auto const& row) { return weightsVary(row); });
}

bool isRationalAcrossRows(auto const& net) {
  return lacksFirstPoint(net) ||
         std::ranges::any_of(net, [&](auto const& row) { return weightsDiffer(row, net.front()); });
}

}  // namespace

void Gk_PolygonUtil::checkPlanarity(KVORPoint3D& normal, bool& planar, KVORPolygon3D const& polygon,
                                    double tol) {
  std::optional<KVORPoint3D> const spanning = spanningNormal(polygon, tol);
  if (!spanning) {
    planar = true;
    normal = KVORPoint3D();
  } else if (spanning->Length() < tol) {
    // A cross product this short, as from points in a line, gives no dependable direction; it is
    // handed back unnormalised.
    planar = false;
    normal = *spanning;
  } else {
    KVORPoint3D const unit = spanning->Normalize();
    planar = edgesAreLevel(polygon, unit, tol);
    normal = planar ? unit : KVORPoint3D();
  }
}

bool Gk_PolygonUtil::isCollapsed(KVORPolygon const& polygon, double tol) {
  for (int i = 1, n = polygon.size(); i < n; ++i) {
    if (!polygon.GetPoint(i).IsWithinTolerance(polygon.GetPoint(i - 1), tol)) return false;
  }
  return true;
}

// Weights are held against 1 here, so 2, 2, 2 counts as rational; the 2D overload compares with
// the first weight and returns false for it.
bool Gk_PolygonUtil::checkRationality(KVORPolygonWeight3D const& polygon) {
  return polygon.empty() || !allHaveWeight(polygon, 1.0);
}

bool Gk_PolygonUtil::checkRationality(KVORPolygonWeight2D const& polygon) {
  return polygon.empty() || weightsVary(polygon);
}

bool Gk_PolygonUtil::checkRationality(KVORPolygonNetWeight2D const& net) {
  return isRationalAcrossRows(net);
}

bool Gk_PolygonUtil::checkRationality(KVORPolygonNetWeight3D const& net) {
  return isRationalAcrossRows(net);
}

bool Gk_PolygonUtil::checkCrossRationality(KVORPolygonNetWeight3D const& net) {
  return isRationalAlongRows(net);
}

bool Gk_PolygonUtil::checkCrossRationality(KVORPolygonNetWeight2D const& net) {
  return isRationalAlongRows(net);
}
