/*
 * Builds test shapes bottom up: vertices first, then the edges that point to them, then faces, and
 * last the shell or wire, linked by the pointers that the document returns. The cube, the sheet
 * and the ring are only tables of points and corner indices for `addPolygons`, which decides where
 * edges are shared. The cylinder and the wire link their edges themselves.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace example {
namespace {

// Vertex i belongs to point i, which the corner indices rely on; equal points are not merged.
std::vector<Vertex*> addVertices(MemoryDocument& document, std::vector<KVORPoint3D> const& points) {
  std::vector<Vertex*> vertices;
  for (KVORPoint3D const& point : points) vertices.push_back(document.add(Vertex{point}));
  return vertices;
}

/// The point of a torus after those fractions of a turn around its axis and around its tube.
KVORPoint3D pointOnRing(double aroundAxis, double aroundTube) {
  constexpr double kMajorRadius = 3.0;
  double const u = 2.0 * std::numbers::pi * aroundAxis;
  double const v = 2.0 * std::numbers::pi * aroundTube;
  // The tube has radius 1, so the distance from the axis runs from 2 to 4.
  double const radius = kMajorRadius + std::cos(v);
  return {radius * std::cos(u), radius * std::sin(u), std::sin(v)};
}

}  // namespace

Shell* addPolygons(MemoryDocument& document, std::vector<KVORPoint3D> const& points,
                   std::vector<std::vector<int>> const& polygons) {
  std::vector<Vertex*> const vertices = addVertices(document, points);
  std::map<std::pair<int, int>, Edge*> edges;
  Shell shell;
  for (std::vector<int> const& corners : polygons) {
    Boundary boundary;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      int const from = corners[i];
      int const to = corners[(i + 1) % corners.size()];
      // The ordered pair makes a side the same key in both directions: 1→4 and 4→1 both find (1,
      // 4).
      Edge*& edge = edges[std::minmax(from, to)];
      if (!edge) edge = document.add(Edge{vertices[from], vertices[to]});
      // False where this polygon walks the edge against its creation, as the sheet's second square
      // does from 4 to 1.
      boundary.push_back({edge, edge->start == vertices[from]});
    }
    shell.faces.push_back(document.addFace({boundary}));
  }
  return document.add(std::move(shell));
}

// Corners run counterclockwise seen from outside, so the two faces at an edge use it in opposite
// directions.
Shell* addCube(MemoryDocument& document) {
  return addPolygons(
      document,
      {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
      {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

Shell* addSheet(MemoryDocument& document) {
  return addPolygons(document, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                     {{0, 1, 4, 3}, {1, 2, 5, 4}});
}

Shell* addCylinder(MemoryDocument& document) {
  Edge* const bottom = document.add(Edge{});
  Edge* const top = document.add(Edge{});
  return document.add(Shell{{
      document.addFace({Boundary{{bottom, true}}, Boundary{{top, false}}}),
      document.addFace({Boundary{{bottom, false}}}),
      document.addFace({Boundary{{top, true}}}),
  }});
}

Shell* addClosedGrid(MemoryDocument& document, int rows, int columns) {
  // Wraps past the last row and column: with 3 rows and 4 columns, corner(3, 1) is 1. With only 2
  // rows, the steps 0→1 and 1→0 would fall on one edge.
  auto const corner = [&](int row, int column) { return row % rows * columns + column % columns; };
  std::vector<KVORPoint3D> points;
  std::vector<std::vector<int>> polygons;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      points.push_back(pointOnRing(1.0 * i / rows, 1.0 * j / columns));
      polygons.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
    }
  }
  return addPolygons(document, points, polygons);
}

Wire* addWire(MemoryDocument& document, std::vector<KVORPoint3D> const& points) {
  std::vector<Vertex*> const vertices = addVertices(document, points);
  Wire wire;
  // Fewer than two points give a wire without edges.
  for (std::size_t i = 1; i < vertices.size(); ++i) {
    wire.edges.push_back(document.add(Edge{vertices[i - 1], vertices[i]}));
  }
  return document.add(std::move(wire));
}

}  // namespace example
