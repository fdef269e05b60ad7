#pragma once

#include <norbel/base/export.h>
#include <norbel/base/gk_errmgr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

class KVORStreamFormatter;

/// A point of any kind, for code that must not know which. Both operands of an operation have the
/// same concrete type. On a concrete type nothing is dispatched.
class KVOR_BASE_API KVORPoint {
 public:
  virtual ~KVORPoint() = default;

  virtual KVORPoint& operator=(KVORPoint const& other) = 0;
  virtual KVORPoint& operator+=(KVORPoint const& other) = 0;
  virtual KVORPoint& operator-=(KVORPoint const& other) = 0;
  virtual KVORPoint& operator*=(double factor) = 0;
  virtual KVORPoint& operator/=(double divisor) = 0;

  /// The same as `-=`.
  virtual void Substract(KVORPoint const& other) = 0;

  /// Negates every component in place.
  virtual void Negate() = 0;

  /// The norm of all stored components, a weight included.
  virtual double Length() const = 0;

  /// The distance between the two Cartesian positions.
  virtual double DistanceTo(KVORPoint const& other) const = 0;
  virtual bool IsWithinTolerance(KVORPoint const& other, double tol) const = 0;

  /// Writes the stored components, as "(1, 2, 3)".
  virtual void Dump(KVORStreamFormatter& out) const = 0;

 protected:
  KVORPoint() = default;
  KVORPoint(KVORPoint const&) = default;

  static void dumpComponents(KVORStreamFormatter& out, std::span<double const> components);
};

namespace norbel {

template <int Dim>
class Affine;
template <int Dim>
class Morph;

/// The vector-space arithmetic that plain and weighted points share. `Self` is the point type.
template <class Self, int Size>
class KVOR_BASE_API Components : public KVORPoint {
 public:
  /// The number of stored components.
  static constexpr int kSize = Size;

  double& operator[](int i) {
    checkIndex(i, Size);
    return c_[i];
  }
  double const& operator[](int i) const {
    checkIndex(i, Size);
    return c_[i];
  }

  [[nodiscard]] Self Copy() const { return self(); }

  Self& operator+=(Self const& other) {
    for (int i = 0; i < Size; ++i) c_[i] += other[i];
    return self();
  }
  Self& operator-=(Self const& other) {
    for (int i = 0; i < Size; ++i) c_[i] -= other[i];
    return self();
  }
  Components& operator*=(double factor) final {
    for (double& c : c_) c *= factor;
    return *this;
  }
  Components& operator/=(double divisor) final {
    for (double& c : c_) c /= divisor;
    return *this;
  }
  void Substract(Self const& other) { *this -= other; }
  void Negate() final { *this *= -1.0; }

  friend Self operator+(Self a, Self const& b) { return a += b; }
  friend Self operator-(Self a, Self const& b) { return a -= b; }
  friend Self operator-(Self const& a) { return a * -1.0; }
  friend Self operator*(Self a, double factor) { return (a *= factor).self(); }
  friend Self operator*(double factor, Self const& a) { return a * factor; }
  friend Self operator/(Self a, double divisor) { return (a /= divisor).self(); }

  /// Exact equality of all components.
  friend bool operator==(Self const& a, Self const& b) {
    return std::equal(&a[0], &a[0] + Size, &b[0]);
  }

  double Length() const final { return std::sqrt(dot(self())); }

  double DistanceTo(Self const& other) const {
    return (self().GetCoords() - other.GetCoords()).Length();
  }
  bool IsWithinTolerance(Self const& other, double tol) const { return DistanceTo(other) <= tol; }

  void Dump(KVORStreamFormatter& out) const final { dumpComponents(out, c_); }

 protected:
  Components() = default;
  Components(Components const&) = default;
  Components& operator=(Components const& other) noexcept {
    for (int i = 0; i < Size; ++i) c_[i] = other.c_[i];
    return *this;
  }

  double dot(Self const& other) const {
    double sum = c_[0] * other[0];
    for (int i = 1; i < Size; ++i) sum += c_[i] * other[i];
    return sum;
  }

  double c_[Size] = {};

 private:
  Self& self() { return static_cast<Self&>(*this); }
  Self const& self() const { return static_cast<Self const&>(*this); }
  static Self const& same(KVORPoint const& point) { return static_cast<Self const&>(point); }

  // Private, so that mixing two concrete types does not compile.
  KVORPoint& operator=(KVORPoint const& other) final { return self() = same(other); }
  KVORPoint& operator+=(KVORPoint const& other) final { return *this += same(other); }
  KVORPoint& operator-=(KVORPoint const& other) final { return *this -= same(other); }
  void Substract(KVORPoint const& other) final { *this -= same(other); }
  double DistanceTo(KVORPoint const& other) const final { return DistanceTo(same(other)); }
  bool IsWithinTolerance(KVORPoint const& other, double tol) const final {
    return IsWithinTolerance(same(other), tol);
  }
};

/// A Cartesian position or vector; by default the origin.
template <int Dim>
class KVOR_BASE_API Point final : public Components<Point<Dim>, Dim> {
  using Components<Point, Dim>::c_;

