#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/base/gk_domain.h>
#include <norbel/base/gk_linmap.h>
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/KVORCurveDef.h>
#include <norbel/curves/KVORICurveDef.h>
#include <norbel/export.h>

namespace norbel {

/// What the curve visitors of both dimensions have in common. Derive from `KVORCurveCallback2D` or
/// `KVORCurveCallback3D`, and make one visitor for each traversal.
template <int Dim>
class NORBEL_API CurveVisitor {
 public:
  /// The empty domain, the tolerance `Gk_Def::FuzzPos` and the identity morph.
  CurveVisitor() = default;
  CurveVisitor(Gk_Domain const& domain, double tolerance, Morph<Dim> const& morph)
      : morph_(morph), domain_(domain), tolerance_(tolerance) {}
  virtual ~CurveVisitor() = default;

  /// One visit for each kind of definition. One that is not overridden reports and does nothing.
  virtual void doCallback(LineDef<Dim> const& line);
  virtual void doCallback(EllipseDef<Dim> const& ellipse);
  virtual void doCallback(BSCurveDef<Dim> const& curve);

  /// The visit of a curve that has no definition to hand over.
  virtual void doDefaultCallback(BaseCurve<Dim> const* curve) = 0;

  /// Takes in the map of a registered curve that the traversal passes on its way to the definition.
  void apply(Gk_LinMap const& map);

  /// The maps taken in so far. In 3D it sends the visitor's parameter to the definition's, in 2D
  /// the definition's to the visitor's.
  Gk_LinMap const& getMap() const { return map_; }

  /// The range of interest, in the visitor's parameter.
  Gk_Domain const& getDomain() const { return domain_; }

 protected:
  Morph<Dim> morph_;  ///< For visitors that build moved geometry.
  Gk_LinMap map_;
  Gk_Domain domain_;
  double tolerance_ = Gk_Def::FuzzPos;
};

extern template class CurveVisitor<2>;
extern template class CurveVisitor<3>;

}  // namespace norbel

/// A visitor of parameter curves.
class NORBEL_API KVORCurveCallback2D : public norbel::CurveVisitor<2> {
 public:
  using CurveVisitor::CurveVisitor;

  /// Approximates the curve over the visitor's domain and within its tolerance, takes the domain of
  /// the resulting B-spline as its own, and visits that B-spline.
  void doDefaultCallback(KVORBaseCurve2D const* curve) override;
};

/// A visitor of curves in model space.
class NORBEL_API KVORCurveCallback3D : public norbel::CurveVisitor<3> {
 public:
  using CurveVisitor::CurveVisitor;
  using CurveVisitor::doCallback;

  /// Both report and do nothing.
  virtual void doCallback(KVORICurveDef3D const& curve);
  void doDefaultCallback(KVORBaseCurve3D const* curve) override;
};

namespace norbel {

/// Records the kind of the visited curve, for `getType()`.
template <int Dim>
class NORBEL_API CurveTypeRecorder : public KVORCurveType, public CurveCallback<Dim> {
 public:
  CurveTypeRecorder() : CurveCallback<Dim>(Gk_Domain(), kNoTolerance, Morph<Dim>()) {}

  using CurveCallback<Dim>::doCallback;
  void doCallback(LineDef<Dim> const&) override { type_ = kLine; }
  void doCallback(EllipseDef<Dim> const&) override { type_ = kEllipse; }
  void doCallback(BSCurveDef<Dim> const&) override { type_ = kBSpline; }
  void doDefaultCallback(BaseCurve<Dim> const*) override { type_ = kOther; }

 private:
  static constexpr double kNoTolerance = -1.0;
};

}  // namespace norbel

using KVORCurveTypeCallback2D = norbel::CurveTypeRecorder<2>;

/// Records the kind of a 3D curve, which may also be an intersection curve.
class NORBEL_API KVORCurveTypeCallback3D : public norbel::CurveTypeRecorder<3> {
 public:
  using CurveTypeRecorder::doCallback;
  void doCallback(KVORICurveDef3D const&) override { type_ = kIntersection; }
};

/// Measures the arc of a circle over a range of angles. Any other ellipse leaves the length as it
/// is; any other kind is reported as well.
class NORBEL_API KVORLengthApproximator : public KVORCurveCallback3D {
 public:
  explicit KVORLengthApproximator(Gk_Domain const& angles) : angles_(angles) {}

  using KVORCurveCallback3D::doCallback;
  void doCallback(KVOREllipseDef3D const& ellipse) override;

  /// At first 0.
  double length() const { return length_; }

 private:
  Gk_Domain angles_;
  double length_ = 0.0;
};
