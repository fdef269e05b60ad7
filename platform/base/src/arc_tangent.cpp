#include <norbel/base/arc_tangent.h>

#include <numbers>

namespace norbel::arc_tangent {

double ofExtremes(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  // Against an infinity, a finite side counts as a zero of its sign, and infinities as ones.
  if (std::isinf(x) || std::isinf(y)) {
    auto const unit = [](double v) { return std::copysign(std::isinf(v) ? 1.0 : 0.0, v); };
    return arcTangent(unit(y), unit(x));
  }
  if (x == 0.0 && y == 0.0) return std::copysign(std::signbit(x) ? std::numbers::pi : 0.0, y);

  // Powers of two scale both sides exactly, except a side so much the smaller that its angle
  // against the other rounds to nothing anyway: so it may also count as a zero.
  double const high = std::max(std::abs(x), std::abs(y));
  if (high < kSmallest) return arcTangent(y * 0x1p600, x * 0x1p600);
  if (high > kLargest) return arcTangent(y * 0x1p-512, x * 0x1p-512);
  if (high > 0x1p890) {
    bool const isSteep = std::abs(y) > std::abs(x);
    return arcTangent(isSteep ? y : std::copysign(0.0, y), isSteep ? std::copysign(0.0, x) : x);
  }
  return arcTangent(y * 0x1p100, x * 0x1p100);
}

}  // namespace norbel::arc_tangent
