#include <norbel/curves/gk_nurbsconic.h>
#include <norbel/nets/KVORBInterpNet.h>
#include <norbel/surfaces/gk_basesurf.h>

#include <cmath>
#include <utility>
#include <vector>

#include "PrivateInterfaces/clamped_knots.h"
#include "PrivateInterfaces/conic_arcs.h"
#include "PrivateInterfaces/net_interpolation.h"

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
  direction.samples.reserve(arcs.samples.size());
  for (norbel::ConicSample const& each : arcs.samples) {
    direction.samples.push_back({surfaceAngle(map, each), each.weight});
  }
  return direction;
}

Direction interpolatedAt(double const* params, int count) {
  if (!params || count < 2) return {};

  Direction spline{norbel::cubicKnots(std::span(params, count)), {}};
  spline.samples.reserve(spline.knots.breakCount());
  for (Gk_BreakPt const& each : spline.knots.breaks()) spline.samples.push_back({each.value, 1.0});
  return spline;
}

/// Each tangent is that of the parabola through the three samples on its side. In homogeneous space
/// an arc is that very parabola.
template <class Interpolator>
void estimateTangents(Interpolator& interpolator) {
  Gk_Partition const& knots = interpolator.knots();
  interpolator.computeBeginTangent();
  for (int i = 1; i < knots.breakCount() - 1; ++i) {
    if (knots.multiplicity(i) < norbel::kCubic) continue;
    interpolator.computeMinusTangent(i);
    interpolator.computePlusTangent(i);
  }
  interpolator.computeEndTangent();
  interpolator.fixTangents();
}

/// The interpolation row of u break i: the surface at each v break, zero in the tangent slots.
KVORPolygonWeight3D pointRow(Gk_BaseSurface3 const& surface, Sample const& u, Direction const& v,
                             KVORDynamicArray<int> const& slotOfBreak, int slots) {
  int next = 0;  // The v break whose slot comes next.
  return KVORPolygonWeight3D(KVORDynamicArray<KVORWeightPoint3D>::madeForwards(
      slots, [&](int k, KVORWeightPoint3D const*) -> KVORWeightPoint3D {
        if (next == slotOfBreak.size() || k != slotOfBreak[next]) return {};
        Sample const& at = v.samples[next++];
        return {surface.eval({u.parameter, at.parameter}), u.weight * at.weight, true};
      }));
}

/// Whether `estimateTangents` writes every tangent row: a break inside the knots of two knots has
/// one that it leaves, and one of four or more has jump rows besides.
bool estimatesEveryTangent(Gk_Partition const& knots) {
  for (int i = 1; i < knots.breakCount() - 1; ++i) {
    if (knots.multiplicity(i) != 1 && knots.multiplicity(i) != norbel::kCubic) return false;
  }
  return true;
}

// The tangent rows in u start out empty where the estimates in u replace every one of them, else as
// one shared row of zeros; either way before anything edits a row in place.
KVORBSplineNetDef3D netOf(Gk_BaseSurface3 const* surface, Direction const& u, Direction const& v) {
  if (!surface || u.samples.empty() || v.samples.empty()) return {};

  int const slots = v.knots.pointCount();
  KVORPolygonWeight3D const tangentRow = estimatesEveryTangent(u.knots)
                                             ? KVORPolygonWeight3D()
                                             : KVORPolygonWeight3D(slots, KVORWeightPoint3D());
  KVORBInterpNetWeightPoint3D interpolator(
      u.knots, v.knots, KVORPolygonNetWeight3D(u.knots.pointCount(), tangentRow), false, false);
  KVORDynamicArray<int> const slotOfBreak = interpolator.vBInterp(0).partition.rowOfBreak;
  for (int i = 0; i < u.knots.breakCount(); ++i) {
    interpolator.rows[interpolator.partition.rowOfBreak[i]] =
        pointRow(*surface, u.samples[i], v, slotOfBreak, slots);
  }
  estimateTangents(static_cast<KVORBInterpPolygonWeight3D&>(interpolator));
  for (int row = 0; row < interpolator.rows.size(); ++row) {
    KVORBInterpWeightPoint3D alongV = interpolator.vBInterp(row);
    estimateTangents(alongV);
  }
  return norbel::bsplineNetOf(std::move(interpolator));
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
