#pragma once

#include <norbel/base/KVORPoint.h>

#include <vector>

#include "memory_document.h"

// Each function adds a shape to the document and returns it, ready to become a part of a body:
//
//   document.add(Body{.lumps = {document.addLump(addCube(document))}});
namespace example {

/// Polygons, each given by the indices of its corners. Two that have a side in common share its
/// edge.
Shell* addPolygons(MemoryDocument& document, std::vector<KVORPoint3D> const& points,
                   std::vector<std::vector<int>> const& polygons);

/// The closed shell of the unit cube: 6 faces, 12 edges and 8 vertices.
Shell* addCube(MemoryDocument& document);

/// An open shell of two squares side by side: 2 faces, 7 edges and 6 vertices.
Shell* addSheet(MemoryDocument& document);

/// The closed shell of a cylinder: its side, with two loops, and two caps. They meet in 2 closed
/// edges without vertices.
Shell* addCylinder(MemoryDocument& document);

/// A closed ring of `rows` × `columns` quadrilaterals, at least 3 each way. It has as many vertices
/// as faces, and twice as many edges.
Shell* addClosedGrid(MemoryDocument& document, int rows, int columns);

/// An open chain of edges through the points.
Wire* addWire(MemoryDocument& document, std::vector<KVORPoint3D> const& points);

}  // namespace example
