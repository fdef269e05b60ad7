#include "manifold/sampling.h"

#include <norbel/base/small_array.h>
#include <norbel/bspline/KVORBInterp.h>

#include "PrivateInterfaces/clamped_knots.h"

namespace norbel {
namespace {

/// The derivative at point i of the cubic through it and the next three on `side`: its error
/// falls with the fourth power of the steps, like that of the spline inside. The parabola's falls
/// with the third, and would set the pace of a refinement.
KVORWeightPoint2D cubicSlope(KVORBInterpWeightPoint2D& interpolator, int i, int side) {
  auto const t = [&](int n) { return interpolator.paramValue(i + n * side); };
  auto const p = [&](int n) { return interpolator.iPoint(i + n * side); };
  auto const slope = [&](int a, int b) { return (p(b) - p(a)) / (t(b) - t(a)); };
  KVORWeightPoint2D const d01 = slope(0, 1), d12 = slope(1, 2), d23 = slope(2, 3);
  KVORWeightPoint2D const d012 = (d12 - d01) / (t(2) - t(0));
  KVORWeightPoint2D const d0123 = ((d23 - d12) / (t(3) - t(1)) - d012) / (t(3) - t(0));
  return d01 + d012 * (t(0) - t(1)) + d0123 * ((t(0) - t(1)) * (t(0) - t(2)));
}

/// The first samples of an arc keep the tangents of parabolas; a piece of more samples, or one of
/// a broken curve, takes those of cubics.
KVORBSplineDef2D interpolate(KVORPolygonWeight2D& polygon, std::span<double const> parameters,
                             bool isPiece) {
  Gk_Partition const knots = cubicKnots(parameters);
  if (!knots.hasSpan()) return {};
  KVORBInterpWeightPoint2D interpolator(knots, polygon, false, false);
  int const last = static_cast<int>(parameters.size()) - 1;
  if (last >= 3 && (isPiece || last >= kSamplesPerArc)) {
    interpolator.plusTangent(0) = cubicSlope(interpolator, 0, 1);
    interpolator.minusTangent(last) = cubicSlope(interpolator, last, -1);
  } else {
    interpolator.computeBeginTangent();
    interpolator.computeEndTangent();
  }
  interpolator.fixTangents();
  return interpolator.bspline();
}

/// The piece through points `first` to `last` of a polygon of `count` points, as a polygon of its
/// own.
KVORPolygonWeight2D pieceOf(KVORPolygonWeight2D const& polygon, int first, int last, int count) {
  int const size = last - first + 1;
  KVORPolygonWeight2D piece;
  piece.endGrow(size + 2);
  for (int i = 0; i < size; ++i) piece[entryOf(i, size)] = polygon[entryOf(first + i, count)];
  return piece;
}

/// Appends `piece`, which starts where `joined` ends, with a knot of full multiplicity between.
void append(KVORBSplineDef2D& joined, KVORBSplineDef2D const& piece) {
  if (joined.isEmpty()) {
    joined = piece;
    return;
  }
  std::vector<Gk_BreakPt> breaks(joined.knots().breaks().begin(), joined.knots().breaks().end());
  breaks.insert(breaks.end(), piece.knots().breaks().begin() + 1, piece.knots().breaks().end());
  KVORPolygonWeight2D points = joined.controlPoints().Copy();
  for (int i = 1; i < piece.controlPoints().size(); ++i) points.add(piece.controlPoint(i));
  joined = {Gk_Partition(kCubic, breaks, Gk_Def::FuzzKnot), points, false};
}

}  // namespace

std::vector<double> evenParameters(Gk_Domain const& domain, int count) {
  std::vector<double> parameters(count);
  for (int i = 0; i < count; ++i) parameters[i] = sampleParameter(domain, i, count);
  return parameters;
}

KVORBSplineDef2D cubicThrough(KVORPolygonWeight2D& polygon, std::span<double const> parameters) {
  int const count = static_cast<int>(parameters.size());
  if (count < 2 || polygon.size() != count + 2) return {};
  int first = 0;
  while (first + 1 < count && parameters[first + 1] != parameters[first]) ++first;
  if (first + 1 >= count) return interpolate(polygon, parameters, false);

  // Each piece runs from one break to the next; the slots of the whole take its outer tangents.
  KVORBSplineDef2D joined;
  for (int low = 0; low + 1 < count;) {
    int high = low + 1;
    while (high + 1 < count && parameters[high + 1] != parameters[high]) ++high;
    KVORPolygonWeight2D piece = pieceOf(polygon, low, high, count);
    KVORBSplineDef2D const cubic =
        interpolate(piece, parameters.subspan(low, high - low + 1), true);
    if (cubic.isEmpty()) return {};
    if (low == 0) polygon[1] = piece[1];
    if (high == count - 1) polygon[polygon.size() - 2] = piece[piece.size() - 2];
    append(joined, cubic);
    low = high + 1;
  }
  return joined;
}

KVORBSplineDef2D cubicThrough(KVORPolygonWeight2D& polygon, Gk_Domain const& domain) {
  return cubicThrough(polygon, evenParameters(domain, polygon.size() - 2));
}

}  // namespace norbel
