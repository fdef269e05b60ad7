/*
 * Supplies the behaviour a curve has unless its own class overrides it. Copying goes through
 * traverse: the curve describes itself to a visitor, and the copy is built from the definition the
 * visitor holds. Inverting a point repeats eval and a damped Newton step until the step vanishes.
 * The remaining defaults give neutral answers, and those for boxes and tolerance-driven splines
 * also assert, since a curve asked for them has to bring its own.
 */
#include <norbel/base/gk_def.h>
#include <norbel/base/gk_errmgr.h>
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORBaseCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORGkCurveCallBack.h>
#include <norbel/curves/KVORLine.h>

#include <cmath>

#include "PrivateInterfaces/newton_step.h"

namespace norbel {
namespace {

constexpr int kNewtonEntries = 3;

}  // namespace

template <int Dim>
bool AbstractCurve<Dim>::isDefined() const {
  return true;
}

template <int Dim>
BaseCurveHandle<Dim> AbstractCurve<Dim>::clone() const {
  ByDimension<Dim, KVORGkPCurveCallBack, KVORGkCurveCallBack> visited;
  traverse(&visited);
  if (auto const* line = visited.getLineDef()) return new Line<Dim>(*line);
  if (auto const* spline = visited.getBSCurveDef()) return new BSCurve<Dim>(spline->Copy());
  if constexpr (Dim == 3) {
    if (auto const* ellipse = visited.getEllipseDef()) return new KVOREllipse3D(*ellipse);
  }
  return {};
}

template <int Dim>
double AbstractCurve<Dim>::invertNewton(Point<Dim> const& point, CurveDerivatives<Dim>* derivatives,
                                        double start) const {
  CurveDerivatives<Dim> scratch(kNewtonEntries);
  CurveDerivatives<Dim>& at = derivatives ? *derivatives : scratch;
  // Since `at` refers to the caller's record when there is one, this resizes that record too.
  if (at.size() != kNewtonEntries) at = CurveDerivatives<Dim>(kNewtonEntries);

  double t = start;
  double previous = 0.0;
  for (int taken = 0; taken < kMaxNewtonSteps; ++taken) {
    eval(t, &at);
    double step = dampedStep(point, at);
    // Both exits come before the step is added, so the derivatives in `at` belong to the parameter
    // returned.
    if (!std::isfinite(step)) break;
    // The first step has no predecessor to be limited against.
    if (taken > 0) step = limitBackswing(step, previous);
    if (Gk_Func::lesseq(std::abs(step), 0.0, Gk_Def::FuzzReal)) break;
    t += step;
    previous = step;
  }
  return t;
}

template <int Dim>
bool AbstractCurve<Dim>::snapToPoint(Point<Dim> const&, double) {
  return false;
}

template <int Dim>
Gk_Domain AbstractCurve<Dim>::principalRange() const {
  return {};
}

template <int Dim>
KVOIResult AbstractCurve<Dim>::GetBoundingBox(Gk_Domain const&, Box<Dim>& box) const {
  KVORAssert(false, "GetBoundingBox not implemented");
  box.Reset();
  return kNotSupplied;
}

template <int Dim>
CurveSpline<Dim> AbstractCurve<Dim>::bspline(Gk_Domain const&, double, double*) const {
  KVORAssert(false, "bspline not implemented");
  return {};
}

template <int Dim>
CurveSpline<Dim> AbstractCurve<Dim>::bspline(Gk_Domain const& range) const {
  return bspline(range, Gk_Def::FuzzPos, nullptr);
}

template <int Dim>
unsigned long AbstractCurve<Dim>::GetPersistentIdentifier() const {
  // The object's address is its identity, so a copy living beside it answers differently.
  return reinterpret_cast<unsigned long>(this);
}

template class AbstractCurve<2>;
template class AbstractCurve<3>;

}  // namespace norbel

bool KVORBaseCurve3D::GetParamShift(double& shift) const {
  shift = 0.0;
  return true;
}

Gk_LinMap KVORBaseCurve3D::GetParamMap() const {
  double scale = -1.0;
  double shift = -1.0;
  // A getter that returns false has no say, whatever it wrote: an ellipse refuses its scale and so
  // gets 1.
  if (!GetParamScale(scale)) scale = 1.0;
  if (!GetParamShift(shift)) shift = 0.0;
  return {scale, shift};
}

KVORBSplineDef3D KVORBaseCurve3D::bspline(double, double*) const { return {}; }

Gk_Domain KVORBaseCurve3D::getDomain() const { return {}; }
