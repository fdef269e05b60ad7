#include <norbel/base/gk_def.h>
#include <norbel/bspline/gk_polygonutil.h>

#include <algorithm>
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

/// A position in plain numbers, which the compiler keeps in registers.
template <int Dim>
struct Raw {
  double c[Dim];
};

template <int Dim>
double dot(Raw<Dim> const& a, Raw<Dim> const& b) {
  double sum = a.c[0] * b.c[0];
  for (int k = 1; k < Dim; ++k) sum += a.c[k] * b.c[k];
  return sum;
}

/// x − the Cartesian position of q, by one division, which is exact for a weight of 1. A point of
/// weight 0 is taken as it stands.
template <int Dim>
Raw<Dim> offsetFrom(WeightPoint<Dim> const& q, Raw<Dim> const& x) {
  double const* const h = &q[0];
  double const w = h[Dim];
  double const inverse = w == 0.0 ? 1.0 : 1.0 / w;
  Raw<Dim> offset;
  for (int k = 0; k < Dim; ++k) offset.c[k] = x.c[k] - h[k] * inverse;
  return offset;
}

/// Whether a foot inside a segment may lie nearer than the best so far, by Pythagoras without a
/// division: |f|²·L² − (f·e)² < d²·L², with room for its rounding, which the exact foot settles.
bool mayBeNearer(double startSquare, double along, double edgeSquare, double bestSquare) {
  constexpr double kRounding = 1e-12;
  return startSquare * edgeSquare * (1.0 - kRounding) - along * along < bestSquare * edgeSquare;
}

/// Over the segments between the points from `first` to `end` − 1.
template <int Dim>
Nearest nearestPlace(Polygon<WeightPoint<Dim>> const& polygon, Point<Dim> const& point, int first,
                     int end) {
  Nearest nearest;
  if (first >= end) return nearest;

  double const tol = Gk_Def::FuzzReal;
  Raw<Dim> x;
  for (int k = 0; k < Dim; ++k) x.c[k] = point[k];
  WeightPoint<Dim> const* const points = polygon.begin();
  Raw<Dim> fromEnd = offsetFrom(points[first], x);
  double endSquare = dot(fromEnd, fromEnd);
  for (int i = first; i < end - 1; ++i) {
    Raw<Dim> const fromStart = fromEnd;
    double const startSquare = endSquare;
    fromEnd = offsetFrom(points[i + 1], x);
    endSquare = dot(fromEnd, fromEnd);
    Raw<Dim> edge;  // From the start to the end.
    for (int k = 0; k < Dim; ++k) edge.c[k] = fromStart.c[k] - fromEnd.c[k];
    double const edgeSquare = dot(edge, edge);
    if (edgeSquare <= tol) continue;

    double const along = dot(fromStart, edge);
    if (Gk_Func::lesseq(0.0, along, tol) && Gk_Func::lesseq(along, edgeSquare, tol)) {
      if (nearest.found() && !mayBeNearer(startSquare, along, edgeSquare, nearest.square)) continue;
      // Measured from the foot: Pythagoras would lose half the digits close to the segment.
      double const fraction = along / edgeSquare;
      double square = 0.0;
      for (int k = 0; k < Dim; ++k) {
        double const d = fromStart.c[k] - fraction * edge.c[k];
        square += d * d;
      }
      nearest.offer(i, std::abs(fraction), square, 0.0);
    } else if (along > 0.0) {
      if (!nearest.found() || endSquare < nearest.square) nearest.offer(i + 1, 0.0, endSquare, tol);
    } else if (!nearest.found() || startSquare < nearest.square) {
      nearest.offer(i, 0.0, startSquare, tol);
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
  return findLocation(x, fraction, distance, 0, polygon_.size());
}

template <int Dim>
int PolygonLocator<Dim>::findLocation(Point<Dim> const& x, double* fraction, double* distance,
                                      int first, int end) const {
  Nearest const nearest =
      nearestPlace(polygon_, x, std::max(first, 0), std::min(end, polygon_.size()));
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
