#pragma once

#include <norbel/nets/KVORBSplineNetDef3D.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <algorithm>

#include "PrivateInterfaces/hull_screen.h"

// The global part of inverting a point onto a surface over a B-spline net: which spans of the net
// may hold a point nearer than a foot already found, and the search of those spans.
namespace norbel {

/// A span of a net: the control points from (`row`, `column`) on, one more than the degree in
/// each direction, and the rectangle of parameters that they govern.
struct NetSpan {
  int row;
  int column;
  Gk_Span range;
  double bound;  ///< No point of the surface over `range` is nearer to the point than this.
};

/// A few spans without the heap, more with it.
using NetSpans = Pile<NetSpan, 16>;

/// Rows or columns of control points, from `first` to `last`.
struct IndexRange {
  int first;
  int last;
  bool holds(int i) const { return first <= i && i <= last; }
};

/// The spans of a direction whose control points are also those of a span at t: the neighbours
/// that share a hull with it. Found without a search that could move a break.
IndexRange neighbours(Gk_Partition const& knots, int pointCount, double t);

/// The spans of the net whose control points' box comes nearer to `point` than `radius`, nearest
/// first, but for those from `rows` and `columns` together. A `foot` at that distance also screens
/// out every span whose control points all lie beyond the plane that touches the ball there.
/// Reads the net without a search of its knots, and allocates only for more than a few spans.
NetSpans spansNear(KVORBSplineNetDef3D const& net, KVORPoint3D const& point, double radius,
                   KVORPoint3D const* foot, IndexRange rows = {0, -1},
                   IndexRange columns = {0, -1});

/// A parameter pair and the distance of its surface point from the point searched for.
struct Foot {
  KVORPoint2D uv;
  double distance;
};

/// The nearest foot found over `spans`, or `best` when none is nearer by more than `tol`. Each span
/// whose bound leaves room for a nearer point is sampled at the middles of a grid of
/// `samplesPerSpan` cells, and `refine(start, cell)` takes the nearest sample to a foot, first
/// within the cells around it. The samples keep off the span's sides, where the derivatives are
/// those of the next span. The same spans and best give the same answer.
template <class Refine>
Foot searchSpans(Gk_BaseSurface3 const& surface, KVORPoint3D const& point, NetSpans& spans,
                 Foot best, double tol, KVORPoint2D const& samplesPerSpan, Refine&& refine) {
  int const uCount = static_cast<int>(samplesPerSpan[0]);
  int const vCount = static_cast<int>(samplesPerSpan[1]);
  for (NetSpan const& span : spans) {
    if (!(span.bound < best.distance - tol)) break;
    auto const u = [&](double i) { return span.range.uDomain.locate(i / uCount); };
    auto const v = [&](double j) { return span.range.vDomain.locate(j / vCount); };
    Foot nearest{{}, 0.0};
    int nearestI = 0;
    int nearestJ = 0;
    for (int i = 0; i < uCount; ++i) {
      for (int j = 0; j < vCount; ++j) {
        KVORPoint2D const uv(u(i + 0.5), v(j + 0.5));
        double const distance = surface.eval(uv).DistanceTo(point);
        if ((i == 0 && j == 0) || distance < nearest.distance) {
          nearest = {uv, distance};
          nearestI = i;
          nearestJ = j;
        }
      }
    }
    Gk_Span const cell({u(std::max(nearestI - 0.5, 0.0)), u(std::min(nearestI + 1.5, 1.0 * uCount))},
                       {v(std::max(nearestJ - 0.5, 0.0)), v(std::min(nearestJ + 1.5, 1.0 * vCount))});
    KVORPoint2D const found = refine(nearest.uv, cell);
    double const distance = surface.eval(found).DistanceTo(point);
    if (distance < best.distance - tol) best = {found, distance};
    if (nearest.distance < best.distance - tol) best = nearest;
  }
  return best;
}

}  // namespace norbel
