#pragma once

#include <norbel/bspline/KVORPolygonNet.h>
#include <norbel/bspline/gk_bilinmap.h>

// What lets one function serve both directions of a net.
namespace norbel {

/// The length of the rows; 0 without rows.
inline int columnCount(KVORPolygonNetWeight3D const& net) {
  return net.empty() ? 0 : net.front().size();
}

/// Copies of point j of every row that has one.
KVORPolygonWeight3D columnOf(KVORPolygonNetWeight3D const& net, int j);

/// A net whose rows are copies of the columns.
KVORPolygonNetWeight3D transposed(KVORPolygonNetWeight3D const& net);

/// A map of the plane as an exchange of u and v, when it `crosses`, and then a map of each.
struct AxisMaps {
  explicit AxisMaps(Gk_BiLinMap const& map)
      : crosses(map.isCross()),
        u(crosses ? map.uRow.getVMap() : map.uRow.getUMap()),
        v(crosses ? map.vRow.getUMap() : map.vRow.getVMap()) {}

  bool crosses;
  Gk_LinMap u;
  Gk_LinMap v;
};

/// What is left of a map once a reversal, if it has one, is done.
inline Gk_LinMap afterReversal(Gk_LinMap const& map) {
  return {std::abs(map.scale()), map.shift()};
}

}  // namespace norbel
