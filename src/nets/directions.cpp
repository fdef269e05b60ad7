/*
 * Copies single columns out of a net, and builds its transpose from them.
 */
#include "nets/directions.h"

namespace norbel {

KVORPolygonWeight3D columnOf(KVORPolygonNetWeight3D const& net, int j) {
  KVORPolygonWeight3D column;
  column.array().reserve(net.size());
  for (KVORPolygonWeight3D const& row : net) {
    // A row too short for j is skipped, so later points move up and the column is shorter than the
    // net.
    if (j >= 0 && j < row.size()) column.add(row[j]);
  }
  return column;
}

KVORPolygonNetWeight3D transposed(KVORPolygonNetWeight3D const& net) {
  KVORPolygonNetWeight3D columns;
  columns.array().reserve(columnCount(net));
  for (int j = 0; j < columnCount(net); ++j) columns.add(columnOf(net, j));
  return columns;
}

}  // namespace norbel
