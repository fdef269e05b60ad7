/*
 * Builds knots and nets from plain arrays. `readNet` first makes partitions only to learn the
 * point counts and periods, then asks the callback for each point and passes the flat arrays to
 * the net's constructor.
 */
#include "support/read_nets.h"

Gk_Partition partitionOf(int degree, Breaks const& breaks) {
  // One count serves both arrays, so there must be a multiplicity for each value.
  int const count = static_cast<int>(breaks.values.size());
  return {degree, breaks.values.data(), count, breaks.multiplicities.data(), count,
          false,  Gk_Def::FuzzKnot};
}

KVORBSplineNetDef3D readNet(int p, int q, Breaks const& u, Breaks const& v, bool uPeriodic,
                            bool vPeriodic, PointAt const& pointAt) {
  Gk_Partition const uKnots = partitionOf(p, u);
  Gk_Partition const vKnots = partitionOf(q, v);
  int const rows = uKnots.pointCount();
  int const columns = vKnots.pointCount();
  int const uPeriod = uPeriodic ? uKnots.pointPeriod() : rows;
  int const vPeriod = vPeriodic ? vKnots.pointPeriod() : columns;
  std::vector<double> coordinates;
  std::vector<double> weights;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      // With 8 rows and a period of 5, rows 5, 6 and 7 ask for points 0, 1 and 2 again.
      auto const point = pointAt(i % uPeriod, j % vPeriod, uPeriod, vPeriod);
      coordinates.insert(coordinates.end(), point.begin(), point.begin() + 3);
      weights.push_back(point[3]);
    }
  }
  return {p,
          q,
          rows,
          columns,
          coordinates.data(),
          weights.data(),
          static_cast<int>(u.values.size()),
          u.values.data(),
          u.multiplicities.data(),
          static_cast<int>(v.values.size()),
          v.values.data(),
          v.multiplicities.data(),
          uPeriodic,
          vPeriodic,
          false};
}
