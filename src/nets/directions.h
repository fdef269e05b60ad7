#pragma once

#include <norbel/bspline/KVORPolygonNet.h>
#include <norbel/bspline/gk_bilinmap.h>

#include <cmath>

// What lets one function serve both directions of a net.
namespace norbel {

/// The length of the rows; 0 without rows.
inline int columnCount(KVORPolygonNetWeight3D const& net) {
  return net.empty() ? 0 : net.front().size();
}

/// A view of the rows of a net, or of its columns, as `count` lines of `length` points each.
class NetLines {
 public:
  NetLines(KVORPolygonNetWeight3D const& net, bool areRows)
      : rows_(net.array()),
        areRows_(areRows),
        count_(areRows ? net.size() : columnCount(net)),
        length_(areRows ? columnCount(net) : net.size()) {}

  int count() const { return count_; }
  int length() const { return length_; }

  KVORWeightPoint3D& point(int line, int k) const {
    return areRows_ ? rows_[line][k] : rows_[k][line];
  }
  KVORPoint3D position(int line, int k) const { return point(line, k).GetCoords(); }

 private:
  KVORDynamicArray<KVORPolygonWeight3D> const& rows_;
  bool areRows_;
  int count_;
  int length_;
};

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
