#include <norbel/surfaces/gk_bssurface.h>

#include <algorithm>
#include <functional>

#include "allocation_clock.h"
#include "manifold/conversion.h"
#include "manifold/curved_samples.h"
#include "support/reports.h"

namespace faces {
namespace {

struct Sample {
  char const* name;
  std::function<Gk_BaseSurface3Handle()> surface;
  Outline outline;
  bool withPCurves;
};

void PrintTo(Sample const& sample, std::ostream* out) { *out << sample.name; }

std::vector<Sample> samples() {
  Outline const patch = rectangle({{0.2, 0.8}, {0.3, 0.7}});
  Outline const tip = rectangle({{kApex, 1}, {3, 4}});
  auto const profile = [](KVORBaseCurve3DHandle const& base) {
    return KVORCurve3D::Create(base, nullptr);
  };
  return {{"Plane", flat, patch, false},
          {"ConeToItsApex", roundCone, tip, true},
          {"Torus", ringTorus, patch, true},
          {"Sphere", sphere, patch, true},
          {"Spun", [=] { return spun(profile(arch())); }, patch, false},
          {"Swept", [=] { return swept(profile(ring())); }, patch, true},
          {"Offset", [] { return offset(cylinder(), 0.5); }, patch, false},
          {"Net",
           [] {
             return new Gk_BSSurface3(cylinder()->bspline({{0, 1}, {0, 1}}));
           },
           rectangle({{0.2, 0.8}, {0.3, 0.6}}), false}};
}

/// Edges that look for an abort whenever they are evaluated, as a converter's curves may.
Outline heedingAborts(Outline outline) {
  for (Path& path : outline) {
    path = [path](double f) {
      Gk_ErrMgr::checkAbort();
      return path(f);
    };
  }
  return outline;
}

template <class Registered>
bool isListed(KVORHandle<Registered> const& object) {
  return !object || Registered::Get(object->GetPersistentIdentifier()) == object.get();
}

/// Whether the registries know all that the region holds, and its arcs are on its surface.
bool isConsistent(Gk_Region const& region) {
  return isListed(region.getSurface()) &&
         std::ranges::all_of(region.getJordons(), [&](Gk_JordonHandle const& arc) {
           return arc->getSurface() == region.getSurface() && isListed(arc->getCurve()) &&
                  isListed(arc->getPCurve());
         });
}

/// Converts and refines the face, with an abort requested at allocation number `when` of that
/// work. Returns how many allocations were made until it took effect; 0 if it never did.
long convertUntilAborted(Sample const& sample, long when) {
  Gk_RegionHandle const face =
      faceOn(sample.surface(), {heedingAborts(sample.outline)}, {"", {}, true, sample.withPCurves});
  Snapshot const before(*face);
  Gk_ManiRegionHandle const region = new Gk_ManiRegion(face, sample.withPCurves);

  long const start = allocations;
  long made = 0;
  abortAt = start + when;
  try {
    Gk_SplineConvertor(region).fetchSplineProcessor(1e-6)->subset();
  } catch (Gk_Abort const&) {
    made = allocations - start;
  }
  abortAt = 0;
  Gk_ErrMgr::clearAbort();

  EXPECT_TRUE(isConsistent(*region) && isConsistent(*face));
  EXPECT_TRUE(Snapshot(*face) == before);
  if (Gk_SplineConvertor(region).fetchSplineProcessor(1e-6)) {
    EXPECT_TRUE(followsEdges(*region, Gk_Def::FuzzPos));
  } else {
    EXPECT_TRUE(reported({"gk_nurbssphere:100", "gk_splineprocessor:301"}))
        << "only a stereographic sphere is a dead end";
  }
  return made;
}

using AbortedConversion = testing::TestWithParam<Sample>;

TEST_P(AbortedConversion, LeaksNothingAndLeavesRegionAndRegistriesSound) {
  int aborts = 0;
  for (long when = 1;; ++aborts) {
    long const blocks = blocksInUse;
    long const made = convertUntilAborted(GetParam(), when);
    ASSERT_FALSE(HasFailure()) << "aborted at allocation " << when;
    ASSERT_EQ(blocksInUse, blocks) << "aborted at allocation " << when;
    if (made == 0) break;
    when = made + 1;  // Any earlier request would end at the same check.
  }
  EXPECT_GT(aborts, 2 * std::ssize(GetParam().outline)) << "not only the edges look for aborts";
}

INSTANTIATE_TEST_SUITE_P(Kinds, AbortedConversion, testing::ValuesIn(samples()),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace faces
