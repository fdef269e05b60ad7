/*
 * Checks that a radius test made on a squared distance agrees with comparing the square root
 * itself, including where squaring the radius rounds, underflows or overflows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PrivateInterfaces/below_radius.h"

namespace {

using norbel::BelowRadius;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

/// The squares a few steps on either side of `square`.
template <class Check>
void aroundSquare(double square, Check const& check) {
  double below = square;
  double above = square;
  for (int step = 0; step < 8; ++step) {
    check(below);
    check(above);
    // Zero, infinity and NaN stay as they are on this side or the other, so the walk is valid from
    // them too.
    below = std::nextafter(below, 0.0);
    above = std::nextafter(above, kInfinity);
  }
}

TEST(BelowRadius, TellsFromTheSquareWhatTheRootTells) {
  double const largest = std::numeric_limits<double>::max();
  double const least = std::numeric_limits<double>::denorm_min();
  // Radii whose squares round up, round down, are exact, underflow and overflow.
  for (double radius : {1.0, 0.1, 3.0, 1.0 / 3.0, 7.3e5, 1e-10, 1e-170, 1e-300, least, 1e155, 1e300,
                        largest, kInfinity}) {
    SCOPED_TRACE(radius);
    BelowRadius const isBelow(radius);
    auto const agrees = [&](double square) {
      EXPECT_EQ(isBelow(square), std::sqrt(square) < radius) << square;
    };
    // For 1e-170 the product is 0, yet the root of 0 is below the radius, so comparing with the
    // product would fail here.
    aroundSquare(radius * radius, agrees);
    for (double square : {0.0, least, 1.0, largest, kInfinity, std::nan("")})
      aroundSquare(square, agrees);
  }
}

TEST(BelowRadius, FindsNoSquareBelowARadiusThatIsNotPositive) {
  // Squaring −2 gives 4, which would wrongly admit 0 and 1.
  for (double radius : {0.0, -0.0, -2.0, -kInfinity, std::nan("")}) {
    BelowRadius const isBelow(radius);
    for (double square : {0.0, 1e-300, 1.0, 4.0, kInfinity}) {
      EXPECT_FALSE(isBelow(square)) << radius << " " << square;
    }
  }
}

}  // namespace
