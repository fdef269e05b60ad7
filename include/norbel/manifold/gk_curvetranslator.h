#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/export.h>

/// Makes a moved copy of the visited curve, and registers it with the map of the registered curves
/// on the way. Under a rigid morph every parameter keeps its point. The domain and the tolerance
/// play no part, and the visited curve is never changed.
class NORBEL_API Gk_CurveTranslator : public KVORCurveCallback3D {
 public:
  Gk_CurveTranslator(Gk_Domain const& domain, double tolerance, KVORMorph3D const& morph)
      : KVORCurveCallback3D(domain, tolerance, morph) {}

  /// An ellipse and a periodic B-spline are wrapped in a `KVORPeriodicCurve3D`. Any kind but these
  /// three is reported, and not copied.
  void doCallback(KVORLineDef3D const& line) override;
  void doCallback(KVOREllipseDef3D const& ellipse) override;
  void doCallback(KVORBSCurveDef3D const& curve) override;
  using KVORCurveCallback3D::doCallback;

  /// The copy; null until a visit has made one.
  KVORCurve3DHandle const& getResult() const { return result_; }

 private:
  void moveAndRegister(KVORBaseCurve3DHandle const& copy);

  KVORCurve3DHandle result_;
};
