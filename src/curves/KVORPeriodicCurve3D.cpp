/*
 * Wraps a curve so that it can be evaluated at parameters outside its period. Only evaluation
 * folds the parameter; the other curve operations pass their arguments on to the wrapped curve as
 * they are.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORPeriodicCurve3D.h>

// A null curve is replaced by a default-constructed spline curve, so the methods below can use
// `curve_` without a test. A given curve is not cloned here, so `apply` works on the caller's own
// object.
KVORPeriodicCurve3D::KVORPeriodicCurve3D(KVORBaseCurve3DHandle const& curve,
                                         Gk_Domain const& period)
    : period_(period), curve_(curve ? curve.get() : new KVORBSCurve3D) {}

Gk_Domain KVORPeriodicCurve3D::principalRange() const { return period_; }

// No scale is offered even if the wrapped curve, such as a line, has one.
bool KVORPeriodicCurve3D::GetParamScale(double&) const { return false; }

void KVORPeriodicCurve3D::apply(KVORMorph3D const& morph) { curve_->apply(morph); }

int KVORPeriodicCurve3D::GetKVORCurveType() const { return curve_->GetKVORCurveType(); }

KVORPoint3D KVORPeriodicCurve3D::eval(double t, KVORCurveDerivatives3D* derivatives) const {
  // With a period from 0 to 4, t = 5 is evaluated at 1.
  return curve_->eval(principalParam(t), derivatives);
}

// The parameter comes back as the wrapped curve gives it, without being folded into `period_`.
double KVORPeriodicCurve3D::invert(KVORPoint3D const& point,
                                   KVORCurveDerivatives3D* derivatives) const {
  return curve_->invert(point, derivatives);
}

double KVORPeriodicCurve3D::invertNewton(KVORPoint3D const& point,
                                         KVORCurveDerivatives3D* derivatives, double start) const {
  return curve_->invertNewton(point, derivatives, start);
}

// Ranges here and in the methods below are not folded, so they must suit the wrapped curve's own
// parameters.
double KVORPeriodicCurve3D::length(Gk_Domain const& range) const { return curve_->length(range); }

KVOIResult KVORPeriodicCurve3D::GetBoundingBox(Gk_Domain const& range, KVORBox3D& box) const {
  return curve_->GetBoundingBox(range, box);
}

KVORBSplineDef3D KVORPeriodicCurve3D::bspline(Gk_Domain const& range, double tol,
                                              double* error) const {
  return curve_->bspline(range, tol, error);
}

KVORBSplineDef3D KVORPeriodicCurve3D::bspline(Gk_Domain const& range, double tol) const {
  return curve_->bspline(range, tol, nullptr);
}

void KVORPeriodicCurve3D::traverse(KVORCurveCallback3D* callback) const {
  curve_->traverse(callback);
}

KVORSnapper3D* KVORPeriodicCurve3D::getSnapper() const { return curve_->getSnapper(); }

void KVORPeriodicCurve3D::dump(KVORStreamFormatter& out) const { curve_->dump(out); }
