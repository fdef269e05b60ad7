#include <norbel/curves/KVORBSCurve.h>
#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_plane.h>

#include <algorithm>

#include "harness.h"
#include "trimmed_face.h"

// A refined conversion against the seven-sample conversion of the same face, per sample taken: the
// refinement should cost no more per sample than the first pass does.
namespace bench {
namespace {

constexpr double kTurn = Gk_Def::KVOR2PI;

/// Tight enough to refine the round edges, and loose enough to leave every arc at seven samples.
constexpr double kTight = 1e-6;
constexpr double kLoose = 0.5;

using Arcs = KVORDynamicArray<Gk_JordonHandle>;

Gk_JordonHandle along(Gk_Surface3Handle const& on, KVORBaseCurve3DHandle const& curve,
                      Gk_Domain const& domain) {
  return new Gk_Jordon(KVORCurve3D::Create(curve, nullptr), domain, on, {}, nullptr);
}

Gk_JordonHandle segment(Gk_Surface3Handle const& on, KVORPoint3D const& from,
                        KVORPoint3D const& to) {
  return along(on, new KVORLine3D(from, to - from), {0.0, 1.0});
}

/// A square with a round hole, which is one full circle.
Gk_RegionHandle plateWithHole() {
  KVORPoint3D const root(1, 2, 3), x(0.6, 0.8, 0), y(0, 0, 1);
  Gk_Surface3Handle const plane = Gk_Surface3::Create(new Gk_Plane3({root, x, y}), true, {});
  KVORPoint3D const corners[] = {root, root + 4 * x, root + 4 * x + 4 * y, root + 4 * y};
  Arcs outer, hole;
  for (int i = 0; i < 4; ++i) outer.add(segment(plane, corners[i], corners[(i + 1) % 4]));
  hole.add(along(plane, new KVOREllipse3D(root + 2 * x + 2 * y, y, x), {0, kTurn}));
  return new example::TrimmedFace(
      plane, {new example::ArcLoop(outer), new example::ArcLoop(hole, example::ArcLoop::kHole)});
}

/// A full turn of a cylinder of radius 2 between its seam and two rims, one of which is the
/// rational B-spline of its circle.
Gk_RegionHandle wallWithSplineRim() {
  KVORPoint3D const top(1, 2, 3), bottom(1, 2, -1), x(1.2, 1.6, 0), y(-1.6, 1.2, 0);
  Gk_Surface3Handle const cylinder =
      Gk_Surface3::Create(new Gk_Cone3(KVOREllipseDef3D(top, x, y), 1, 0, 1), true, {});
  KVOREllipse3D const lower(bottom, x, y);
  Arcs arcs;
  arcs.add(segment(cylinder, top + x, bottom + x));
  // The spline of the circle has parameters of its own.
  KVORBSplineDef3D const rim = lower.bspline({0, kTurn}, 0, nullptr);
  arcs.add(along(cylinder, new KVORBSCurve3D(rim), rim.domain()));
  arcs.add(segment(cylinder, bottom + x, top + x));
  arcs.add(along(cylinder, new KVOREllipse3D(top, x, -y), {0, kTurn}));
  return new example::TrimmedFace(cylinder, {new example::ArcLoop(arcs)});
}

/// Null when the conversion gives nothing.
Gk_ManiRegionHandle converted(Gk_Region const* face, double tolerance) {
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, false);
  return Gk_SplineConvertor(region).fetchSplineProcessor(tolerance) ? region
                                                                    : Gk_ManiRegionHandle();
}

/// The samples that the parameter curves took: one at each knot.
int samplesOf(Gk_Region const* region) {
  int samples = 0;
  for (Gk_JordonHandle const& arc : region->getJordons()) {
    if (arc->getPCurve()) samples += arc->getPCurve()->bspline({}, 0, nullptr).knots().breakCount();
  }
  return samples;
}

/// Whether surface(pcurve(t)) stays within `tolerance` of edge(t), halfway between the knots too.
bool meets(Gk_Region const* region, double tolerance) {
  return region && std::ranges::all_of(region->getJordons(), [&](Gk_JordonHandle const& arc) {
           if (!arc->isDefined()) return true;
           for (int i = 0; i <= 1000; ++i) {
             double const t = arc->domain().locate(i / 1000.0);
             KVORPoint3D const onSurface = region->getSurface()->eval(arc->getPCurve()->eval(t));
             if (!(onSurface.DistanceTo(arc->eval(t).pos()) <= tolerance)) return false;
           }
           return true;
         });
}

Workload refinedAgainstSevenSamples(Gk_RegionHandle (*makeFace)()) {
  Gk_RegionHandle const face = makeFace();
  Gk_ManiRegionHandle const tight = converted(face, kTight), loose = converted(face, kLoose);
  bool const isRight =
      meets(tight, kTight) && loose && samplesOf(loose) == 7 * loose->getJordons().size();
  double const samples = tight ? samplesOf(tight) : 1;
  double const firstPass = loose ? samplesOf(loose) : 1;
  return {isRight,
          {samples, [face] { keep(converted(face, kTight).get()); }},
          {firstPass, [face] { keep(converted(face, kLoose).get()); }}};
}

Row const holeRow("manifold/refine-plate-with-hole", 2.0, Heap::kAny,
                  [] { return refinedAgainstSevenSamples(plateWithHole); });
Row const wallRow("manifold/refine-wall-with-spline-rim", 2.0, Heap::kAny,
                  [] { return refinedAgainstSevenSamples(wallWithSplineRim); });

}  // namespace
}  // namespace bench
