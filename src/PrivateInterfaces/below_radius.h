#pragma once

#include <cmath>
#include <limits>

namespace norbel {

/// Tells whether √square < radius from a square alone, which is not negative: a square root is
/// rounded correctly and so grows with the square, and the squares whose roots stay below the
/// radius are those up to a threshold, found once. No square is below a radius that is not
/// positive, nor below one that is not a number.
class BelowRadius {
 public:
  explicit BelowRadius(double radius) {
    if (!(radius > 0.0)) return;
    double const infinity = std::numeric_limits<double>::infinity();
    threshold_ = radius * radius;
    while (!(std::sqrt(threshold_) < radius)) threshold_ = std::nextafter(threshold_, 0.0);
    while (std::sqrt(std::nextafter(threshold_, infinity)) < radius) {
      threshold_ = std::nextafter(threshold_, infinity);
    }
  }

  bool operator()(double square) const { return square <= threshold_; }

 private:
  double threshold_ = -1.0;
};

}  // namespace norbel
