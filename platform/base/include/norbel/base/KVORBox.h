#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/base/export.h>
#include <norbel/base/gk_domain.h>

#include <algorithm>
#include <array>

namespace norbel {

/// An axis-parallel box, one domain per axis; by default empty.
template <int Dim>
class KVOR_BASE_API Box {
 public:
  Box() = default;
  Box(Gk_Domain const& x, Gk_Domain const& y) requires(Dim == 2) : axes_{x, y} {}
  Box(Gk_Domain const& x, Gk_Domain const& y, Gk_Domain const& z) requires(Dim == 3)
      : axes_{x, y, z} {}

  /// The box of two points, in any order.
  Box(Point<Dim> const& a, Point<Dim> const& b) {
    ExtendTo(a);
    ExtendTo(b);
  }

  bool IsEmpty() const { return !std::ranges::all_of(axes_, &Gk_Domain::isFinite); }

  /// The corners, without padding; zero when the box is empty.
  Point<Dim> low() const { return corner(&Gk_Domain::low); }
  Point<Dim> high() const { return corner(&Gk_Domain::high); }

  KVOIResult Reset() {
    *this = Box();
    return kSuccess;
  }

  /// Replaces the contents by the box of two points.
  KVOIResult Set(Point<Dim> const& a, Point<Dim> const& b) {
    *this = Box(a, b);
    return kSuccess;
  }

  void ExtendTo(Point<Dim> const& point) {
    for (int i = 0; i < Dim; ++i) axes_[i].extend(point[i]);
  }
  void ExtendTo(Box const& other) {
    for (int i = 0; i < Dim; ++i) axes_[i].extend(other.axes_[i]);
  }

 private:
  Point<Dim> corner(double (Gk_Domain::*end)() const) const {
    Point<Dim> point;
    if (IsEmpty()) return point;
    for (int i = 0; i < Dim; ++i) point[i] = (axes_[i].*end)();
    return point;
  }

  std::array<Gk_Domain, Dim> axes_;
};

}  // namespace norbel

using KVORBox2D = norbel::Box<2>;
using KVORBox3D = norbel::Box<3>;
