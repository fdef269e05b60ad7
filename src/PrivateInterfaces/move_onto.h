#pragma once

#include <norbel/bspline/KVORPolygon.h>

#include <algorithm>

namespace norbel {

/// Gives `point` the position of `target`, and leaves it its weight. It stays where it is when just
/// one of the two lies at infinity.
template <int Dim>
void moveOnto(WeightPoint<Dim>& point, WeightPoint<Dim> const& target) {
  if (point.GetWeight() == target.GetWeight()) {
    point = target;
  } else if (point.GetWeight() != 0.0 && target.GetWeight() != 0.0) {
    point = {target.GetCoords(), point.GetWeight(), true};
  }
}

inline void moveOnto(KVORPolygonWeight3D& row, KVORPolygonWeight3D const& target) {
  for (int j = 0, n = std::min(row.size(), target.size()); j < n; ++j) moveOnto(row[j], target[j]);
}

}  // namespace norbel
