#include <norbel/base/gk_def.h>
#include <norbel/bspline/gk_polygonutil.h>

#include <cmath>

namespace norbel {
namespace {

/// The nearest of the places on a polygon that have been offered so far.
struct Nearest {
  /// Takes the place when it is the first, or nearer by more than `margin`.
  void offer(int newIndex, double newFraction, double newSquare, double margin) {
    if (found() && !(newSquare < square)) return;
    double const newDistance = std::sqrt(newSquare);
    if (found() && Gk_Func::lesseq(distance, newDistance, margin)) return;
    *this = {newIndex, newFraction, newDistance, newSquare};
  }

  bool found() const { return index >= 0; }

  int index = -1;
  double fraction = 0.0;
  double distance = 0.0;
  double square = 0.0;  ///< Of the distance; it turns most places away without a root.
};

/// The Cartesian position, with one reciprocal of the weight; a point at infinity is its direction.
template <int Dim>
Point<Dim> positionOf(WeightPoint<Dim> const& point) {
  double const weight = point.GetWeight();
  double const inverse = weight == 0.0 ? 1.0 : 1.0 / weight;
  Point<Dim> position;
  for (int i = 0; i < Dim; ++i) position[i] = inverse * point[i];
  return position;
}

template <int Dim>
Nearest nearestPlace(Polygon<WeightPoint<Dim>> const& polygon, Point<Dim> const& point) {
  Point<Dim> const x = point;  // A copy of its own, which the answer cannot alias.
  Nearest nearest;
  if (polygon.empty()) return nearest;

  double const tol = Gk_Def::FuzzReal;
  WeightPoint<Dim> const* const points = polygon.begin();
  Point<Dim> end = positionOf(points[0]);
  for (int i = 0, segments = polygon.size() - 1; i < segments; ++i) {
    Point<Dim> const start = end;
    end = positionOf(points[i + 1]);
    Point<Dim> const edge = end - start;
    double const edgeSquare = edge * edge;
    if (edgeSquare <= tol) continue;

    Point<Dim> const fromStart = x - start;
    double const along = fromStart * edge;
    if (Gk_Func::lesseq(0.0, along, tol) && Gk_Func::lesseq(along, edgeSquare, tol)) {
      // Measured from the foot: Pythagoras would lose half the digits close to the segment.
      double const fraction = along / edgeSquare;
      Point<Dim> const fromFoot = fromStart - fraction * edge;
      nearest.offer(i, std::abs(fraction), fromFoot * fromFoot, 0.0);
    } else if (along > 0.0) {
      Point<Dim> const fromEnd = x - end;
      nearest.offer(i + 1, 0.0, fromEnd * fromEnd, tol);
    } else {
      nearest.offer(i, 0.0, fromStart * fromStart, tol);
    }
  }
  return nearest;
}

}  // namespace

template <int Dim>
double PolygonLocator<Dim>::intrvlDotPoint(int i, Point<Dim> const& x) const {
  Point<Dim> const start = polygon_[i].GetCoords();
  return (x - start) * (polygon_[i + 1].GetCoords() - start);
}

template <int Dim>
int PolygonLocator<Dim>::findLocation(Point<Dim> const& x, double* fraction,
                                      double* distance) const {
  Nearest const nearest = nearestPlace(polygon_, x);
  if (!nearest.found()) return -1;

  int const i = nearest.index;
  if (fraction) {
    bool const isLastVertex = i == polygon_.size() - 1;
    *fraction = isLastVertex
                    ? 0.0
                    : Gk_Func::projectConvexRatio(nearest.fraction, polygon_[i].GetWeight(),
                                                  polygon_[i + 1].GetWeight());
  }
  if (distance) *distance = nearest.distance;
  return i;
}

template class PolygonLocator<2>;
template class PolygonLocator<3>;

}  // namespace norbel
