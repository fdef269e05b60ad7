/*
 * Builds the cubic curve that passes through given points with given tangents at given parameters,
 * placing two Bézier handles per span, and gives an empty curve when the lists differ in length or
 * the parameters make no span.
 */
#include <norbel/bspline/KVORBSpline.h>

#include "PrivateInterfaces/clamped_knots.h"

namespace norbel {
namespace {

/// With double knots an inner point is no control point: it lies between its two Bézier handles.
KVORBSplineDef3D hermiteCurve(KVORPolygonWeight3D const& points,
                              KVORPolygonWeight3D const& tangents,
                              KVORDynamicArray<double> const& parameters) {
  int const n = points.size();
  if (tangents.size() != n || parameters.size() != n) return {};
  Gk_Partition knots = cubicKnots(parameters, kCubic - 1);
  if (!knots.hasSpan()) return {};

  KVORPolygonWeight3D controlPoints{points.front()};
  for (int i = 1; i < n; ++i) {
    // The end derivative of a cubic segment is three times its first leg over the length of the
    // span, so in a span of 6 each handle lies 2 tangents from its point.
    double const third = (parameters[i] - parameters[i - 1]) / 3.0;
    controlPoints.add(points[i - 1] + third * tangents[i - 1]);
    controlPoints.add(points[i] - third * tangents[i]);
  }
  controlPoints.add(points.back());

  bool const closed = (points.front() - points.back()).Length() <= Gk_Def::FuzzPos;
  return {std::move(knots), std::move(controlPoints), closed};
}

}  // namespace

template <class Kind>
BSpline<Kind>::BSpline(
    Polygon const& points, Polygon const& tangents,
    KVORDynamicArray<double> const& parameters) requires std::same_as<Kind, Weighted3D>
    : BSpline(hermiteCurve(points, tangents, parameters)) {}

template BSpline<Weighted3D>::BSpline(Polygon const&, Polygon const&,
                                      KVORDynamicArray<double> const&);

}  // namespace norbel
