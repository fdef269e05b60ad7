/*
 * Builds faces with their loops and coedges inside a `MemoryDocument`, links the coedges of a
 * shared edge, and hands out the exporter that reads them.
 */
#include "memory_document.h"

#include "memory_exporter.h"

namespace example {
namespace {

/// The coedges of an edge form a ring, in which each is the partner of the one before.
void joinEdge(Coedge* coedge) {
  std::vector<Coedge*>& ring = coedge->edge->coedges;
  // A first coedge keeps a null partner. A second, b, joins a as a to b and b to a; a third, c,
  // makes it a to b, b to c and c to a.
  if (!ring.empty()) {
    ring.back()->partner = coedge;
    coedge->partner = ring.front();
  }
  ring.push_back(coedge);
}

}  // namespace

Face* MemoryDocument::addFace(std::vector<Boundary> const& boundaries,
                              Gk_Surface3Handle const& surface, bool forward) {
  Face* const face = add(Face{surface, forward});
  for (Boundary const& boundary : boundaries) {
    Loop* const loop = face->loops.emplace_back(add(Loop{face}));
    for (Coedge const& given : boundary) {
      Coedge* const coedge = loop->coedges.emplace_back(add(given));
      coedge->loop = loop;
      joinEdge(coedge);
    }
  }
  return face;
}

KVOIResult MemoryDocument::GetExporter(KVORRepType const& type,
                                       KVORExportRepresentationHandle& exporter) {
  if (type != KvorBRep) return norbel::kNotSupplied;
  exporter = new MemoryExporter(*this);
  return norbel::kSuccess;
}

}  // namespace example
