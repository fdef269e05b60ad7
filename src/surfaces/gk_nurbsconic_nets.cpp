#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/nets/KVORBInterpNet.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <cmath>
#include <vector>

#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/conic_arcs.h"

namespace {

/// Where the surface is evaluated for one break, and at which weight.
struct Sample {
  double parameter;
  double weight;
};

/// One direction of a net, with a sample for each break; without samples when it is unusable.
struct Direction {
  Gk_Partition knots;
  std::vector<Sample> samples;
};

/// The surface's parameter at a sample. A map that keeps the speed of the angle keeps the digits
/// of the reduced angle too; the surface repeats after a turn of the angle, so after a turn of
/// the map's shift as well.
double surfaceAngle(Gk_LinMap const& map, norbel::ConicSample const& sample) {
  if (std::abs(map.scale()) != 1.0) return map.apply(sample.angle);
  return map.scale() * sample.reduced + norbel::withoutTurns(map.shift());
}

Direction circular(Gk_NurbsConic const& conic, Gk_Domain const& range, Gk_LinMap const& map = {}) {
  norbel::ConicArcs const arcs = norbel::conicArcs(conic, range);
  if (arcs.samples.empty()) return {};

  Direction direction{arcs.knots, {}};
  for (norbel::ConicSample const& each : arcs.samples) {
    direction.samples.push_back({surfaceAngle(map, each), each.weight});
  }
  return direction;
}

Direction interpolatedAt(double const* params, int count) {
  if (!params || count < 2) return {};

  Direction spline{norbel::cubicKnots(std::span(params, count)), {}};
  for (Gk_BreakPt const& each : spline.knots.breaks()) spline.samples.push_back({each.value, 1.0});
  return spline;
}

/// Each tangent is that of the parabola through the three samples on its side. In homogeneous space
/// an arc is that very parabola.
void estimateTangents(KVORBInterpNetWeightPoint3D& interpolator, bool inU) {
  Gk_Partition const& knots = inU ? interpolator.uKnots() : interpolator.vKnots();
  interpolator.computeBeginTangent(inU);
  for (int i = 1; i < knots.breakCount() - 1; ++i) {
    if (knots.multiplicity(i) < norbel::kCubic) continue;
    interpolator.computeMinusTangent(inU, i);
    interpolator.computePlusTangent(inU, i);
  }
  interpolator.computeEndTangent(inU);
  interpolator.fixTangents(inU);
}

KVORBSplineNetDef3D netOf(Gk_BaseSurface3 const* surface, Direction const& u, Direction const& v) {
  if (!surface || u.samples.empty() || v.samples.empty()) return {};

  KVORPolynetWeightPoint3D const slots(u.knots.pointCount(), v.knots.pointCount(), {});
  KVORBInterpNetWeightPoint3D interpolator(u.knots, v.knots, slots, false, false);
  for (int i = 0; i < u.knots.breakCount(); ++i) {
    for (int j = 0; j < v.knots.breakCount(); ++j) {
      KVORPoint3D const point = surface->eval({u.samples[i].parameter, v.samples[j].parameter});
      interpolator.iPoint(i, j) = {point, u.samples[i].weight * v.samples[j].weight, true};
    }
  }
  estimateTangents(interpolator, true);
  estimateTangents(interpolator, false);
  return interpolator.bsplineNet();
}

}  // namespace

KVORBSplineNetDef3D Gk_NurbsConic::bsplineVConic(Gk_BaseSurface3 const* surface,
                                                 Gk_Span const& span, double* params, int count,
                                                 Gk_LinMap const& map) {
  return netOf(surface, interpolatedAt(params, count), circular(*this, span.vDomain, map));
}

KVORBSplineNetDef3D Gk_NurbsConic::bsplineUConic(Gk_BaseSurface3 const* surface,
                                                 Gk_Span const& span, double* params, int count) {
  return netOf(surface, circular(*this, span.uDomain), interpolatedAt(params, count));
}

KVORBSplineNetDef3D Gk_NurbsConic::bsplineUVConic(Gk_BaseSurface3 const* surface,
                                                  Gk_Span const& span) {
  return netOf(surface, circular(*this, span.uDomain), circular(*this, span.vDomain));
}
