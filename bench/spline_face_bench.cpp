#include <norbel/curves/KVORBSCurve.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/nets/KVORBSplineNetPoint3D.h>
#include <norbel/surfaces/gk_bssurface.h>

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
  KVORBSplineNetPoint3D const turned = patch.transpose();
  return new example::TrimmedFace(
      surface, {new example::ArcLoop(
                   {side(surface, turned, false, false), side(surface, patch, true, false),
                    side(surface, turned, true, true), side(surface, patch, false, true)})});
}

Gk_ManiRegionHandle converted(Gk_Region const* face) {
  Gk_ManiRegionHandle region = new Gk_ManiRegion(face, false);
  keep(Gk_SplineConvertor(region).fetchSplineProcessor(1e-6).get());
  return region;
}

/// A whole conversion, from the copy to its release, against the inversions of its samples.
Row const splineFaceRow("manifold/convert-spline-face", 1.5, Heap::kAny, [] {
  Gk_RegionHandle const face = splineFace();
  Gk_Surface3Handle const surface = face->getSurface();
  Gk_ManiRegionHandle const region = converted(face);

  std::vector<KVORPoint3D> samples;
  bool isRight = true;
  for (Gk_JordonHandle const& arc : region->getJordons()) {
    for (int i = 0; i < kSamplesPerArc; ++i) {
      double const t = arc->domain().locate(i / (kSamplesPerArc - 1.0));
      samples.push_back(arc->getCurve()->eval(t));
      isRight &= surface->eval(arc->getPCurve()->eval(t)).IsWithinTolerance(samples.back(), 1e-9);
    }
  }

  auto const conversions = [face] {
    for (int i = 0; i < kConversions; ++i) keep(converted(face).get());
  };
  auto const inversions = [surface, samples] {
    for (int i = 0; i < kConversions; ++i) {
      for (KVORPoint3D const& point : samples) keep(surface->invert(point));
    }
  };
  return Workload{isRight, {kConversions, conversions}, {kConversions, inversions}};
});

}  // namespace
}  // namespace bench
