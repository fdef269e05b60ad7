#pragma once

#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/export.h>

/// Repeats one period of another curve. Only `eval` folds its parameter; everything else is the
/// wrapped curve's own answer, and a clone is a copy of that curve without the period.
class NORBEL_API KVORPeriodicCurve3D : public KVORBaseCurve3D {
 public:
  /// Shares the curve. An empty B-spline curve stands in for a null one.
  KVORPeriodicCurve3D(KVORBaseCurve3DHandle const& curve, Gk_Domain const& period);

  /// t moved into the period.
  double principalParam(double t) const { return period_.principalParam(t); }

  /// The period.
  Gk_Domain principalRange() const override;

  /// There is none.
  bool GetParamScale(double& scale) const override;

  /// Moves the wrapped curve, for all its holders.
  void apply(KVORMorph3D const& morph) override;

  int GetKVORCurveType() const override;
  KVORPoint3D eval(double t, KVORCurveDerivatives3D* derivatives = nullptr) const override;
  double invert(KVORPoint3D const& point,
                KVORCurveDerivatives3D* derivatives = nullptr) const override;
  double invertNewton(KVORPoint3D const& point, KVORCurveDerivatives3D* derivatives,
                      double start) const override;
  double length(Gk_Domain const& range) const override;
  KVOIResult GetBoundingBox(Gk_Domain const& range, KVORBox3D& box) const override;

  [[nodiscard]] KVORBSplineDef3D bspline(Gk_Domain const& range, double tol,
                                         double* error) const override;
  [[nodiscard]] KVORBSplineDef3D bspline(Gk_Domain const& range, double tol) const;
  using KVORBaseCurve3D::bspline;

  void traverse(KVORCurveCallback3D* callback) const override;
  [[nodiscard]] KVORSnapper3D* getSnapper() const override;
  void dump(KVORStreamFormatter& out) const override;

 private:
  Gk_Domain period_;
  KVORBaseCurve3DHandle curve_;
};

using KVORPeriodicCurve3DHandle = KVORHandle<KVORPeriodicCurve3D>;
