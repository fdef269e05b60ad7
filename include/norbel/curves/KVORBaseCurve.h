#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORBox.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORMorph.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/base/gk_domain.h>
#include <norbel/curves/KVORCurveDef.h>
#include <norbel/curves/KVORCurveDerivatives.h>
#include <norbel/curves/KVORSnapper.h>
#include <norbel/curves/curve_fwd.h>
#include <norbel/export.h>

/// A curve's kind code.
class NORBEL_API KVORCurveType {
 public:
  enum Code : int { kOther = 0, kLine = 1, kEllipse = 2, kBSpline = 3, kIntersection = 4 };

  /// At first `kOther`.
  int getType() const { return type_; }

 protected:
  int type_ = kOther;
};

namespace norbel {

/// What the abstract curves of both dimensions have in common. Derive from `KVORBaseCurve2D` or
/// `KVORBaseCurve3D`. Wherever a record is passed it may be null; otherwise it is filled whole.
template <int Dim>
class NORBEL_API AbstractCurve : public KVORReferenceCount {
 public:
  /// Whether there is geometry behind the object; by default true.
  virtual bool isDefined() const;

  /// An independent copy. By default it is built from the definition that `traverse` hands over,
  /// and is null for an intersection curve, a 2D ellipse or a curve without a definition.
  [[nodiscard]] virtual BaseCurveHandle<Dim> clone() const;

  /// The point at t.
  virtual Point<Dim> eval(double t, CurveDerivatives<Dim>* derivatives = nullptr) const = 0;

  /// The parameter of the curve point nearest to `point`; the record is filled there.
  virtual double invert(Point<Dim> const& point,
                        CurveDerivatives<Dim>* derivatives = nullptr) const = 0;

  /// A foot of `point` near the parameter `start`, by at most 50 damped Newton steps, which also
  /// end where the tangent vanishes. The record comes back with three entries, from the last
  /// evaluation.
  virtual double invertNewton(Point<Dim> const& point, CurveDerivatives<Dim>* derivatives,
                              double start) const;

  /// Deforms the curve so that it passes through `point` at t, if it can; by default it cannot.
  virtual bool snapToPoint(Point<Dim> const& point, double t);

  virtual double length(Gk_Domain const& range) const = 0;

  /// The natural parameter range, such as a period; by default the empty domain.
  virtual Gk_Domain principalRange() const;

  /// Moves the curve in place.
  virtual void apply(Morph<Dim> const& morph) = 0;

  /// A box around the curve over `range`. By default reports, empties the box and fails.
  virtual KVOIResult GetBoundingBox(Gk_Domain const& range, Box<Dim>& box) const;

  /// The curve over `range` as a B-spline within `tol`; `error`, unless null, gets the deviation.
  /// The result may share storage with the curve. By default reports and gives an empty B-spline.
  [[nodiscard]] virtual CurveSpline<Dim> bspline(Gk_Domain const& range, double tol,
                                                 double* error) const;

  /// The same within `Gk_Def::FuzzPos`.
  [[nodiscard]] CurveSpline<Dim> bspline(Gk_Domain const& range) const;

  /// Hands the curve's definition to the matching `doCallback` of the visitor.
  virtual void traverse(CurveCallback<Dim>* callback) const = 0;

  /// A new snapper without a controller. The caller owns it; the curve must outlive it.
  [[nodiscard]] virtual Snapper<Dim>* getSnapper() const = 0;

  virtual void dump(KVORStreamFormatter& out) const = 0;

  /// The key by which registries and converters name the curve; by default its address.
  virtual unsigned long GetPersistentIdentifier() const;
};

extern template class AbstractCurve<2>;
extern template class AbstractCurve<3>;

}  // namespace norbel

/// A curve in the parameter plane of a surface. A `KVORCurveTypeCallback2D` tells its kind.
class NORBEL_API KVORBaseCurve2D : public norbel::AbstractCurve<2> {};

/// A curve in model space.
class NORBEL_API KVORBaseCurve3D : public norbel::AbstractCurve<3> {
 public:
  /// A `KVORCurveType::Code`.
  virtual int GetKVORCurveType() const = 0;

  /// Whether the curve has a parameter scale; if so, it is written.
  virtual bool GetParamScale(double& scale) const = 0;

  /// Whether the curve has a parameter shift; by default it has, and it is 0.
  virtual bool GetParamShift(double& shift) const;

  /// The map of that scale and shift; 1 and 0 stand in for what the curve does not have.
  virtual Gk_LinMap GetParamMap() const;

  /// The B-spline form and the domain of a curve that has bounds of its own, as an intersection
  /// curve has. Both are empty by default, and for the library's own curves.
  [[nodiscard]] virtual KVORBSplineDef3D bspline(double tol, double* error) const;
  virtual Gk_Domain getDomain() const;

  using AbstractCurve::bspline;
};
