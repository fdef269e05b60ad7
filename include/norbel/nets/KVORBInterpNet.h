#pragma once

#include <norbel/export.h>
#include <norbel/nets/KVORBInterpPolygon.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

/// Bicubic interpolation of one homogeneous point at each pair of breaks of two clamped cubic knot
/// vectors. The u partition lays out the rows of the net, and the v partition the points of each
/// row, with tangent slots beside the points: north and south in u, east and west in v, and twists
/// where both meet.
///
/// As for `norbel::BInterp`, a slot holds a derivative or a control point, and nothing records
/// which. The usual order is: set or compute the derivatives, `fixTangents` in u and in v,
/// `bsplineNet()`. Each step works on whatever the net holds at that moment.
///
/// The knots and the net are shared with those given to a constructor and with copies, so every
/// edit reaches them. Indices count the breaks from 0 and are not checked.
class NORBEL_API KVORBInterpNetWeightPoint3D : public KVORBInterpPolygonWeight3D {
 public:
  /// Nothing to interpolate; `bsplineNet()` is the empty definition.
  KVORBInterpNetWeightPoint3D() = default;

  /// From the interpolation net, each of whose rows has points of its own.
  KVORBInterpNetWeightPoint3D(Gk_Partition const& u, Gk_Partition const& v,
                              KVORPolynetWeightPoint3D const& net, bool uPeriodic, bool vPeriodic);

  /// The data that reproduce `surface` on clamped knots, with control points in the slots, sharing
  /// nothing. A surface that is not bicubic is reported, and gives nothing to interpolate.
  explicit KVORBInterpNetWeightPoint3D(KVORBSplineNetDef3D const& surface);

  /// From the interpolation of the rows along u, and the knots of those rows.
  KVORBInterpNetWeightPoint3D(KVORBInterpPolygonWeight3D const& u, bool vPeriodic,
                              Gk_InterpPartition v);
  KVORBInterpNetWeightPoint3D(KVORBInterpPolygonWeight3D const& u, bool vPeriodic,
                              Gk_Partition const& v);
  KVORBInterpNetWeightPoint3D(Gk_InterpPartition const& v, KVORBInterpPolygonWeight3D const& u,
                              bool vPeriodic);

  /// An interpolator that shares nothing.
  [[nodiscard]] KVORBInterpNetWeightPoint3D Copy() const;

  Gk_Partition const& uKnots() const { return partition; }
  Gk_Partition const& vKnots() const { return vPartition_; }
  int uDegree() const { return uKnots().degree(); }
  int vDegree() const { return vKnots().degree(); }
  bool isUPeriodic() const { return periodic; }
  bool isVPeriodic() const { return vPeriodic_; }
  Gk_Span span() const { return {uKnots().domain(), vKnots().domain()}; }

  /// All rows, points and tangents alike.
  KVORPolygonNetWeight3D const& interpolationNet() const { return rows; }

  /// The interpolation of the rows along u.
  KVORBInterpPolygonWeight3D const& nestedInterp() const { return *this; }

  /// The interpolation along v of one row of the net, point row or not, whose points it shares.
  KVORBInterpWeightPoint3D vBInterp(int row) const {
    return {vPartition_, rows[row], vPeriodic_, false};
  }

  /// Whether u break i, or v break j, has a slot on that side.
  bool hasNorthTangent(int i) const { return partition.hasPlusTangent(i); }
  bool hasSouthTangent(int i) const { return partition.hasMinusTangent(i); }
  bool hasEastTangent(int j) const { return vPartition_.hasPlusTangent(j); }
  bool hasWestTangent(int j) const { return vPartition_.hasMinusTangent(j); }

  /// The point at the breaks (i, j), and the slots around it where the tests above say so.
  KVORWeightPoint3D& iPoint(int i, int j) { return slot(i, j, 0, 0); }
  KVORWeightPoint3D& northTangent(int i, int j) { return slot(i, j, 1, 0); }
  KVORWeightPoint3D& southTangent(int i, int j) { return slot(i, j, -1, 0); }
  KVORWeightPoint3D& eastTangent(int i, int j) { return slot(i, j, 0, 1); }
  KVORWeightPoint3D& westTangent(int i, int j) { return slot(i, j, 0, -1); }
  KVORWeightPoint3D& northEastTangent(int i, int j) { return slot(i, j, 1, 1); }
  KVORWeightPoint3D& northWestTangent(int i, int j) { return slot(i, j, 1, -1); }
  KVORWeightPoint3D& southEastTangent(int i, int j) { return slot(i, j, -1, 1); }
  KVORWeightPoint3D& southWestTangent(int i, int j) { return slot(i, j, -1, -1); }

  /// Estimate derivatives as `norbel::BInterp` does: `inU` one whole row, its v slots included;
  /// otherwise one slot of every row, which in a row of u derivatives gives the twist.
  void computeBeginTangent(bool inU);
  void computeEndTangent(bool inU);
  void computePlusTangent(bool inU, int i);
  void computeMinusTangent(bool inU, int i);

  /// Turn the slots of one direction, and the twists, from derivatives into control points and
  /// back.
  void fixTangents(bool inU);
  void unFixTangents(bool inU);

  /// The interpolant, from slots that hold control points. It shares nothing with this
  /// interpolator, so later edits of either leave the other as it is.
  [[nodiscard]] KVORBSplineNetDef3D bsplineNet() const;

  /// Maps the span onto `target`. The net stays, derivatives too.
  void reparametrize(Gk_Span const& target);

  /// Move the point that was at t to −t. The slots must hold control points.
  void reverseU();
  void reverseV();

  /// Moves the point that was at (u, v) to map(u, v). Derivatives are not rescaled, and a reversing
  /// map needs control points in the slots. A map that exchanges u and v first gives this
  /// interpolator storage of its own.
  void apply(Gk_BiLinMap const& map);

  /// Writes the v flag, both knot vectors and the net.
  void dump(KVORStreamFormatter& out) const;

 private:
  KVORWeightPoint3D& slot(int i, int j, int uSide, int vSide) {
    return rows[partition.rowOfBreak[i] + uSide][vPartition_.rowOfBreak[j] + vSide];
  }

  /// Calls `step` with the interpolator along u, or with that of each row along v.
  template <class Step>
  void along(bool inU, Step step);

  bool vPeriodic_ = false;
  Gk_InterpPartition vPartition_;
};
