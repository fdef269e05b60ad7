#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/curves/KVORCurveCallback.h>
#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_sweptsurface.h>

#include <memory>

/// Carries the parameter of a curve to that of its B-spline form. This one serves the kinds whose
/// B-spline keeps the parameter of their definition.
class NORBEL_API Gk_CurveParamTraverser {
 public:
  /// `map` sends the curve's parameter to that of its definition.
  explicit Gk_CurveParamTraverser(Gk_LinMap const& map = {}) : map_(map) {}
  virtual ~Gk_CurveParamTraverser() = default;

  /// Where the curve's point at t lies on the definition's B-spline over `domain`, which is in the
  /// definition's parameter.
  virtual double traverseParam(double t, Gk_Domain const& domain);

  /// Where it lies on the curve's own B-spline over `range`, which is in the curve's parameter.
  double splineParam(double t, Gk_Domain range);

 private:
  Gk_LinMap map_;
};

/// The traverser of an ellipse, whose angle becomes the arc parameter of `Gk_NurbsConic`.
class NORBEL_API Gk_EllipseParamTraverser : public Gk_CurveParamTraverser {
 public:
  using Gk_CurveParamTraverser::Gk_CurveParamTraverser;

  double traverseParam(double t, Gk_Domain const& domain) override;

 private:
  Gk_NurbsConic conic_;
};

/// Makes the traverser of the visited curve. A kind that has none is reported.
class NORBEL_API Gk_CrvPrmTraverserFactory : public KVORCurveCallback3D {
 public:
  Gk_CrvPrmTraverserFactory() : KVORCurveCallback3D(Gk_Domain(), kNoTolerance, KVORMorph3D()) {}

  using KVORCurveCallback3D::doCallback;
  void doCallback(KVORLineDef3D const& line) override;
  void doCallback(KVOREllipseDef3D const& ellipse) override;
  void doCallback(KVORBSCurveDef3D const& curve) override;

  /// The one that was made last, which the caller owns; at first null.
  Gk_CurveParamTraverser* getTraverser() const { return traverser_; }

 private:
  static constexpr double kNoTolerance = -1.0;

  Gk_CurveParamTraverser* traverser_ = nullptr;
};

/// Carries the parameters of a swept surface to those of its net.
class NORBEL_API Gk_SweepParamTraverser {
 public:
  /// Reads the kind and the map that the profile has now. The definition may be null.
  explicit Gk_SweepParamTraverser(Gk_SweptSurface3Def const* definition);

  /// For the net over `span`. v always stays, and so does u when the profile has no traverser. A
  /// null point is left alone.
  void traverseParPoint(KVORPoint2D* point, Gk_Span const& span);

 private:
  std::unique_ptr<Gk_CurveParamTraverser> curveTraverser_;
};
