#pragma once

#include <norbel/base/gk_linmap.h>
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/export.h>

// Registered curves: a base curve under a linear change of parameter. There is at most one listed
// for each base curve, and converters find it by the base's persistent identifier. Callers
// serialise their making, finding and releasing.
namespace norbel {

template <class T>
class Registry;

/// What `KVORCurve2D` and `KVORCurve3D` have in common: every operation is the base curve's, with
/// parameters, ranges and derivatives in this curve's own parameter. Without a base, the answers
/// are zero, empty or a failure.
template <int Dim>
class NORBEL_API MappedCurve : public BaseCurve<Dim> {
 public:
  /// A curve that is not listed. It shares the base, as copies do.
  MappedCurve(BaseCurveHandle<Dim> const& base, Gk_LinMap map) : base_(base), map_(map) {}
  MappedCurve(MappedCurve const&) = default;

  /// A listed curve must keep the base under whose identifier it is listed.
  MappedCurve& operator=(MappedCurve const&) = delete;

  BaseCurveHandle<Dim> const& getBase() const { return base_; }

  /// In 3D it sends this curve's parameter to the base's, in 2D the base's to this curve's.
  Gk_LinMap const& getMap() const { return map_; }

  /// Whether the curve runs against its base.
  bool isNegate() const { return map_.isReversed(); }

  /// Afterwards the curve at −t is the former curve at t.
  void negate();

  /// Whether there is a base, and that is defined.
  bool isDefined() const override;

  Point<Dim> eval(double t, CurveDerivatives<Dim>* derivatives = nullptr) const override;
  double invert(Point<Dim> const& point,
                CurveDerivatives<Dim>* derivatives = nullptr) const override;
  double invertNewton(Point<Dim> const& point, CurveDerivatives<Dim>* derivatives,
                      double start) const override;
  bool snapToPoint(Point<Dim> const& point, double t) override;
  double length(Gk_Domain const& range) const override;
  Gk_Domain principalRange() const override;
  KVOIResult GetBoundingBox(Gk_Domain const& range, Box<Dim>& box) const override;

  /// Moves the base, for all its holders.
  void apply(Morph<Dim> const& morph) override;

  /// The base's B-spline with its knots mapped, in storage of its own.
  [[nodiscard]] CurveSpline<Dim> bspline(Gk_Domain const& range, double tol,
                                         double* error) const override;
  using BaseCurve<Dim>::bspline;

  /// Gives the visitor the map, and then lets the base hand over its definition.
  void traverse(CurveCallback<Dim>* callback) const override;

  [[nodiscard]] Snapper<Dim>* getSnapper() const override;
  void dump(KVORStreamFormatter& out) const override;

  /// The base's; 0 without one.
  unsigned long GetPersistentIdentifier() const override;

 protected:
  /// A B-spline of the base in this curve's parameter, in storage of its own.
  CurveSpline<Dim> fromBase(CurveSpline<Dim> const& spline) const;

  BaseCurveHandle<Dim> base_;
  Gk_LinMap map_;

 private:
  Gk_LinMap mapFromBase() const;
  double toBase(double t) const;
  Gk_Domain toBase(Gk_Domain range) const;
  double fromBase(double s) const;
  void rescale(CurveDerivatives<Dim>* derivatives) const;
};

extern template class MappedCurve<2>;
extern template class MappedCurve<3>;

}  // namespace norbel

class KVORCurve2D;
class KVORCurve3D;
using KVORCurve2DHandle = KVORHandle<KVORCurve2D>;
using KVORCurve3DHandle = KVORHandle<KVORCurve3D>;

/// A registered parameter curve: at map(s) it is its base at s.
class NORBEL_API KVORCurve2D : public norbel::MappedCurve<2> {
 public:
  using MappedCurve::MappedCurve;
  KVORCurve2D(KVORCurve2D const&) = default;
  ~KVORCurve2D() override;

  /// The curve listed for `base`, whatever its map, or else a new one; null for a null base. Hold
  /// it in a handle: it stays listed until the last one lets go.
  [[nodiscard]] static KVORCurve2D* Create(KVORBaseCurve2DHandle const& base, Gk_LinMap map);

  /// The curve listed under a persistent identifier, or null.
  static KVORCurve2D* Get(unsigned long id);

  /// A new listed curve over a clone of the base; null when the base cannot be cloned.
  [[nodiscard]] KVORCurve2DHandle Copy() const;

  /// An unlisted curve over a clone of the base; not defined when the base cannot be cloned.
  [[nodiscard]] KVORBaseCurve2DHandle clone() const override;

 private:
  static norbel::Registry<KVORCurve2D> _mapIdToPCurve;
};

/// A registered curve in model space: at t it is its base at map(t).
class NORBEL_API KVORCurve3D : public norbel::MappedCurve<3> {
 public:
  using MappedCurve::MappedCurve;
  KVORCurve3D(KVORCurve3D const&) = default;
  ~KVORCurve3D() override;

  /// The curve listed for `base`, whatever its map, or else a new one with `map` or, if that is
  /// null, the base's `GetParamMap()`; null for a null base. Hold it in a handle: it stays listed
  /// until the last one lets go.
  [[nodiscard]] static KVORCurve3D* Create(KVORBaseCurve3DHandle const& base, Gk_LinMap const* map);

  /// The curve listed under a persistent identifier, or null.
  static KVORCurve3D* Get(unsigned long id);

  /// A new listed curve over a clone of the base; null when the base cannot be cloned.
  [[nodiscard]] KVORCurve3DHandle Copy() const;

  /// An unlisted curve over a clone of the base; not defined when the base cannot be cloned.
  [[nodiscard]] KVORBaseCurve3DHandle clone() const override;

  int GetKVORCurveType() const override;

  /// Those of the map.
  bool GetParamScale(double& scale) const override;
  bool GetParamShift(double& shift) const override;

  /// Moves the base, and stretches the map with a line, so that each parameter keeps its point.
  void apply(KVORMorph3D const& morph) override;

  [[nodiscard]] KVORBSplineDef3D bspline(double tol, double* error) const override;
  using MappedCurve::bspline;

  /// The B-spline that the curve would have after `negate()`; `range` is in that curve's parameter.
  [[nodiscard]] KVORBSplineDef3D GetReversedBspline(Gk_Domain const& range, double tol) const;

  /// The base's, in the base's parameter.
  Gk_Domain getDomain() const override;

 private:
  static norbel::Registry<KVORCurve3D> _mapIdToCurve;
};
