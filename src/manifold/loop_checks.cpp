#include "manifold/loop_checks.h"

#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVORCurve.h>

#include <algorithm>
#include <cmath>

#include "manifold/refusal.h"

namespace norbel {
namespace {

/// Evaluations spread over a curve's domain, ends included. Together with the control points of a
/// B-spline they see every number of an analytic curve, since any that is not finite spoils the
/// points everywhere.
constexpr int kSamples = 9;

template <class Point>
bool isFinite(Point const& point) {
  for (int i = 0; i < Point::kSize; ++i) {
    if (!std::isfinite(point[i])) return false;
  }
  return true;
}

template <int Dim>
bool hasFinitePoints(MappedCurve<Dim> const& curve, Gk_Domain const& domain) {
  auto const* spline = dynamic_cast<SplineCurve<Dim> const*>(curve.getBase().get());
  if (spline && !std::ranges::all_of(spline->getData().controlPoints(),
                                     [](auto const& point) { return isFinite(point); })) {
    return false;
  }
  for (int i = 0; i < kSamples; ++i) {
    if (!isFinite(curve.eval(domain.locate(static_cast<double>(i) / (kSamples - 1))))) return false;
  }
  return true;
}

bool isFinite(Gk_Jordon const& arc) {
  Gk_Domain const& domain = arc.domain();
  if (!std::isfinite(domain.low()) || !std::isfinite(domain.high())) return false;
  if (!isFinite(arc.start()) || !isFinite(arc.end())) return false;
  if (arc.isDefined() && !hasFinitePoints(*arc.getCurve(), domain)) return false;
  return !arc.getPCurve() || hasFinitePoints(*arc.getPCurve(), domain);
}

/// Without overflow, however far apart.
double distance(KVORPoint3D const& a, KVORPoint3D const& b) {
  KVORPoint3D const d = a - b;
  return std::hypot(d[0], d[1], d[2]);
}

/// How far a lone point lies from the surface, by its foot; 0 for an arc along a curve.
double offSurface(Gk_Jordon const& arc) {
  Gk_Surface3Handle const& surface = arc.getSurface();
  if (arc.isDefined() || !surface) return 0.0;
  KVORPoint3D const foot = surface->eval(surface->invert(arc.start()));
  return isFinite(foot) ? distance(foot, arc.start()) : HUGE_VAL;
}

}  // namespace

bool loopsAreSound(Gk_ManiRegion const& region, double tolerance) {
  // The same reach as the fit of the parameter curves: nearer points are one point to the kernel.
  double const reach = std::max(tolerance, Gk_Def::FuzzPos);
  for (Gk_ContourHandle const& contour : region.getContourList()) {
    KVORDynamicArray<Gk_JordonHandle> const arcs = contour->getJordonList();
    for (Gk_JordonHandle const& arc : arcs) {
      if (isFinite(*arc)) continue;
      reportRefusal(kLoopNotFinite, &region, arc.get());
      return false;
    }
    for (Gk_JordonHandle const& arc : arcs) {
      if (double const off = offSurface(*arc); !(off <= reach)) {
        reportRefusal(kLonePointOffSurface, &region, arc.get(), &off);
        return false;
      }
    }
    for (int i = 0; i < arcs.size(); ++i) {
      double const gap = distance(arcs[i]->end(), arcs[(i + 1) % arcs.size()]->start());
      if (!(gap <= reach)) {
        reportRefusal(kLoopOpen, &region, arcs[i].get(), &gap);
        return false;
      }
    }
  }
  return true;
}

}  // namespace norbel
