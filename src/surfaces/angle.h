#pragma once

#include <norbel/base/KVORPoint.h>

#include <cmath>

namespace norbel {

/// An angle by its cosine and sine, which are all that evaluation needs of it.
struct Angle {
  static Angle of(double radians) { return {std::cos(radians), std::sin(radians)}; }

  /// The direction of (x, y); 0 at the origin.
  static Angle towards(double x, double y) {
    KVORPoint2D const unit = KVORPoint2D(x, y).Normalize();
    return unit == KVORPoint2D() ? Angle{1.0, 0.0} : Angle{unit[0], unit[1]};
  }

  /// The derivatives of cosine and sine: each order advances the angle by a quarter turn.
  Angle derivative(int order) const {
    Angle const odd = (order & 1) != 0 ? Angle{-sine, cosine} : *this;
    return (order & 2) != 0 ? Angle{-odd.cosine, -odd.sine} : odd;
  }

  /// The radius vector at this angle of the ellipse with the axes a and b.
  KVORPoint3D on(KVORPoint3D const& a, KVORPoint3D const& b) const { return cosine * a + sine * b; }

  double cosine;
  double sine;
};

}  // namespace norbel
