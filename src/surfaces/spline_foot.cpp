#include "surfaces/spline_foot.h"

#include <cstdint>

namespace norbel {
namespace {

constexpr int kCodesOnStack = 4096;

/// The parameters that the `order` control points from `first` on govern, in short-form knots.
Gk_Domain windowRange(Gk_Partition const& knots, int first) {
  int const last = first + knots.degree();
  return {knots.knot(last - 1), knots.knot(last)};
}

/// The codes of one row, each the common bits of the `order` points from it on.
void screenRow(BallScreen<3> const& screen, KVORPolygonWeight3D const& row, int order,
               std::uint8_t* windowed, int windows, std::uint8_t* scratch) {
  for (int j = 0, size = row.size(); j < size; ++j) scratch[j] = screen.code(row[j]);
  for (int j = 0; j < windows; ++j) {
    std::uint8_t common = scratch[j];
    for (int k = 1; k < order; ++k) common &= scratch[j + k];
    windowed[j] = common;
  }
}

double boxDistance(KVORBSplineNetDef3D const& net, int row, int column, KVORPoint3D const& point) {
  PointBox<3> box;
  for (int i = row; i <= row + net.uDegree(); ++i) {
    KVORPolygonWeight3D const& points = net.controlNet()[i];
    for (int j = column; j <= column + net.vDegree(); ++j) box.add(points[j].GetCoords());
  }
  return box.distanceTo(point);
}

}  // namespace

IndexRange neighbours(Gk_Partition const& knots, int pointCount, double t) {
  int const p = knots.degree();
  int first = pointCount;
  int last = -1;
  for (int i = 0; i + p < pointCount; ++i) {
    Gk_Domain const range = windowRange(knots, i);
    if (range.length() > 0.0 && range.low() <= t && t <= range.high()) {
      first = std::min(first, i);
      last = std::max(last, i);
    }
  }
  return {first - p, last + p};
}

NetSpans spansNear(KVORBSplineNetDef3D const& net, KVORPoint3D const& point, double radius,
                   KVORPoint3D const* foot, IndexRange rows, IndexRange columns) {
  NetSpans spans;
  int const uOrder = net.uDegree() + 1;
  int const vOrder = net.vDegree() + 1;
  int const rowCount = net.uSize();
  int const columnCount = net.vSize();
  int const vWindows = columnCount - vOrder + 1;
  if (uOrder < 2 || vOrder < 2 || rowCount < uOrder || vWindows < 1) return spans;

  // A ring of the windowed codes of the last `uOrder` rows: a span's code is their common bits.
  BallScreen<3> const screen(point, radius, foot);
  SmallArray<std::uint8_t, kCodesOnStack> ring(uOrder * vWindows);
  SmallArray<std::uint8_t, kCodesOnStack> scratch(columnCount);
  for (int r = 0; r < rowCount; ++r) {
    KVORPolygonWeight3D const& row = net.controlNet()[r];
    if (row.size() != columnCount) return spans;
    screenRow(screen, row, vOrder, &ring[(r % uOrder) * vWindows], vWindows, scratch.data());
    int const first = r - uOrder + 1;
    if (first < 0) continue;
    Gk_Domain const uRange = windowRange(net.uKnots(), first);
    if (!(uRange.length() > 0.0)) continue;
    for (int j = 0; j < vWindows; ++j) {
      std::uint8_t common = ring[j];
      for (int k = 1; k < uOrder; ++k) common &= ring[k * vWindows + j];
      if (common != 0 || (rows.holds(first) && columns.holds(j))) continue;
      Gk_Domain const vRange = windowRange(net.vKnots(), j);
      if (!(vRange.length() > 0.0)) continue;
      double const bound = boxDistance(net, first, j, point);
      if (bound < radius) spans.add({first, j, {uRange, vRange}, bound});
    }
  }
  std::sort(spans.begin(), spans.end(), [](NetSpan const& a, NetSpan const& b) {
    if (a.bound != b.bound) return a.bound < b.bound;
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return spans;
}

}  // namespace norbel
