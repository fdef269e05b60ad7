#pragma once

#include <norbel/base/KVORMatrix.h>
#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/export.h>
#include <norbel/nets/KVORPolynet.h>

/// A B-spline surface as a plain value: a B-spline along u whose control points are rows along v.
///
/// Copies share knots and control points, as does a definition with the parts that it is made of,
/// so every holder sees an edit in place; `Copy()` shares nothing. Give each direction knots of its
/// own and each row points of its own, or they are edited twice.
///
/// Evaluation is homogeneous and does not fold a periodic parameter: outside the span the outer
/// patches continue. Within the knot tolerance of a break it answers as at that break, which it
/// leaves where it is, and it gives zero points where control points are missing.
class NORBEL_API KVORBSplineNetDef3D : public KVORBSplineDefPolygon3D {
 public:
  /// Which boundaries of a direction have collapsed to a point: rows for u, columns for v.
  /// `kFirstPole` and `kLastPole` are bits, of which `kPoleNotComputed` has neither.
  enum Pole : int { kNoPole, kFirstPole, kLastPole, kBothPoles, kPoleNotComputed };

  /// The empty definition.
  KVORBSplineNetDef3D() = default;

  /// From its parts. The pole codes given hold only when a degree is 0; otherwise `setPoles`
  /// replaces them, and with `collapse` rewrites the caller's net. Rows that differ in length are
  /// reported, and give the empty definition.
  KVORBSplineNetDef3D(Gk_Partition const& u, Gk_Partition const& v,
                      KVORPolynetWeightPoint3D const& net, bool uPeriodic, bool vPeriodic,
                      Pole uPole = kPoleNotComputed, Pole vPole = kPoleNotComputed,
                      bool collapse = false);

  /// From a spline of rows and the knots of those rows.
  KVORBSplineNetDef3D(KVORBSplineDefPolygon3D const& uSpline, bool vPeriodic,
                      Gk_Partition const& v);

  /// From Cartesian coordinates, row after row, and breaks in short form; null `weights` are all 1.
  /// Rows and columns beyond those that the knots imply are left out. Breaks within the knot
  /// tolerance of each other are joined, as `Gk_Partition` does. Arrays that describe no net,
  /// points that are not finite or whose weights are not positive, or a net flagged periodic in a
  /// direction in which it does not close within `Gk_Def::FuzzPos`, are reported, and give the
  /// empty definition.
  KVORBSplineNetDef3D(int uDegree, int vDegree, int uCount, int vCount, double const* coordinates,
                      double const* weights, int uBreakCount, double const* uValues,
                      int const* uMultiplicities, int vBreakCount, double const* vValues,
                      int const* vMultiplicities, bool uPeriodic, bool vPeriodic, bool collapse);

  /// A definition that shares nothing, with fresh pole codes.
  [[nodiscard]] KVORBSplineNetDef3D Copy() const;

  // The two directions

  Gk_Partition const& uKnots() const { return knots(); }
  Gk_Partition const& vKnots() const { return vKnots_; }

  /// For edits; the caller keeps the control net in step.
  Gk_Partition& uKnots() { return knots(); }
  Gk_Partition& vKnots() { return vKnots_; }

  int uDegree() const { return degree(); }
  int vDegree() const { return vKnots_.degree(); }
  Gk_Span span() const { return {domain(), vKnots_.domain()}; }

  bool isUPeriodic() const { return isPeriodic(); }
  bool isVPeriodic() const { return vPeriodic_; }
  void setVPeriodicFlag(bool periodic) { vPeriodic_ = periodic; }

  /// Whether both ends of that domain have the degree as their multiplicity.
  bool isUClampedEnds() const { return isClampedEnds(); }
  bool isVClampedEnds() const { return vKnots_.isClamped(true) && vKnots_.isClamped(false); }

  // The control net

  /// The number of rows, and of points in a row.
  int uSize() const { return controlNet().size(); }
  int vSize() const { return controlNet().empty() ? 0 : controlNet().front().size(); }

  KVORPolygonNetWeight3D const& controlNet() const { return controlPoints(); }
  KVORPolygonNetWeight3D& controlNet() { return controlPoints(); }

  /// Point j of row i; the indices are not checked.
  KVORWeightPoint3D const& controlPoint(int i, int j) const { return controlNet()[i][j]; }
  KVORWeightPoint3D& controlPoint(int i, int j) { return controlNet()[i][j]; }

  /// Whether there is nothing to evaluate: a direction has no span, or control points are missing.
  bool isEmpty() const {
    return KVORBSplineDefPolygon3D::isEmpty() || !vKnots_.hasSpan() ||
           vSize() < vKnots_.pointCount();
  }

  /// Whether the weights vary from row to row, or within a row. True without control points.
  bool isURational() const { return isRational(); }
  bool isVRational() const;

  /// The codes as last computed: moving control points does not change them.
  Pole uPole() const { return uPole_; }
  Pole vPole() const { return vPole_; }

  /// Computes both codes by the tests of `KVORPolynetUtil`, and with `collapse` makes the poles
  /// exact. A direction that is not clamped at both ends has no pole. When rows have come to differ
  /// in length, both codes are `kPoleNotComputed`.
  void setPoles(bool collapse, double tol);

  // Evaluation

  /// The homogeneous point at (u, v).
  KVORWeightPoint3D eval(KVORPoint2D const& uv) const;

  /// A square of `order` + 1 rows, whose entry (k, l) is the homogeneous derivative of order k in u
  /// and l in v. Entries with k + l > `order` are zero. A negative order gives the empty matrix.
  KVORMatrixOfKVORWeightPoint3D evalDeriv(KVORPoint2D const& uv, int order) const;

  /// The same without allocating, up to the order that fills the square `derivatives`; an empty
  /// matrix is left as it is.
  void evalDeriv(KVORPoint2D const& uv, KVORMatrixOfKVORWeightPoint3D& derivatives) const;

  /// Moves the homogeneous point at (u, v) by `error`, with the least change of the control points.
  /// A seam stays closed, but a pole may open.
  void adjustError(KVORPoint2D const& uv, KVORWeightPoint3D const& error);

  // Changes of parameter and of place

  /// Reverse a direction: the point that was at t is at −t. `reverse` is `reverseU`.
  void reverse() override;
  void reverseU() { reverse(); }
  void reverseV();

  /// The surface with u and v exchanged, sharing nothing.
  [[nodiscard]] KVORBSplineNetDef3D transpose() const;

  /// Moves the point that was at (u, v) to map(u, v), and returns another holder of the result.
  /// A map that exchanges u and v first gives this definition storage of its own.
  KVORBSplineNetDef3D apply(Gk_BiLinMap const& map);

  /// Moves every control point, as a position or `asVector`.
  void morph(KVORMorph3D const& morph, bool asVector) { Transform(morph, asVector); }

  void dump(KVORStreamFormatter& out) const override;

 private:
  bool vPeriodic_ = false;
  Gk_Partition vKnots_;
  Pole uPole_ = kPoleNotComputed;
  Pole vPole_ = kPoleNotComputed;
};

NORBEL_API KVORStreamFormatter& operator<<(KVORStreamFormatter& out,
                                           KVORBSplineNetDef3D const& surface);
