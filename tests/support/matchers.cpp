/*
 * Compares points and domains within a tolerance and prints them in test failures. The four point
 * overloads share one template, which measures the length of the difference; domains are compared
 * by emptiness first and then by their ends. Messages write points and numbers through the
 * library's formatter, by way of `dumped`.
 */
#include "support/matchers.h"

namespace {

template <class Point>
testing::AssertionResult pointsAreNear(Point const& actual, Point const& expected, double tol) {
  double const gap = (actual - expected).Length();
  // Written as `gap <= tol` so that a NaN gap falls through to the failure.
  if (gap <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << dumped(actual) << " is " << dumped(gap) << " from "
                                     << dumped(expected) << ", more than " << dumped(tol);
}

}  // namespace

testing::AssertionResult isNear(KVORPoint2D const& actual, KVORPoint2D const& expected,
                                double tol) {
  return pointsAreNear(actual, expected, tol);
}

testing::AssertionResult isNear(KVORPoint3D const& actual, KVORPoint3D const& expected,
                                double tol) {
  return pointsAreNear(actual, expected, tol);
}

testing::AssertionResult isNear(KVORWeightPoint2D const& actual, KVORWeightPoint2D const& expected,
                                double tol) {
  return pointsAreNear(actual, expected, tol);
}

testing::AssertionResult isNear(KVORWeightPoint3D const& actual, KVORWeightPoint3D const& expected,
                                double tol) {
  return pointsAreNear(actual, expected, tol);
}

testing::AssertionResult isNear(Gk_Domain const& actual, Gk_Domain const& expected, double tol) {
  // Emptiness is compared first, so `isSame` is asked only about two domains of the same kind.
  if (actual.isFinite() == expected.isFinite() && actual.isSame(expected, tol)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << actual << " is not " << expected;
}

std::ostream& operator<<(std::ostream& out, KVORPoint const& point) { return out << dumped(point); }

std::ostream& operator<<(std::ostream& out, Gk_Domain const& domain) {
  if (!domain.isFinite()) return out << "the empty domain";
  return out << "[" << dumped(domain.low()) << ", " << dumped(domain.high()) << "]";
}
