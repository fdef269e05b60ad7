#pragma once

#include <norbel/export.h>
#include <norbel/nets/KVORBSplineNetDef3D.h>

/// Brings a B-spline surface towards tangent continuity (G1) at its joints: the inner breaks whose
/// multiplicity is the degree. The repairs change the shape, and round off real creases too.
class NORBEL_API Gk_BSplNetDiscUtil {
 public:
  /// Works on the caller's net; on a null one nothing happens and both tests are false. A seam is
  /// smooth where its control point lies off the chord of its neighbours by at most
  /// `deviationTolerance` times the chord's length.
  Gk_BSplNetDiscUtil(KVORBSplineNetDef3D* net, double deviationTolerance)
      : deviationTolerance_(deviationTolerance), net_(net) {}

  /// `makeG1KnotRemoval`, then `makeG1BezFootTweak`.
  void makeG1();

  /// In each non-rational direction of degree 2 or more, takes from every joint one knot and its
  /// row or column. The result has storage of its own, so other holders keep the old surface.
  void makeG1KnotRemoval();

  /// In each direction of degree 2 or more, moves the row or column of every joint and of a smooth
  /// seam between its neighbours, after flattening the nine points around each crossing of two
  /// joints: in place, for every holder. Only a non-rational net becomes exactly smooth. Weights
  /// stay, but for the last row or column at such a seam, which becomes a copy of the first.
  void makeG1BezFootTweak();

  /// Makes each direction of degree 1 with more than two rows or columns the straight, open span
  /// between the outer ones. The result has storage of its own, and fresh pole codes.
  void removeFirstOrderKnots();

  /// Whether that direction is periodic with clamped ends, and smooth all along its seam.
  bool isG1AtUSeam() const;
  bool isG1AtVSeam() const;

 private:
  double deviationTolerance_;
  KVORBSplineNetDef3D* net_;
};
