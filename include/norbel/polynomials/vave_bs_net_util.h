#pragma once

#include <norbel/bspline/KVORBSplineDef.h>
#include <norbel/export.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

/// A surface net with the operations that its conversions to and from patches need.
class NORBEL_API VAVE_BSNetUtil3 : public KVORBSplineNetDef3D {
 public:
  /// Shares the storage of the net.
  VAVE_BSNetUtil3(KVORBSplineNetDef3D const& net) : KVORBSplineNetDef3D(net) {}

  /// Moves each inner control point that is nearer than `Gk_Def::FuzzPos` to one of its eight
  /// neighbours to their mean, row by row and for every holder. This changes the shape. Always
  /// true.
  bool removeDegen();

  /// Column j as a curve along u, sharing nothing. The index is not checked.
  KVORBSplineDef3D uBSpline(int j) const;

  /// Row i as a curve along v, with knots of its own; it shares the row's points.
  KVORBSplineDef3D vBSpline(int i) const;

  /// `KVORBSpline3D::addKnot` on every column, or row. Other holders keep the old net. False, with
  /// no change, for an empty net and for a break that lies outside the domain, or already has that
  /// multiplicity or the degree.
  bool addUKnot(int i, int multiplicity);
  bool addVKnot(int i, int multiplicity);

  /// A net of equal weights: this one if it is such a net or empty, `makeUNonRat` or `makeVNonRat`
  /// if the weights vary in one direction, or else the bicubic through degree + 1 samples per span
  /// each way, which is not periodic. The span stays. No tolerance is promised.
  [[nodiscard]] KVORBSplineNetDef3D makeNonRat() const;

  /// Unless all weights are 1, approximates every column, or row, as `VAVE_BSUtil3D::makeNonRat`
  /// does, and lays all of them on the knots of the first. The periodic flags stay.
  [[nodiscard]] KVORBSplineNetDef3D makeUNonRat() const;
  [[nodiscard]] KVORBSplineNetDef3D makeVNonRat() const;
};
