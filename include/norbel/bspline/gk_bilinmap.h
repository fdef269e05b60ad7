#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/gk_def.h>
#include <norbel/base/gk_linmap.h>
#include <norbel/export.h>

#include <cmath>
#include <limits>

/// One row of an affine map of the parameter plane: (u, v) ↦ uCoefficient·u + vCoefficient·v +
/// shift.
class NORBEL_API Gk_LinMapExt {
 public:
  /// The row that gives u itself, or else v.
  constexpr explicit Gk_LinMapExt(bool forU) : Gk_LinMapExt(Gk_LinMap(), forU) {}

  /// The row that applies `map` to u, or else to v.
  constexpr Gk_LinMapExt(Gk_LinMap const& map, bool forU)
      : Gk_LinMapExt(forU ? map.scale() : 0.0, forU ? 0.0 : map.scale(), map.shift()) {}

  constexpr Gk_LinMapExt(double ofU, double ofV, double constant)
      : uCoefficient(ofU), vCoefficient(ofV), shift(constant) {}

  /// Whether all three numbers agree within `Gk_Def::FuzzReal`.
  bool operator==(Gk_LinMapExt const& other) const;

  /// The row as a map of u alone, or of v alone, with its shift.
  constexpr Gk_LinMap getUMap() const { return {uCoefficient, shift}; }
  constexpr Gk_LinMap getVMap() const { return {vCoefficient, shift}; }

  double apply(KVORPoint2D const& p) const {
    return uCoefficient * p[0] + vCoefficient * p[1] + shift;
  }

  double uCoefficient;
  double vCoefficient;
  double shift;
};

/// An affine map of the parameter plane; by default the identity. Zero means within
/// `Gk_Def::FuzzReal` of 0. Members that need a determinant report a zero one, and go on with it.
class NORBEL_API Gk_BiLinMap {
 public:
  constexpr Gk_BiLinMap() = default;
  constexpr Gk_BiLinMap(Gk_LinMapExt const& u, Gk_LinMapExt const& v) : uRow(u), vRow(v) {}

  KVORPoint2D apply(KVORPoint2D const& p) const { return {uRow.apply(p), vRow.apply(p)}; }

  /// The point that is sent to p, by Cramer's rule. A numerator lost in the rounding of its two
  /// products gives exactly 0; any other is divided out, however small, so that a parameter near 0
  /// comes back as itself.
  KVORPoint2D invert(KVORPoint2D const& p) const {
    double const det = determinant();
    if (isZero(det)) [[unlikely]] {
      reportSingularInversion();
    }
    double const x = p[0] - uRow.shift;
    double const y = p[1] - vRow.shift;
    return {quotient(x * vRow.vCoefficient, y * uRow.vCoefficient, det),
            quotient(y * uRow.uCoefficient, x * vRow.uCoefficient, det)};
  }

  /// The inverse map, in which a zero coefficient is exactly 0.
  [[nodiscard]] Gk_BiLinMap inverse() const;

  /// Becomes `other` after this map when `otherAfter` is set, else this map after `other`.
  Gk_BiLinMap& compose(Gk_BiLinMap const& other, bool otherAfter);

  constexpr double determinant() const {
    return uRow.uCoefficient * vRow.vCoefficient - vRow.uCoefficient * uRow.vCoefficient;
  }

  /// Whether the map is exactly the identity.
  constexpr bool isIdentity() const {
    return uRow.uCoefficient == 1.0 && uRow.vCoefficient == 0.0 && uRow.shift == 0.0 &&
           vRow.uCoefficient == 0.0 && vRow.vCoefficient == 1.0 && vRow.shift == 0.0;
  }

  /// Whether the map keeps the orientation of the plane.
  bool isForward() const;

  /// Whether the map exchanges u and v. One that neither exchanges them nor keeps them apart is
  /// reported, and gives false.
  bool isCross() const;

  Gk_LinMapExt uRow{true};   ///< Gives the new u.
  Gk_LinMapExt vRow{false};  ///< Gives the new v.

 private:
  static bool isZero(double x) { return Gk_Func::equal(x, 0.0, Gk_Def::FuzzReal); }

  /// (a − b) / det, and exactly 0 where a − b is within the rounding of a and b.
  static double quotient(double a, double b, double det) {
    constexpr double kRounding = 4.0 * std::numeric_limits<double>::epsilon();
    double const numerator = a - b;
    return std::abs(numerator) <= kRounding * (std::abs(a) + std::abs(b)) ? 0.0 : numerator / det;
  }
  [[gnu::cold]] static void reportSingularInversion();
};

/// A map has no stream form: this reports, and writes nothing.
NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out, Gk_BiLinMap const& map);
