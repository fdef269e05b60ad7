#include <norbel/curves/KVOREllipse3D.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/manifold/gk_splineconvertor.h>
#include <norbel/surfaces/gk_cone.h>
#include <norbel/surfaces/gk_plane.h>

#include <algorithm>
#include <cmath>

#include "harness.h"
#include "trimmed_face.h"

namespace bench {
namespace {

constexpr double kTurn = Gk_Def::KVOR2PI;
constexpr int kManyArcs = 10'000;
constexpr int kFewArcs = 100;

using Arcs = KVORDynamicArray<Gk_JordonHandle>;
using FaceMaker = Gk_RegionHandle (*)(int arcCount);

Gk_JordonHandle segment(Gk_Surface3Handle const& on, KVORPoint3D const& from,
                        KVORPoint3D const& to) {
  return new Gk_Jordon(KVORCurve3D::Create(new KVORLine3D(from, to - from), nullptr), {0.0, 1.0},
                       on, {}, nullptr);
}

/// A regular polygon.
Gk_RegionHandle planarFace(int arcCount) {
  Gk_Surface3Handle const plane =
      Gk_Surface3::Create(new Gk_Plane3({{1, 2, 3}, {0.6, 0.8, 0}, {0, 0, 1}}), true, {});
  auto const corner = [&](int i) {
    double const angle = kTurn * i / arcCount;
    return plane->eval({5.0 * std::cos(angle), 5.0 * std::sin(angle)});
  };
  Arcs arcs;
  for (int i = 0; i < arcCount; ++i) arcs.add(segment(plane, corner(i), corner(i + 1)));
  return new example::TrimmedFace(plane, {new example::ArcLoop(arcs)});
}

/// A full turn: both sides of the seam, and two rims in equal pieces.
Gk_RegionHandle cylinderWall(int arcCount) {
  KVORPoint3D const top(1, 2, 3), bottom(1, 2, -1), x(1.2, 1.6, 0), y(-1.6, 1.2, 0);
  Gk_Surface3Handle const cylinder =
      Gk_Surface3::Create(new Gk_Cone3(KVOREllipseDef3D(top, x, y), 1, 0, 1), true, {});
  int const pieces = arcCount / 2 - 1;
  Arcs arcs;
  auto const addRim = [&](KVORPoint3D const& center, KVORPoint3D const& towards) {
    for (int i = 0; i < pieces; ++i) {
      arcs.add(new Gk_Jordon(KVORCurve3D::Create(new KVOREllipse3D(center, x, towards), nullptr),
                             {kTurn * i / pieces, kTurn * (i + 1) / pieces}, cylinder, {},
                             nullptr));
    }
  };
  arcs.add(segment(cylinder, top + x, bottom + x));
  addRim(bottom, y);
  arcs.add(segment(cylinder, bottom + x, top + x));
  addRim(top, -y);
  return new example::TrimmedFace(cylinder, {new example::ArcLoop(arcs)});
}

/// Null when the conversion gives nothing. The tight tolerance refines a full rim to thousands of
/// samples; the loose one leaves seven on every arc, which is all that a search for leaks needs.
Gk_ManiRegionHandle converted(Gk_Region const* face, double tolerance = 1e-6) {
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, false);
  return Gk_SplineConvertor(region).fetchSplineProcessor(tolerance) ? region
                                                                    : Gk_ManiRegionHandle();
}
constexpr double kLoose = 0.5;

/// Whether the middle of each curve lies on its edge within the tolerance of the conversion.
bool followsItsEdges(Gk_Region const* region) {
  return region && std::ranges::all_of(region->getJordons(), [&](Gk_JordonHandle const& arc) {
           KVORPoint2D const uv = arc->getPCurve()->eval(arc->domain().locate(0.5));
           return region->getSurface()->eval(uv).IsWithinTolerance(arc->mid().pos(), 1e-6);
         });
}

/// Makes a face, converts it and lets both go; whether all that they held has left the registries.
bool leavesNothingListed(FaceMaker makeFace) {
  constexpr int kArcs = 4;
  unsigned long surfaces[2];
  unsigned long edges[kArcs];
  unsigned long pcurves[kArcs];
  {
    Gk_RegionHandle const face = makeFace(kArcs);
    Gk_ManiRegionHandle const region = converted(face, kLoose);
    if (!region) return false;
    surfaces[0] = face->getSurface()->GetPersistentIdentifier();
    surfaces[1] = region->getSurface()->GetPersistentIdentifier();
    Arcs const arcs = region->getJordons();
    for (int i = 0; i < kArcs; ++i) {
      edges[i] = arcs[i]->getCurve()->GetPersistentIdentifier();
      pcurves[i] = arcs[i]->getPCurve()->GetPersistentIdentifier();
    }
  }
  return std::ranges::none_of(surfaces, Gk_Surface3::Get) &&
         std::ranges::none_of(edges, KVORCurve3D::Get) &&
         std::ranges::none_of(pcurves, KVORCurve2D::Get);
}

/// Whether the heap in use after 100,000 conversions is what it was after the first.
bool leavesNothingBehind(FaceMaker makeFace) {
  constexpr int kConversions = 100'000;
  HeapBytesTracked const tracked;
  bool isClean = leavesNothingListed(makeFace);
  std::size_t const afterFirst = heapBytesInUse();
  for (int i = 1; i < kConversions; ++i) isClean &= leavesNothingListed(makeFace);
  return isClean && heapBytesInUse() == afterFirst;
}

/// The time per arc of a whole conversion, in a long loop against that in a short one.
Workload longAgainstShort(FaceMaker makeFace) {
  bool const isClean = leavesNothingBehind(makeFace);
  Gk_RegionHandle const many = makeFace(kManyArcs);
  Gk_RegionHandle const few = makeFace(kFewArcs);
  auto const large = [many] { keep(converted(many).get()); };
  auto const small = [few] {
    for (int i = 0; i < kManyArcs / kFewArcs; ++i) keep(converted(few).get());
  };
  return {isClean && followsItsEdges(converted(many)) && followsItsEdges(converted(few)),
          {kManyArcs, large},
          {kManyArcs, small}};
}

Row const planarRow("manifold/convert-long-planar-loop", 2.0, Heap::kAny,
                    [] { return longAgainstShort(planarFace); });
Row const cylinderRow("manifold/convert-long-cylinder-wall", 2.0, Heap::kAny,
                      [] { return longAgainstShort(cylinderWall); });

}  // namespace
}  // namespace bench
