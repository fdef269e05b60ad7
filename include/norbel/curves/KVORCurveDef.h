#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/base/gk_domain.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/export.h>

// The plain values that describe a curve of one exact kind, and that visitors are handed.
namespace norbel {

/// A root point and a direction, which keeps the length that it was given.
template <int Dim>
class NORBEL_API LineDef {
 public:
  LineDef() = default;
  LineDef(Point<Dim> const& rootPoint, Point<Dim> const& direction)
      : rootPoint_(rootPoint), direction_(direction) {}

  Point<Dim> const& rootPoint() const { return rootPoint_; }
  Point<Dim> const& direction() const { return direction_; }

  void apply(Morph<Dim> const& morph);
  void dump(KVORStreamFormatter& out) const;

  /// Where two lines cross as seen along `normal`: midway between them if they are skew. They must
  /// not be parallel.
  static Point<Dim> intersectPlanarLines(Point<Dim> const& normal, LineDef const& first,
                                         LineDef const& second) requires(Dim == 3);

 private:
  Point<Dim> rootPoint_;
  Point<Dim> direction_;
};

/// The curve center + cos t·major + sin t·minor. The axes carry the radii and are kept as given:
/// the minor one may be the longer.
template <int Dim>
class NORBEL_API EllipseDef {
 public:
  EllipseDef() = default;
  EllipseDef(Point<Dim> const& center, Point<Dim> const& majorAxis, Point<Dim> const& minorAxis)
      : center_(center), majorAxis_(majorAxis), minorAxis_(minorAxis) {}

  Point<Dim> const& center() const { return center_; }
  Point<Dim> const& majorAxis() const { return majorAxis_; }
  Point<Dim> const& minorAxis() const { return minorAxis_; }

  double majorRadius() const { return majorAxis_.Length(); }
  double minorRadius() const { return minorAxis_.Length(); }

  /// Whether the radii agree within `Gk_Def::FuzzPos`; the angle between the axes is not looked at.
  bool isCircle() const;

  /// The minor radius over the major one; exactly 1 for a circle.
  double radiusRatio() const;

  /// The unit vector along major × minor.
  Point<Dim> normal() const requires(Dim == 3);

  void apply(Morph<Dim> const& morph);

  /// Reverses the sense of travel.
  void reverseMinorAxis() { minorAxis_.Negate(); }

  void dump(KVORStreamFormatter& out) const;
  friend KVORStreamFormatter& operator<<(KVORStreamFormatter& out, EllipseDef const& ellipse) {
    ellipse.dump(out);
    return out;
  }

 private:
  Point<Dim> center_;
  Point<Dim> majorAxis_;
  Point<Dim> minorAxis_;
};

/// The B-spline form of a curve.
template <int Dim>
using CurveSpline = BSplineDef<Weighted<Dim>>;

/// A B-spline as a curve definition; by default empty. It shares knots and control points with the
/// B-spline that it is made from and with its own copies, so that all of them see its edits.
template <int Dim>
class NORBEL_API BSCurveDef {
 public:
  BSCurveDef() = default;
  BSCurveDef(CurveSpline<Dim> const& data) : data_(data) {}

  CurveSpline<Dim> const& getData() const { return data_; }
  Gk_Domain domain() const { return data_.domain(); }

  /// Afterwards the curve at −t is the former curve at t.
  void reverse() { data_.reverse(); }

  /// Maps the knots linearly, so that the curve runs over `range`.
  void reparametrize(Gk_Domain const& range) { data_.reparametrize(range); }

  void apply(Morph<Dim> const& morph) { data_.Transform(morph, false); }

  void dump(KVORStreamFormatter& out) const { data_.dump(out); }
  friend KVORStreamFormatter& operator<<(KVORStreamFormatter& out, BSCurveDef const& curve) {
    curve.dump(out);
    return out;
  }

 protected:
  CurveSpline<Dim> data_;
};

extern template class LineDef<2>;
extern template class LineDef<3>;
extern template class EllipseDef<2>;
extern template class EllipseDef<3>;

}  // namespace norbel

using KVORLineDef2D = norbel::LineDef<2>;
using KVORLineDef3D = norbel::LineDef<3>;
using KVOREllipseDef2D = norbel::EllipseDef<2>;
using KVOREllipseDef3D = norbel::EllipseDef<3>;
using KVORBSCurveDef2D = norbel::BSCurveDef<2>;
using KVORBSCurveDef3D = norbel::BSCurveDef<3>;
