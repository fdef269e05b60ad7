/*
 * Measures whether registering, finding and releasing a curve costs more with 100,000 registered
 * at once than with 1,000. Both sides handle 100,000 curves per run, the small one in 100 rounds,
 * over lines that are built beforehand and so stay out of the timed closures.
 */
#include <norbel/curves/KVORCurve.h>
#include <norbel/curves/KVORLine.h>

#include <vector>

#include "harness.h"

namespace bench {
namespace {

using Bases = std::vector<KVORBaseCurve3DHandle>;

Bases lines(int count) {
  Bases bases;
  for (int i = 0; i < count; ++i) bases.emplace_back(new KVORLine3D({1.0 * i, 0, 0}, {0, 1, 2}));
  return bases;
}

/// Registers a curve over each base, looks them all up and releases them. True if all were found.
bool registerFindAndRelease(Bases const& bases) {
  // These handles are held until the function returns, so the lookups run with the full count
  // registered, and the release falls at the end.
  std::vector<KVORCurve3DHandle> curves;
  curves.reserve(bases.size());
  for (auto const& base : bases) curves.emplace_back(KVORCurve3D::Create(base, nullptr));

  bool allFound = true;
  for (auto const& curve : curves) {
    allFound &= KVORCurve3D::Get(curve->GetPersistentIdentifier()) == curve.get();
  }
  return allFound;
}

Row const registryRow("curves/registry", 4.0, Heap::kAny, [] {
  constexpr int kMany = 100'000;
  constexpr int kFew = 1'000;

  Bases const many = lines(kMany);
  Bases const few = lines(kFew);
  auto const large = [=] { keep(registerFindAndRelease(many)); };
  auto const small = [=] {
    for (int i = 0; i < kMany / kFew; ++i) keep(registerFindAndRelease(few));
  };
  return Workload{registerFindAndRelease(many), {kMany, large}, {kMany, small}};
});

}  // namespace
}  // namespace bench
