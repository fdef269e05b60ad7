#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORMatrix.h>
#include <norbel/bspline/gk_partition.h>
#include <norbel/export.h>

#include <utility>

/// The basis functions of a knot vector of degree p, whose breaks it shares and never moves: those
/// at t itself, on every span however short, and within the knot tolerance beyond an end of the
/// domain those at that end.
///
/// `knotIndex`, unless null, receives the index k of the knot at which the span of t starts;
/// function i belongs to control point k − p + 1 + i. Knots without a span have no functions, and
/// k is −1.
class NORBEL_API Gk_BasisFunction {
 public:
  explicit Gk_BasisFunction(Gk_Partition knots) : knots_(std::move(knots)) {}

  /// The break at which the span of t starts; see `Gk_Partition::findSpan`.
  int findSpan(double t) const { return knots_.findSpan(t); }

  /// The values of the p + 1 functions that do not vanish on that span.
  KVORDynamicArray<double> basisFunctions(double t, int* knotIndex = nullptr) const;

  /// Element (d, i) is the derivative of order d of function i, for d up to `order`.
  KVORMatrixOfdouble derivBasisFunctions(double t, int order, int* knotIndex = nullptr) const;

 private:
  Gk_Partition knots_;
};
