#include "support/crowded_nets.h"

#include <cmath>

KVORBSplineNetDef3D crowdedBilinearNet(Random& random) {
  double coordinates[2 * 8 * 3];
  double weights[2 * 8];
  for (double& c : coordinates) c = random.real(0.0, 100.0);
  for (double& w : weights) w = std::exp(random.real(std::log(0.2), std::log(5.0)));
  double const a = random.real(0.2, 0.4);
  double const b = random.real(0.6, 0.8);
  double const crowd = random.real(1e-7, 3e-7);
  double const u[] = {0.0, 1.0};
  int const uTimes[] = {1, 1};
  // The repeated value is joined to one break of multiplicity 2.
  double const v[] = {0.0, a, a + crowd, a + crowd, a + 2 * crowd, b, b + crowd, 1.0};
  int const vTimes[] = {1, 1, 1, 1, 1, 1, 1, 1};
  return {1, 1, 2, 8, coordinates, weights, 2, u, uTimes, 8, v, vTimes, false, false, false};
}
