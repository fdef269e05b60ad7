/*
 * Finds where a point falls on an arc, then serves position and tangent from one stored set of
 * derivatives. Inversion fills parameter and derivatives together; a later move changes only the
 * parameter and clears a flag, and the next read evaluates the curve again.
 */
#include <norbel/base/gk_def.h>
#include <norbel/curves/gk_arc.h>
#include <norbel/curves/gk_ray.h>

#include <cmath>

#include "PrivateInterfaces/check.h"

using namespace norbel;

namespace {

constexpr Check kNoParameter{"gk_ray", 53, "the ray has no parameter"};

bool misses(Gk_Domain const& domain, double t) { return domain.isAbove(t) || domain.isBelow(t); }

/// The length of the principal range if the curve closes over it, or else 0.
double periodOf(KVORCurve3D const& curve) {
  Gk_Domain const range = curve.principalRange();
  bool const closes =
      range.length() > 0.0 &&
      curve.eval(range.low()).IsWithinTolerance(curve.eval(range.high()), Gk_Def::FuzzPos);
  return closes ? range.length() : 0.0;
}

/// t moved into the domain by the fewest whole periods; where it cannot be, to just above it.
double foldInto(Gk_Domain const& domain, double t, double period) {
  auto const toCover = [&](double gap) {
    return period * std::ceil((gap - domain.tolerance()) / period);
  };
  // With domain [10, 12], period 5 and no tolerance, t = 18 drops two periods to 8, then rises one
  // to 13. The second step has to follow the first, since the first may overshoot.
  if (domain.isAbove(t)) t -= toCover(t - domain.high());
  if (domain.isBelow(t)) t += toCover(domain.low() - t);
  return t;
}

bool isOpen(Gk_Arc3 const& arc) { return arc.start().DistanceTo(arc.end()) > Gk_Def::FuzzPos; }

double nearerEnd(Gk_Arc3 const& arc, KVORPoint3D const& point) {
  bool const isStart = point.DistanceTo(arc.start()) <= point.DistanceTo(arc.end());
  return isStart ? arc.domain().low() : arc.domain().high();
}

}  // namespace

Gk_Ray3::Gk_Ray3(Gk_Arc3 const* arc, KVORPoint3D const& point)
    : arc_(arc), flags_(kParameterKnown | kPositionKnown) {
  if (!arc) return;
  if (arc->isDefined()) {
    findFoot(point);
  } else {
    // Clearing the position flag makes the next read take the arc's start point, as there is no
    // curve to evaluate.
    moveTo(arc->domain().low());
  }
}

void Gk_Ray3::findFoot(KVORPoint3D const& point) {
  KVORCurve3D const& curve = *arc_->getCurve();
  Gk_Domain const& domain = arc_->domain();
  parameter_ = curve.invert(point, &derivatives_);
  if (!misses(domain, parameter_)) return;

  // A curve that closes need not repeat itself, so the folded place is evaluated anew.
  if (double const period = periodOf(curve); period > 0.0) {
    moveTo(foldInto(domain, parameter_, period));
  }
  // An arc whose ends coincide keeps its outside parameter, since neither end is nearer. On an
  // open arc the original point, not the folded one, picks the end.
  if (misses(domain, parameter_) && isOpen(*arc_)) moveTo(nearerEnd(*arc_, point));
}

void Gk_Ray3::moveTo(double t) {
  parameter_ = t;
  flags_ &= ~kPositionKnown;
}

KVORCurveDerivatives3D const& Gk_Ray3::evaluated() {
  if (arc_ && !(flags_ & kPositionKnown)) {
    if (arc_->isDefined()) {
      arc_->getCurve()->eval(parameter_, &derivatives_);
    } else {
      derivatives_.setDerivative(0, arc_->start());
    }
  }
  flags_ |= kPositionKnown;
  return derivatives_;
}

double Gk_Ray3::par() const {
  require((flags_ & kParameterKnown) != 0, kNoParameter);
  return parameter_;
}

KVORPoint3D Gk_Ray3::pos() { return evaluated().location(); }

KVORPoint3D Gk_Ray3::tangent() { return evaluated().derivative(1); }
