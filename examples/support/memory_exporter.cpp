/*
 * Answers topology queries by turning an identifier back into a pointer and reading one field of
 * the entity. Most queries are one call of `countOf`, `fetch` or `follow`, with a pointer to
 * member that says which list or link to read. These helpers and `name` hold the checks for an
 * unknown identifier, an index out of range and a null link. A query that fails leaves its output
 * argument as it was.
 */
#include "memory_exporter.h"

namespace example {
namespace {

using norbel::kNotSupplied;
using norbel::kSuccess;

// A list of three takes the indices 0 to 2 and refuses -1 and 3; an empty list refuses them all.
// `std::ssize` is signed, so a negative index is not turned into a huge unsigned one.
bool hasIndex(auto const& list, int index) { return index >= 0 && index < std::ssize(list); }

}  // namespace

// Null means "not there" for all callers, so this one test turns a missing link, a bad index and
// an unknown parent into the same failure.
template <class Entity>
KVOIResult MemoryExporter::name(Entity* entity, Id& id) {
  if (!entity) return kNotSupplied;
  id = identify(entity);
  return kSuccess;
}

// An empty list is a success with the count 0. Failure means that the parent itself was not found.
template <class Parent, class Child>
KVOIResult MemoryExporter::countOf(Id const& parent, std::vector<Child*> Parent::*list,
                                   int& count) {
  Parent const* const found = find<Parent>(parent);
  if (!found) return kNotSupplied;
  count = static_cast<int>((found->*list).size());
  return kSuccess;
}

// For a lump of one volume, index 0 names that volume. Index 1 passes null on to `name`, which
// fails.
template <class Parent, class Child>
KVOIResult MemoryExporter::fetch(Id const& parent, std::vector<Child*> Parent::*list, int index,
                                 Id& child) {
  Parent const* const found = find<Parent>(parent);
  return name(found && hasIndex(found->*list, index) ? (found->*list)[index] : nullptr, child);
}

template <class From, class To>
KVOIResult MemoryExporter::follow(Id const& from, To* From::*link, Id& to) {
  From const* const found = find<From>(from);
  return name(found ? found->*link : nullptr, to);
}

// The identifier is made in the name of `geometry_`, not of this exporter. It must therefore be
// resolved by the geometry exporter, and `find` gives null for it.
template <class Geometry>
KVOIResult MemoryExporter::nameGeometry(KVORHandle<Geometry> const& geometry, char const* type,
                                        Id& id) {
  if (!geometry) return kNotSupplied;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the key is a number, and is never followed.
  id = Id(reinterpret_cast<void*>(geometry->GetPersistentIdentifier()), type, geometry_);
  return kSuccess;
}

KVOIResult MemoryExporter::GetGeometryExporter(KVORGeometryExporter*& exporter) {
  exporter = geometry_;
  return kSuccess;
}

KVOIResult MemoryExporter::GetNumberOfBodies(int& count) {
  count = static_cast<int>(document_.all<Body>().size());
  return kSuccess;
}

// Bodies are stored by value, unlike the children in the other lists, so the address of the
// element is taken. A deque does not move its elements when it grows at the end, which keeps the
// keys of earlier bodies valid.
KVOIResult MemoryExporter::GetBodyAt(int index, Id& body) {
  std::deque<Body>& bodies = document_.all<Body>();
  return name(hasIndex(bodies, index) ? &bodies[index] : nullptr, body);
}

KVOIResult MemoryExporter::GetNumberOfLumpsFromBody(Id const& body, int& count) {
  return countOf(body, &Body::lumps, count);
}

KVOIResult MemoryExporter::GetLumpFromBodyAt(Id const& body, int index, Id& lump) {
  return fetch(body, &Body::lumps, index, lump);
}

KVOIResult MemoryExporter::GetNumberOfShellsFromBody(Id const& body, int& count) {
  return countOf(body, &Body::shells, count);
}

KVOIResult MemoryExporter::GetShellFromBodyAt(Id const& body, int index, Id& shell) {
  return fetch(body, &Body::shells, index, shell);
}

KVOIResult MemoryExporter::GetNumberOfWiresFromBody(Id const& body, int& count) {
  return countOf(body, &Body::wires, count);
}

KVOIResult MemoryExporter::GetWireFromBodyAt(Id const& body, int index, Id& wire) {
  return fetch(body, &Body::wires, index, wire);
}

KVOIResult MemoryExporter::GetNumberOfAcornsFromBody(Id const& body, int& count) {
  return countOf(body, &Body::acorns, count);
}

KVOIResult MemoryExporter::GetAcornFromBodyAt(Id const& body, int index, Id& acorn) {
  return fetch(body, &Body::acorns, index, acorn);
}

KVOIResult MemoryExporter::GetNumberOfVolumesFromLump(Id const& lump, int& count) {
  return countOf(lump, &Lump::volumes, count);
}

KVOIResult MemoryExporter::GetVolumeFromLumpAt(Id const& lump, int index, Id& volume) {
  return fetch(lump, &Lump::volumes, index, volume);
}

KVOIResult MemoryExporter::GetNumberOfShellsFromVolume(Id const& volume, int& count) {
  return countOf(volume, &Volume::shells, count);
}

KVOIResult MemoryExporter::GetShellFromVolumeAt(Id const& volume, int index, Id& shell) {
  return fetch(volume, &Volume::shells, index, shell);
}

KVOIResult MemoryExporter::GetNumberOfFacesFromShell(Id const& shell, int& count) {
  return countOf(shell, &Shell::faces, count);
}

KVOIResult MemoryExporter::GetFaceFromShellAt(Id const& shell, int index, Id& face) {
  return fetch(shell, &Shell::faces, index, face);
}

KVOIResult MemoryExporter::GetNumberOfEdgesFromWire(Id const& wire, int& count) {
  return countOf(wire, &Wire::edges, count);
}

// The index is a reference only to match the signature of the base class. `fetch` takes it by
// value, so the caller's variable does not change.
KVOIResult MemoryExporter::GetEdgeFromWireAt(Id const& wire, int& index, Id& edge) {
  return fetch(wire, &Wire::edges, index, edge);
}

KVOIResult MemoryExporter::GetNumberOfVerticesFromAcorn(Id const& acorn, int& count) {
  return countOf(acorn, &Acorn::vertices, count);
}

KVOIResult MemoryExporter::GetVertexFromAcornAt(Id const& acorn, int& index, Id& vertex) {
  return fetch(acorn, &Acorn::vertices, index, vertex);
}

KVOIResult MemoryExporter::GetFaceSurface(Id const& face, Id& surface) {
  Face const* const found = find<Face>(face);
  if (!found) return kNotSupplied;
  return nameGeometry(found->surface, KVORGeometryExporter::KVORGeometryTypeSurface, surface);
}

// The flag compares the face with its surface, so it has no meaning, and the query fails, where
// the surface was left out.
KVOIResult MemoryExporter::GetFaceSurfaceOrientation(Id const& face, bool& forward) {
  Face const* const found = find<Face>(face);
  if (!found || !found->surface) return kNotSupplied;
  forward = found->forward;
  return kSuccess;
}

KVOIResult MemoryExporter::GetNumberOfLoopsFromFace(Id const& face, int& count) {
  return countOf(face, &Face::loops, count);
}

KVOIResult MemoryExporter::GetLoopFromFaceAt(Id const& face, int& index, Id& loop) {
  return fetch(face, &Face::loops, index, loop);
}

KVOIResult MemoryExporter::GetNumberOfCoedgesFromLoop(Id const& loop, int& count) {
  return countOf(loop, &Loop::coedges, count);
}

KVOIResult MemoryExporter::GetCoedgeFromLoopAt(Id const& loop, int& index, Id& coedge) {
  return fetch(loop, &Loop::coedges, index, coedge);
}

KVOIResult MemoryExporter::IsLoopOuter(Id const& loop, bool& outer) {
  Loop const* const found = find<Loop>(loop);
  if (!found) return kNotSupplied;
  // The outer loop is known by its place alone: of the loops a, b and c of a face, a is the outer
  // one and b and c are holes. The loop must have its face set and be in that face's list, as
  // `addFace` sees to.
  outer = found == found->face->loops.front();
  return kSuccess;
}

KVOIResult MemoryExporter::GetFaceFromLoop(Id const& loop, Id& face) {
  return follow(loop, &Loop::face, face);
}

KVOIResult MemoryExporter::GetCoedgeEdgeOrientation(Id const& coedge, bool& forward) {
  Coedge const* const found = find<Coedge>(coedge);
  if (!found) return kNotSupplied;
  forward = found->forward;
  return kSuccess;
}

KVOIResult MemoryExporter::GetEdgeFromCoedge(Id const& coedge, Id& edge) {
  return follow(coedge, &Coedge::edge, edge);
}

KVOIResult MemoryExporter::GetLoopFromCoedge(Id const& coedge, Id& loop) {
  return follow(coedge, &Coedge::loop, loop);
}

// Fails on the border of a sheet, where the partner is null. On an edge with two coedges, two
// steps lead back to the first.
KVOIResult MemoryExporter::GetCoedgePartner(Id const& coedge, Id& partner) {
  return follow(coedge, &Coedge::partner, partner);
}

KVOIResult MemoryExporter::GetNumberOfCoedgesFromEdge(Id const& edge, int& count) {
  return countOf(edge, &Edge::coedges, count);
}

KVOIResult MemoryExporter::GetCoedgeFromEdgeAt(Id const& edge, int& index, Id& coedge) {
  return fetch(edge, &Edge::coedges, index, coedge);
}

// Fails for a closed edge without vertices, so a caller must not take this failure for a broken
// model.
KVOIResult MemoryExporter::GetEdgeStartVertex(Id const& edge, Id& vertex) {
  return follow(edge, &Edge::start, vertex);
}

KVOIResult MemoryExporter::GetEdgeEndVertex(Id const& edge, Id& vertex) {
  return follow(edge, &Edge::end, vertex);
}

KVOIResult MemoryExporter::GetEdgeCurve(Id const& edge, Id& curve) {
  Edge const* const found = find<Edge>(edge);
  if (!found) return kNotSupplied;
  return nameGeometry(found->curve, KVORGeometryExporter::KVORGeometryTypeCurve, curve);
}

KVOIResult MemoryExporter::GetEdgeCurveOrientation(Id const& edge, bool& forward) {
  Edge const* const found = find<Edge>(edge);
  if (!found || !found->curve) return kNotSupplied;
  // The domain of an edge is given from its start to its end in the curve's own parameters, so
  // edge and curve run the same way. A reversed use of the edge is told by the coedge instead.
  forward = true;
  return kSuccess;
}

// The caller provides room for two doubles. Neither is written when the edge has no curve.
KVOIResult MemoryExporter::GetEdgeDomain(Id const& edge, double* domain) {
  Edge const* const found = find<Edge>(edge);
  if (!found || !found->curve) return kNotSupplied;
  domain[0] = found->domain.low();
  domain[1] = found->domain.high();
  return kSuccess;
}

KVOIResult MemoryExporter::GetVertexPoint(Id const& vertex, Id& point) {
  Vertex* const found = find<Vertex>(vertex);
  if (!found) return kNotSupplied;
  // The position is a member of the vertex and no entity of its own, so it has no `kType` and the
  // type text is given here. The key points into the stored vertex and lives as long as it does.
  point = Id(&found->position, "Point", this);
  return kSuccess;
}

}  // namespace example
