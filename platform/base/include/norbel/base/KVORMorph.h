#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/export.h>

#include <array>
#include <cmath>

/// A linear map of either dimension.
class KVOR_BASE_API KVORAffine {
 public:
  virtual ~KVORAffine() = default;
  virtual double determinant() const = 0;

 protected:
  KVORAffine() = default;
  KVORAffine(KVORAffine const&) = default;
  KVORAffine& operator=(KVORAffine const&) = default;
};

/// What morphs of both dimensions answer.
class KVOR_BASE_API KVORMorph {
 public:
  /// The uniform scale, which is positive and not part of the linear map.
  double scaleFactor() const { return scale_; }

  /// Whether the linear map reverses orientation.
  bool isMirror() const { return mirror_; }

 protected:
  KVORMorph(double scale, bool mirror) : scale_(scale), mirror_(mirror) {}

 private:
  double scale_;
  bool mirror_;
};

namespace norbel {

/// A linear map; by default the identity.
template <int Dim>
class KVOR_BASE_API Affine final : public KVORAffine {
 public:
  using Vector = Point<Dim>;

  Affine() {
    for (int i = 0; i < Dim; ++i) rows_[i][i] = 1.0;
  }

  /// The coefficients of output coordinate i.
  Vector const& GetRow(int i) const { return rows_[i]; }

  /// The image of axis i.
  Vector GetColumn(int i) const {
    Vector column;
    for (int row = 0; row < Dim; ++row) column[row] = rows_[row][i];
    return column;
  }
  void SetColumn(int i, Vector const& image) {
    for (int row = 0; row < Dim; ++row) rows_[row][i] = image[row];
  }

  Vector operator*(Vector const& v) const {
    Vector image;
    for (int row = 0; row < Dim; ++row) image[row] = rows_[row] * v;
    return image;
  }

  /// The matrix product: this map after `first`.
  Affine operator*(Affine const& first) const {
    Affine product;
    for (int i = 0; i < Dim; ++i) product.SetColumn(i, *this * first.GetColumn(i));
    return product;
  }

  double determinant() const override { return rows_[0] * cofactors(0); }

  /// The inverse of a regular map, orthonormal or not.
  [[nodiscard]] Affine inverse() const {
    double const det = determinant();
    Affine result;
    for (int i = 0; i < Dim; ++i) result.SetColumn(i, cofactors(i) / det);
    return result;
  }

 private:
  Vector cofactors(int row) const {
    Vector const& next = rows_[(row + 1) % Dim];
    if constexpr (Dim == 2) {
      return row == 0 ? Vector(next[1], -next[0]) : Vector(-next[1], next[0]);
    } else {
      return Vector::VectorProduct(next, rows_[(row + 2) % Dim]);
    }
  }

  std::array<Vector, Dim> rows_;
};

/// The placement x ↦ translation + scale·(affine·x); by default the identity.
template <int Dim>
class KVOR_BASE_API Morph final : public KVORMorph {
 public:
  using Vector = Point<Dim>;

  Morph() : Morph(1.0) {}
  explicit Morph(double scale) : KVORMorph(scale, false) {}
  explicit Morph(Vector const& translation) : KVORMorph(1.0, false), translation_(translation) {}
  Morph(Affine<Dim> const& affine, Vector const& translation, double scale)
      : KVORMorph(scale, affine.determinant() < 0.0), affine_(affine), translation_(translation) {}

  /// The right-handed rotation about an axis of any length through the origin; the identity for a
  /// zero axis.
  Morph(Vector const& axis, double angle) requires(Dim == 3) : Morph() {
    Vector const n = axis.Normalize();
    if (n == Vector()) return;
    double const cosine = std::cos(angle);
    double const sine = std::sin(angle);
    for (int i = 0; i < Dim; ++i) {
      Vector const e = affine_.GetColumn(i);
      Vector const along = n[i] * n;
      affine_.SetColumn(i, along + cosine * (e - along) + sine * Vector::VectorProduct(n, e));
    }
  }

  Affine<Dim> const& affine() const { return affine_; }
  Vector const& translation() const { return translation_; }

  /// The image of a vector: turned and scaled, not translated.
  [[nodiscard]] Vector mapVector(Vector const& v) const { return scaleFactor() * (affine_ * v); }
  [[nodiscard]] Vector mapPosition(Vector const& p) const { return translation_ + mapVector(p); }

  /// This morph first, then `next`.
  [[nodiscard]] Morph multiply(Morph const& next) const {
    return {next.affine_ * affine_, next.mapPosition(translation_),
            next.scaleFactor() * scaleFactor()};
  }

  [[nodiscard]] Morph inverse() const {
    Affine<Dim> const back = affine_.inverse();
    return {back, -(back * translation_) / scaleFactor(), 1.0 / scaleFactor()};
  }

 private:
  Affine<Dim> affine_;
  Vector translation_;
};

}  // namespace norbel

using KVORAffine2D = norbel::Affine<2>;
using KVORAffine3D = norbel::Affine<3>;
using KVORMorph2D = norbel::Morph<2>;
using KVORMorph3D = norbel::Morph<3>;
