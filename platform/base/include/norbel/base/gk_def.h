#pragma once

#include <norbel/base/arc_tangent.h>
#include <norbel/base/export.h>

#include <cmath>
#include <numbers>

/// The process-wide tolerances, which the kernel reads at each use, and its constants.
struct KVOR_BASE_API Gk_Def {
  static constinit double FuzzPos;   ///< Positions; 1e-6.
  static constinit double FuzzSnap;  ///< Snapping; 1e-5.
  static constinit double FuzzKnot;  ///< Knot values; 1e-10.
  static constinit double FuzzReal;  ///< Parameters and vectors; 1e-11.

  static constexpr double KVORPI = std::numbers::pi;
  static constexpr double KVOR2PI = 2.0 * KVORPI;
};

/// Tolerant comparisons and small numeric functions.
struct KVOR_BASE_API Gk_Func {
  /// |a − b| ≤ tol; false for NaN.
  static bool equal(double a, double b, double tol) { return std::abs(a - b) <= tol; }

  /// a ≤ b + tol; false for NaN.
  static constexpr bool lesseq(double a, double b, double tol) { return a <= b + tol; }

  /// Whether x lies outside [lo, hi].
  static constexpr bool notInRange(double lo, double x, double hi) { return x < lo || x > hi; }

  /// The angle of (x, y) in [−π, π]; 0 at the origin, whatever the signs of its zeros.
  static double atan2(double y, double x) {
    return x == 0.0 && y == 0.0 ? 0.0 : norbel::arcTangent(y, x);
  }

  /// n choose k, exact whenever a double can hold it; 0 for k outside 0 … n.
  static double binCoeff(int n, int k);

  /// The fraction of a weighted segment, with end weights w0 and w1, whose point lies at the
  /// Cartesian fraction r.
  static constexpr double projectConvexRatio(double r, double w0, double w1) {
    double const denominator = r * w0 + (1.0 - r) * w1;
    return denominator == 0.0 ? r : r * w0 / denominator;
  }
};
