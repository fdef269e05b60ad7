#pragma once

#include <norbel/curves/KVORSnapper.h>
#include <norbel/export.h>

/// A snap controller for both dimensions with tolerances of its own, and a stack of 3D snappers
/// under its control. The stack starts with the coordinate axes, their diagonals and the origin.
class NORBEL_API Gk_SnapSys : public KVORSnapController2D, public KVORSnapController3D {
 public:
  Gk_SnapSys(double posTol, double vecTol, bool orthoSnap);

  double getVecTol() const override;
  double getPosTol() const override;
  bool isOrthoSnap() const override;

  using KVORSnapController2D::snapPos;
  using KVORSnapController2D::snapUnitVec;
  using KVORSnapController3D::snapPos;
  using KVORSnapController3D::snapUnitVec;

  /// Takes ownership and control of a snapper, which is tried before all earlier ones. Null is
  /// ignored.
  void pushSnapper(KVORSnapper3D* snapper);

  /// Offer the value to every snapper in turn; true when any of them snapped it.
  bool snapPoint(KVORPoint3D* point);
  bool snapUnitVector(KVORPoint3D* vector);

 private:
  double posTol;
  double vecTol;
  bool orthoSnap;
  KVORSnapperStack3D snapperStack;
};
