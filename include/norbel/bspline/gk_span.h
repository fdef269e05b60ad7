#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/base/gk_domain.h>
#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/export.h>

/// A rectangle of the parameter plane. Its tests are those of `Gk_Domain`, in both directions.
class NORBEL_API Gk_Span {
 public:
  /// The empty span.
  Gk_Span() = default;
  Gk_Span(Gk_Domain const& u, Gk_Domain const& v) : uDomain(u), vDomain(v) {}

  /// [u[0], u[1]] × [v[0], v[1]], with the tolerance `Gk_Def::FuzzKnot`.
  Gk_Span(double const* u, double const* v) : uDomain(u[0], u[1]), vDomain(v[0], v[1]) {}

  /// Widen the span to hold a point or another span. True when it changed.
  bool extend(KVORPoint2D const& p);
  bool extend(Gk_Span const& other);

  /// Whether either direction is empty or a single parameter.
  bool isDegenerate() const { return uDomain.isDegenerate() || vDomain.isDegenerate(); }

  /// p clamped into the span.
  KVORPoint2D stick(KVORPoint2D const& p) const {
    return {uDomain.stick(p[0]), vDomain.stick(p[1])};
  }

  /// The common part; empty in a direction in which there is none.
  [[nodiscard]] Gk_Span intersection(Gk_Span const& other) const;

  /// Whether this span lies in `outer`.
  bool isInside(Gk_Span const& outer) const;

  /// Whether `inner` lies in this span.
  bool Contains(Gk_Span const& inner) const;

  /// Whether all four bounds agree within `tol`.
  bool IsSameAs(Gk_Span const& other, double tol) const;

  /// The lengths in u and in v, never negative.
  KVORPoint2D getExtents() const;

  /// Corners 0 to 3 run counter-clockwise from (u low, v low); any other is the origin.
  KVORPoint2D corner(int i) const;

  /// Writes the low and the high bound of each direction.
  void GetDoubles(double* u, double* v) const;

  /// Becomes the rectangle of the images of corners 0 and 2, with the tolerance
  /// `Gk_Def::FuzzKnot`: the exact image unless the map mixes u and v. An empty domain is mapped
  /// as [0, 0], and so does not stay empty.
  void apply(Gk_BiLinMap const& map);

  Gk_Domain uDomain;
  Gk_Domain vDomain;
};
