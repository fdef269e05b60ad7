/*
 * Times the conversion of a trimmed B-spline face, which gives its edges parameter curves, against
 * textbook inversions of points sampled on those edges. The face is cut from the workload surface
 * along constant parameters, so its edges are rows of a smaller net. One conversion is done up
 * front to check the result and collect the samples; the timed loops then repeat the conversion
 * and the inversions equally often.
 */
#include <norbel/curves/KVORBSCurve.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>
#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "harness.h"
#include "surface_workload.h"
#include "trimmed_face.h"

namespace bench {
namespace {

constexpr int kConversions = 50;
constexpr int kSamplesPerArc = 7;

/// The first or the last row of a clamped net, as an arc that runs with or against v.
Gk_JordonHandle side(Gk_Surface3Handle const& surface, KVORBSplineNetPoint3D const& net, bool last,
                     bool against) {
  // The row is copied because reverse() works in place and the net is used again for the opposite
  // side. The domain is read after any reversal, so it fits the curve that the arc holds.
  KVORBSplineDef3D row = net.vBSpline(last ? net.uSize() - 1 : 0).Copy();
  if (against) row.reverse();
  return new Gk_Jordon(KVORCurve3D::Create(new KVORBSCurve3D(row), nullptr), row.domain(), surface,
                       {}, nullptr);
}

/// The inner part of the workload's surface, between four lines of constant parameter.
Gk_RegionHandle splineFace() {
  KVORBSplineNetPoint3D const net = workloadSurface();
  Gk_Surface3Handle const surface = Gk_Surface3::Create(new Gk_BSSurface3(net), true, {});
  KVORBSplineNetPoint3D const patch = net.subset({{0.13, 0.82}, {0.21, 0.77}});
  // side() can only take rows that run along v. Exchanging the two directions lets it deliver the
  // edges along u as well.
  KVORBSplineNetPoint3D const turned = patch.transpose();
  // The four sides follow one another round the patch: along u at low v, along v at high u, back
  // along u at high v, back along v at low u. Each must start where the one before ends for the
  // loop to close.
  return new example::TrimmedFace(
      surface, {new example::ArcLoop(
                   {side(surface, turned, false, false), side(surface, patch, true, false),
                    side(surface, turned, true, true), side(surface, patch, false, true)})});
}

double dot(Raw3 const& a, Raw3 const& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Raw3 difference(Raw3 const& a, Raw3 const& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

/// The Greville abscissa of a control point, the parameter where it has the most influence.
double greville(RawKnots const& knots, int point) {
  double sum = 0.0;
  for (int k = 1; k <= knots.degree; ++k) sum += knots.values[point + k];
  return sum / knots.degree;
}

/// The textbook inversion: Gauss–Newton steps in the domain from the Greville parameters of the
/// nearest control point.
[[gnu::noinline]] std::array<double, 2> referenceInvert(RawSurface const& surface,
                                                        Raw3 const& target) {
  int nearest = 0;
  double least = std::numeric_limits<double>::infinity();
  for (int k = 0, count = static_cast<int>(surface.points.size()); k < count; ++k) {
    auto const& [x, y, z, w] = surface.points[k];
    double const inverse = 1.0 / w;
    Raw3 const offset = difference({x * inverse, y * inverse, z * inverse}, target);
    if (double const square = dot(offset, offset); square < least) {
      nearest = k;
      least = square;
    }
  }
  // The points are stored row by row, with u choosing the row. With 10 columns, point 37 is row 3,
  // column 7.
  double u = greville(surface.uKnots, nearest / surface.columns);
  double v = greville(surface.vKnots, nearest % surface.columns);
  for (int step = 0; step < 50; ++step) {
    auto const [point, su, sv] = referencePartials(surface, u, v);
    Raw3 const r = difference(target, point);
    double const e = dot(su, su), f = dot(su, sv), g = dot(sv, sv);
    // Solves the 2 × 2 normal equations for the step by Cramer's rule. With e = 4, f = 0, g = 1
    // and products 2 and 1 with r, du is 0.5 and dv is 1. The partials must not be parallel, or
    // the determinant is zero.
    double const inverse = 1.0 / (e * g - f * f);
    double const du = (g * dot(r, su) - f * dot(r, sv)) * inverse;
    double const dv = (e * dot(r, sv) - f * dot(r, su)) * inverse;
    if (std::abs(du) + std::abs(dv) <= 1e-11) break;
    // Clamping keeps the next evaluation inside the unit square when a step overshoots an edge.
    u = std::clamp(u + du, 0.0, 1.0);
    v = std::clamp(v + dv, 0.0, 1.0);
  }
  return {u, v};
}

Gk_ManiRegionHandle converted(Gk_Region const* face) {
  Gk_ManiRegionHandle region = new Gk_ManiRegion(face, false);
  // The result is passed to keep() and let go; what the caller reads afterwards are the parameter
  // curves on the region's own arcs.
  keep(Gk_SplineConvertor(region).fetchSplineProcessor(1e-6).get());
  return region;
}

/// A whole conversion, from the copy to its release, against textbook inversions of its samples.
Row const splineFaceRow("manifold/convert-spline-face", 1.5, Heap::kAny, [] {
  Gk_RegionHandle const face = splineFace();
  Gk_Surface3Handle const surface = face->getSurface();
  Gk_ManiRegionHandle const region = converted(face);

  RawSurface const raw(workloadSurface());
  std::vector<Raw3> samples;
  bool isRight = true;
  for (Gk_JordonHandle const& arc : region->getJordons()) {
    for (int i = 0; i < kSamplesPerArc; ++i) {
      // Dividing by 6 spaces the seven samples evenly with both ends included: i = 0 gives the
      // start, 3 the middle and 6 the end.
      double const t = arc->domain().locate(i / (kSamplesPerArc - 1.0));
      KVORPoint3D const sample = arc->getCurve()->eval(t);
      samples.push_back({sample[0], sample[1], sample[2]});
      isRight &= surface->eval(arc->getPCurve()->eval(t)).IsWithinTolerance(sample, 1e-9);
      // The reference has to find the same sample, so that the timing compares two methods that
      // both reach the answer.
      auto const [u, v] = referenceInvert(raw, samples.back());
      isRight &= toPoint(referencePoint(raw, u, v)).IsWithinTolerance(sample, 1e-9);
    }
  }

  auto const conversions = [face] {
    for (int i = 0; i < kConversions; ++i) keep(converted(face).get());
  };
  auto const inversions = [raw, samples] {
    for (int i = 0; i < kConversions; ++i) {
      for (Raw3 const& point : samples) keep(referenceInvert(raw, point));
    }
  };
  return Workload{isRight, {kConversions, conversions}, {kConversions, inversions}};
});

}  // namespace
}  // namespace bench