 public:
  static constexpr int kDimension = Dim;

  Point() = default;
  Point(double x, double y) requires(Dim == 2) {
    c_[0] = x;
    c_[1] = y;
  }
  Point(double x, double y, double z) requires(Dim == 3) {
    c_[0] = x;
    c_[1] = y;
    c_[2] = z;
  }

  /// The point itself, so that generic code reads plain and weighted points alike.
  Point const& GetCoords() const { return *this; }

  /// The dot product.
  friend double operator*(Point const& a, Point const& b) { return a.dot(b); }

  /// The cross product a × b.
  static Point VectorProduct(Point const& a, Point const& b) requires(Dim == 3) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  }

  /// A unit copy of any non-zero vector, however short or long; zero for zero.
  [[nodiscard]] Point Normalize() const {
    double const square = *this * *this;
    if (square > kLeastSafeSquare && square <= std::numeric_limits<double>::max()) [[likely]] {
      return *this / std::sqrt(square);
    }
    double largest = 0.0;
    for (double c : c_) largest = std::max(largest, std::abs(c));
    if (largest == 0.0) return *this;
    Point const scaled = *this / largest;
    return scaled / scaled.Length();
  }

  /// A unit vector perpendicular to this one, the nearest to the axis that this one leans on
  /// least: x for z, and for zero.
  [[nodiscard]] Point Orthogonalize() const requires(Dim == 3) {
    Point const unit = Normalize();
    int least = 0;
    for (int i = 1; i < Dim; ++i) {
      if (std::abs(unit[i]) < std::abs(unit[least])) least = i;
    }
    Point axis;
    axis[least] = 1.0;
    return (axis - unit[least] * unit).Normalize();
  }

  void Transform(Affine<Dim> const& affine) { *this = affine * *this; }

  /// Moves a position, or with `asVector` a vector, which is scaled but not translated.
  void Transform(Morph<Dim> const& morph, bool asVector) {
    *this = asVector ? morph.mapVector(*this) : morph.mapPosition(*this);
  }

 private:
  /// Below this, squares of components lose digits to underflow.
  static constexpr double kLeastSafeSquare = 1e-290;
};

/// A homogeneous point, stored and indexed as (w·x, w·y[, w·z], w). Zero and negative weights are
/// ordinary; arithmetic acts on all components. The default is all zeros, the weight too.
template <int Dim>
class KVOR_BASE_API WeightPoint final : public Components<WeightPoint<Dim>, Dim + 1> {
  using Components<WeightPoint, Dim + 1>::c_;

 public:
  static constexpr int kDimension = Dim;

  WeightPoint() = default;

  /// Every component set to `value`: from 0.0, the start of a sum.
  explicit WeightPoint(double value) { std::fill_n(c_, Dim + 1, value); }

  /// With `isCartesian` the point of this position, else `coords` are already weighted.
  WeightPoint(Point<Dim> const& coords, double weight, bool isCartesian) {
    SetWeightedCoords(isCartesian ? weight * coords : coords);
    SetWeight(weight);
  }

  /// The Cartesian position; at weight 0, the stored coordinates.
  Point<Dim> GetCoords() const {
    return GetWeight() == 0.0 ? GetWeightedCoords() : GetWeightedCoords() / GetWeight();
  }

  double GetWeight() const { return c_[Dim]; }

  /// Leaves the weighted coordinates as they are, and so moves the position.
  void SetWeight(double weight) { c_[Dim] = weight; }

  Point<Dim> GetWeightedCoords() const {
    Point<Dim> coords;
    for (int i = 0; i < Dim; ++i) coords[i] = c_[i];
    return coords;
  }
  void SetWeightedCoords(Point<Dim> const& coords) {
    for (int i = 0; i < Dim; ++i) c_[i] = coords[i];
  }

  /// Moves the position by `offset` and keeps the weight.
  void Shift(Point<Dim> const& offset) {
    SetWeightedCoords(GetWeightedCoords() + GetWeight() * offset);
  }

  void Transform(Affine<Dim> const& affine) { SetWeightedCoords(affine * GetWeightedCoords()); }

  /// Moves the position and keeps the weight; with `asVector`, without the translation.
  void Transform(Morph<Dim> const& morph, bool asVector) {
    SetWeightedCoords(morph.mapVector(GetWeightedCoords()));
    if (!asVector) Shift(morph.translation());
  }
};

}  // namespace norbel

using KVORPoint2D = norbel::Point<2>;
using KVORPoint3D = norbel::Point<3>;
using KVORWeightPoint2D = norbel::WeightPoint<2>;
using KVORWeightPoint3D = norbel::WeightPoint<3>;
