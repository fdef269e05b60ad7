/*
 * Checks the raw arrays of a spline, the knots in one pass and the control points in another.
 * findKnotFault returns the first fault it meets, or null, and reports nothing itself;
 * requireSplineArrays hands that fault to require. requireControlPoints reads the coordinates
 * without a null test, so the null check in requireSplineArrays has to come first.
 */
#include "PrivateInterfaces/spline_arrays.h"

#include <norbel/base/gk_def.h>
#include <norbel/bspline/gk_partition.h>

#include <cmath>
#include <cstdint>

namespace norbel {
namespace {

constexpr Check kDegreeTooLow{"KVORBSplineDef", 1, "the degree is below 1"};
constexpr Check kArrayMissing{"KVORBSplineDef", 2, "an array of the spline is null"};
constexpr Check kNegativeMultiplicity{"KVORBSplineDef", 3, "a multiplicity is negative"};
constexpr Check kBreakNotFinite{"KVORBSplineDef", 4, "a break value is not finite"};
constexpr Check kBreaksDescend{"KVORBSplineDef", 5, "a break value lies below the one before"};
constexpr Check kNoSpan{"KVORBSplineDef", 6, "the knots enclose no span"};
constexpr Check kTooFewPoints{"KVORBSplineDef", 7, "there are fewer points than the knots imply"};
constexpr Check kPointNotFinite{"KVORBSplineDef", 9, "a control point is not finite"};
constexpr Check kWeightNotPositive{"KVORBSplineDef", 10,
                                   "a weight is not a finite positive number"};

/// The value of knot k, which must exist.
double knotValue(std::int64_t k, double const* breakValues, int const* multiplicities) {
  // With multiplicities 3, 1, 3 and k = 3, the first break takes 3 off and leaves 0, which is
  // below 1, so the value is that of break 1. A break of multiplicity 0 is passed over.
  int i = 0;
  for (; k >= multiplicities[i]; ++i) k -= multiplicities[i];
  return breakValues[i];
}

}  // namespace

Check const* findKnotFault(int degree, int pointCount, int breakCount, double const* breakValues,
                           int const* multiplicities) {
  if (degree < 1) return &kDegreeTooLow;
  if (!breakValues || !multiplicities) return &kArrayMissing;

  std::int64_t knotCount = 0;
  for (int i = 0; i < breakCount; ++i) {
    if (multiplicities[i] < 0) return &kNegativeMultiplicity;
    // A NaN compares false with everything, so the order test below would let it through.
    if (!std::isfinite(breakValues[i])) return &kBreakNotFinite;
    if (i > 0 && breakValues[i] < breakValues[i - 1]) return &kBreaksDescend;
    knotCount += multiplicities[i];
  }

  // Having at least 2 · degree knots keeps both indices below in range and in order. Degree 3 with
  // 7 knots gives knots 2 and 4, and asks for 5 points; without breaks the count is 0 and the
  // check ends here.
  if (knotCount / 2 < degree) return &kNoSpan;
  double const low = knotValue(degree - 1, breakValues, multiplicities);
  double const high = knotValue(knotCount - degree, breakValues, multiplicities);
  if (Gk_Func::equal(low, high, Gk_Def::FuzzKnot)) return &kNoSpan;
  if (pointCount < knotCount - degree + 1) return &kTooFewPoints;

  // Joining near breaks keeps the knots but may leave no span between them.
  Gk_Partition const joined(degree, breakValues, breakCount, multiplicities, breakCount, false,
                            Gk_Def::FuzzKnot);
  return joined.hasSpan() ? nullptr : &kNoSpan;
}

bool requireSplineArrays(int degree, int pointCount, double const* coordinates, int breakCount,
                         double const* breakValues, int const* multiplicities) {
  Check const* fault = findKnotFault(degree, pointCount, breakCount, breakValues, multiplicities);
  return fault ? require(false, *fault) : require(coordinates != nullptr, kArrayMissing);
}

bool requireControlPoints(int count, int dimension, double const* coordinates,
                          double const* weights) {
  // The 64-bit index keeps i * dimension + axis from overflowing an int.
  for (std::int64_t i = 0; i < count; ++i) {
    double const weight = weights ? weights[i] : 1.0;
    // Written as a negation so that a NaN weight fails too.
    if (!(weight > 0.0 && std::isfinite(weight))) return require(false, kWeightNotPositive);
    for (int axis = 0; axis < dimension; ++axis) {
      // The weighted coordinate is what the spline keeps.
      if (!std::isfinite(weight * coordinates[i * dimension + axis])) {
        return require(false, kPointNotFinite);
      }
    }
  }
  return require(true, kPointNotFinite);
}

}  // namespace norbel
