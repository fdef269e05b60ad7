/*
 * Times invertNewton on a registered B-spline surface, whose parameters pass through a map,
 * against plain evaluations of its base. Points come from the base at known parameters, so the
 * expected answer is the mapped foot.
 */
#include <norbel/surfaces/gk_bssurface.h>
#include <norbel/surfaces/gk_surface.h>

#include "harness.h"
#include "surface_workload.h"

namespace bench {
namespace {

/// One refinement under a swapping map, against one evaluation of the base to second order.
Row const newtonRow("surfaces/registered-newton", 8.0, Heap::kNone, [] {
  constexpr int kFeet = 1'000;
  Gk_BiLinMap const swap({0, 2, -1}, {3, 0, 0.5});
  Gk_BaseSurface3Handle const base = new Gk_BSSurface3(workloadSurface());
  Gk_Surface3Handle const registered = Gk_Surface3::Create(base, false, swap);
  std::vector<KVORPoint2D> const feet = randomParameterPairs(kFeet);
  std::vector<KVORPoint3D> points;
  for (KVORPoint2D const& uv : feet) points.push_back(base->eval(uv));

  auto const refine = [=](int i) {
    // The guess is shifted in the base's parameters and then mapped, because the registered
    // surface works in mapped ones. A foot (0.4, 0.6) starts from the image of (0.401, 0.599).
    return registered->invertNewton(points[i], nullptr,
                                    swap.apply(feet[i] + KVORPoint2D(1e-3, -1e-3)));
  };
  bool isRight = true;
  // The tolerance is far below the shift of the start, so handing back the guess does not pass.
  for (int i = 0; i < kFeet; ++i) isRight &= refine(i).IsWithinTolerance(swap.apply(feet[i]), 1e-9);

  auto const library = [=] {
    for (int i = 0; i < kFeet; ++i) keep(refine(i));
  };
  auto const reference = [=] {
    Gk_Flat3 frame(3);
    for (KVORPoint2D const& uv : feet) keep(base->eval(uv, &frame));
  };
  return Workload{isRight, {kFeet, library}, {kFeet, reference}};
});

}  // namespace
}  // namespace bench
