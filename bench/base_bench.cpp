/*
 * Compares two small numeric kernels with plain counterparts: summing weighted points with the
 * library's point class against four separate doubles, and the library's arc tangent against
 * std::atan2. Each Row gets a lambda that draws random input, checks that both ways agree, and
 * returns a Workload whose two sides own copies of that input.
 */
#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/base/arc_tangent.h>

#include <array>
#include <cmath>
#include <vector>

#include "harness.h"
#include "support/random.h"

namespace bench {
namespace {

using Numbers = std::vector<double>;

[[gnu::noinline]] KVORWeightPoint3D weightedSum(KVORDynamicArray<KVORWeightPoint3D> const& points,
                                                Numbers const& factors) {
  KVORWeightPoint3D sum;
  for (int i = 0; i < points.size(); ++i) sum += factors[i] * points[i];
  return sum;
}

[[gnu::noinline]] std::array<double, 4> rawSum(Numbers const& components, Numbers const& factors) {
  double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
  for (std::size_t i = 0; i < factors.size(); ++i) {
    // Point i occupies components 4 * i to 4 * i + 3, for example 8 to 11 for i = 2, so components
    // must hold four values per factor.
    x += factors[i] * components[4 * i];
    y += factors[i] * components[4 * i + 1];
    z += factors[i] * components[4 * i + 2];
    w += factors[i] * components[4 * i + 3];
  }
  return {x, y, z, w};
}

Row const weightedSumRow("base/weighted-sum", 1.3, Heap::kNone, [] {
  constexpr int kPoints = 512;
  constexpr int kSums = 200;

  Random random;
  KVORDynamicArray<KVORWeightPoint3D> points;
  Numbers components, factors;
  for (int i = 0; i < kPoints; ++i) {
    points.add({random.point<3>(), random.real(0.5, 2.0), true});
    // Copying the stored components gives both sides identical numbers, whatever the constructor
    // did with the weight.
    for (int k = 0; k < 4; ++k) components.push_back(points[i][k]);
    factors.push_back(random.real());
  }

  auto const [x, y, z, w] = rawSum(components, factors);
  // The flag is false because x, y and z are sums of stored components, not a position still to be
  // multiplied by w.
  double const error =
      (weightedSum(points, factors) - KVORWeightPoint3D({x, y, z}, w, false)).Length();
  auto const library = [=] {
    for (int i = 0; i < kSums; ++i) keep(weightedSum(points, factors));
  };
  auto const reference = [=] {
    for (int i = 0; i < kSums; ++i) keep(rawSum(components, factors));
  };
  return Workload{error < 1e-10, {kPoints * kSums, library}, {kPoints * kSums, reference}};
});

/// The angles of points spread over every octant, more of them than a branch predictor learns: the
/// library's own arc tangent against the C library's.
Row const arcTangentRow("base/arc-tangent", 1.0, Heap::kNone, [] {
  constexpr int kPairs = 1 << 16;
  Random random(11);
  Numbers ys, xs;
  for (int i = 0; i < kPairs; ++i) {
    ys.push_back(random.real(-1.0, 1.0));
    xs.push_back(random.real(-1.0, 1.0));
  }
  bool agree = true;
  for (int i = 0; i < kPairs; ++i) {
    // Between 2 and 4 neighbouring doubles lie about 4.4e-16 apart, so near π the bound leaves
    // room for two steps; a result on another branch, off by 2π, fails.
    agree &= std::abs(norbel::arcTangent(ys[i], xs[i]) - std::atan2(ys[i], xs[i])) <= 1e-15;
  }
  auto const library = [=] {
    for (int i = 0; i < kPairs; ++i) keep(norbel::arcTangent(ys[i], xs[i]));
  };
  auto const reference = [=] {
    for (int i = 0; i < kPairs; ++i) keep(std::atan2(ys[i], xs[i]));
  };
  return Workload{agree, {kPairs, library}, {kPairs, reference}};
});

}  // namespace
}  // namespace bench
