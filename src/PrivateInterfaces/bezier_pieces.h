#pragma once

#include <norbel/bspline/gk_partition.h>

// The Bézier pieces of a B-spline, whose hulls hug it far closer than those of its control points.
// Points are homogeneous, `components` numbers each, `stride` numbers apart.
namespace norbel {

/// Turns the control points of the span whose first control point is `first`, in short-form
/// knots, into the Bézier points of that span.
void toBezier(Gk_Partition const& knots, int first, double* points, int stride, int components);

/// The same for `count` sets of control points of that span, `step` numbers apart, at the cost of
/// little more than one.
void toBezier(Gk_Partition const& knots, int first, double* points, int stride, int components,
              int count, int step);

/// The matrix, `order` × `order` row after row, that takes any control points of the span whose
/// first control point is `first` to its Bézier points: what the second `toBezier` applies.
void bezierMatrix(Gk_Partition const& knots, int first, double* matrix);

/// Applies such a matrix of `order` to `count` sets of control points as the second `toBezier`
/// does, for spans whose matrix is already known.
void applyBezierMatrix(double const* matrix, int order, double* points, int stride, int components,
                       int count, int step);

/// Splits the Bézier curve of `order` points at its middle by de Casteljau's algorithm: the first
/// half stays, and the second half goes to `second`.
void halve(double* points, double* second, int order, int stride, int components);

/// The same at the fraction `at` of its parameters instead of its middle.
void split(double* points, double* second, int order, int stride, int components, double at);

}  // namespace norbel
