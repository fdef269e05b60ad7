#pragma once

#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/gk_ray.h>
#include <norbel/export.h>

/// A registered curve over a domain, with its two end points. Copies share the curve. An arc
/// without a defined curve stands for its start point, as at the pole of a surface.
class NORBEL_API Gk_Arc3 {
 public:
  /// No curve, the empty domain and zero end points.
  Gk_Arc3() = default;

  /// No curve: the arc stays at `point`.
  Gk_Arc3(KVORPoint3D const& point, Gk_Domain const& domain)
      : domain_(domain), start_(point), end_(point) {}

  /// Evaluates the end points. A curve that is not defined is reported, and leaves them zero.
  Gk_Arc3(KVORCurve3DHandle curve, Gk_Domain const& domain);

  /// Takes the end points as given. A curve that is not defined is reported.
  Gk_Arc3(KVORCurve3DHandle curve, Gk_Domain const& domain, KVORPoint3D const& start,
          KVORPoint3D const& end);

  Gk_Arc3(Gk_Arc3 const&) = default;
  Gk_Arc3(Gk_Arc3&&) = default;
  Gk_Arc3& operator=(Gk_Arc3 const&) = default;
  Gk_Arc3& operator=(Gk_Arc3&&) = default;
  virtual ~Gk_Arc3();

  /// Whether there is a curve, and that is defined.
  bool isDefined() const { return curve_ && curve_->isDefined(); }

  KVORCurve3DHandle const& getCurve() const { return curve_; }
  Gk_Domain const& domain() const { return domain_; }

  /// Writing an end point does not move the curve.
  KVORPoint3D const& start() const { return start_; }
  KVORPoint3D& start() { return start_; }
  KVORPoint3D const& end() const { return end_; }
  KVORPoint3D& end() { return end_; }

  /// Runs the other way, over the negated domain. This reverses the curve for all its holders.
  virtual void negate();

  /// The curve's `length` over the domain.
  double length() const;

  /// The curve's box over `range`, which need not be the arc's domain.
  virtual KVOIResult GetBoundingBox(Gk_Domain range, KVORBox3D& box) const;

  /// The ray at a parameter, or at the foot of a point. The arc must outlive it.
  [[nodiscard]] Gk_Ray3 eval(double t) const { return {this, t}; }
  [[nodiscard]] Gk_Ray3 invert(KVORPoint3D const& point) const { return {this, point}; }

  /// The curve's `bspline` over the domain; empty without a defined curve.
  [[nodiscard]] virtual KVORBSplineDef3D bspline(double tol) const;

  /// Writes nothing.
  virtual void dump(KVORStreamFormatter& out) const;

 protected:
  KVORCurve3DHandle curve_;
  Gk_Domain domain_;
  KVORPoint3D start_;
  KVORPoint3D end_;
};
