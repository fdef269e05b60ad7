/*
 * Builds the nets, patches and surfaces that the polynomial tests share, along with an evaluation
 * that works directly on control points. A net is a vector of rows in u, and bezierPatch lays it
 * out anew for the library. bezierSurface asks a callback for one net per cell, and randomSurface
 * and tube supply such callbacks.
 */
#include "patches.h"

namespace {

// The points are taken by value because each round replaces them with the control points of the
// derivative over the unit interval.
VAVE_Point derivativeAt(ControlPoints points, double s, int order) {
  for (int k = 0; k < order; ++k) points = hodograph(points);
  return deCasteljau(points, s);
}

}  // namespace

VAVE_Point deCasteljau(BezierNet const& net, double s, double t, int sOrder, int tOrder) {
  // Reduces each row to its point at t; these points then control a curve in u.
  ControlPoints alongU;
  for (ControlPoints const& row : net) alongU.push_back(derivativeAt(row, t, tOrder));
  return derivativeAt(alongU, s, sOrder);
}

BezierNet randomNet(Random& random, int uDegree, int vDegree, int dim) {
  BezierNet net(uDegree + 1);
  for (ControlPoints& row : net) row = randomControlPoints(random, vDegree, dim);
  return net;
}

BezierNet exchanged(BezierNet const& net) {
  // The size comes from the first row, so the net must not be empty and no row may be longer than
  // the first.
  BezierNet result(net.front().size());
  for (ControlPoints const& row : net) {
    for (std::size_t j = 0; j < row.size(); ++j) result[j].push_back(row[j]);
  }
  return result;
}

std::unique_ptr<VAVE_PP_Patch> bezierPatch(BezierNet const& net, VAVE_Interval u, VAVE_Interval v) {
  int const dim = net[0][0].m_Dim;
  std::vector<double> values;
  // Writes u fastest: with four points in u and three coordinates, the point (1, 2) starts at 3 ·
  // (2 · 4 + 1) = 27.
  for (ControlPoints const& alongU : exchanged(net)) {
    for (VAVE_Point const& p : alongU) values.insert(values.end(), p.m_pCoords, p.m_pCoords + dim);
  }
  VAVE_Bez_CntrMat const bezier(static_cast<int>(net.size()) - 1,
                                static_cast<int>(net[0].size()) - 1, dim, values.data());
  return std::make_unique<VAVE_PP_Patch>(u.m_Low, u.m_High, v.m_Low, v.m_High, dim == 4, bezier);
}

VAVE_PP_Surf bezierSurface(std::vector<double> const& uBorders, std::vector<double> const& vBorders,
                           std::function<BezierNet(int i, int j)> const& netOf) {
  int const numU = static_cast<int>(uBorders.size()) - 1;
  int const numV = static_cast<int>(vBorders.size()) - 1;
  std::vector<VAVE_PP_Patch*> grid;
  for (int i = 0; i < numU; ++i) {
    for (int j = 0; j < numV; ++j) {
      BezierNet const net = netOf(i, j);
      VAVE_Interval const u(uBorders[i], uBorders[i + 1]);
      VAVE_Interval const v(vBorders[j], vBorders[j + 1]);
      // The patch (i, j) lands at i · numV + j. Releasing the pointer means that nothing here
      // deletes the patch after the surface is built.
      grid.push_back(net.empty() ? nullptr : bezierPatch(net, u, v).release());
    }
  }
  return {numU, numV, grid.data()};
}

VAVE_PP_Surf randomSurface(std::vector<double> const& uBorders, std::vector<double> const& vBorders,
                           int uDegree, int vDegree, int dim) {
  Random random;
  // The generator is captured by reference and moves on from cell to cell, whereas a new call of
  // randomSurface starts with a new one.
  return bezierSurface(uBorders, vBorders,
                       [&](int, int) { return randomNet(random, uDegree, vDegree, dim); });
}

VAVE_PP_Surf tube(bool roundInU, double gap, std::vector<int> const& bump) {
  std::vector<double> const round{0, 1, 3, 4, 6};
  std::vector<double> const up{0, 1, 3};
  std::vector<ControlPoints> const pieces = roundedSquarePieces(3);
  auto const netOf = [&](int piece, int storey) {
    VAVE_Point const low = pt({0, 0, up[storey]});
    VAVE_Point const high = pt({0, 0, up[storey + 1]});
    BezierNet net;
    for (VAVE_Point const& p : pieces[piece])
      net.push_back({p + low, p + (low + high) / 2, p + high});
    if (piece == 3) {
      // Moves the last row of the last piece in x, on both storeys; the indices 0 to 2 pick the
      // bottom, middle and top points.
      for (int k : bump) net.back()[k][0] += gap;
    }
    return net;
  };
  if (roundInU) return bezierSurface(round, up, netOf);
  // Both the cell indices and the net are exchanged, so the same shape arises with its directions
  // swapped.
  return bezierSurface(up, round, [&](int i, int j) { return exchanged(netOf(j, i)); });
}
