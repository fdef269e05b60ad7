/*
 * Answers questions about a body by walking its topology through an exporter: counts, open shells,
 * vertex lists, bounding boxes and the release of geometry. The solid queries share nested walks
 * from lumps over volumes and shells down to faces, coedges and edges, while sheets, wires and
 * acorns are reached from the body directly. Face counts are sums over shells, whereas the edges
 * and vertices of solids pass through a hash set and count once. No state outlives a call, and
 * each public function tests for a null exporter before using it.
 */
#include <norbel/base/KVORBox.h>
#include <norbel/exchange/KVORBRepExporterUtils.h>

#include <algorithm>
#include <cmath>

#include "exchange/topology_walk.h"

using namespace norbel;

using Exporter = KVORBRepExporter;
using Id = KVORIdentifier;
using Utils = KVORBRepExporterUtils;

namespace {

// The levels build on each other when geometry is released: 0 covers edges and vertices, 1 adds
// coedges, 2 adds the face. They are compared with >=, so 5 acts like 2 and -1 like 0.
constexpr int kLevelOfCoedges = 1;
constexpr int kLevelOfFaces = 2;

void forEachSolidShell(Exporter& exporter, Id const& body, auto visit) {
  kLumpsOfBody.forEach(exporter, body, [&](Id const& lump) {
    kVolumesOfLump.forEach(exporter, lump, [&](Id const& volume) {
      kShellsOfVolume.forEach(exporter, volume, visit);
    });
  });
}

void forEachCoedge(Exporter& exporter, Id const& face, auto visit) {
  kLoopsOfFace.forEach(exporter, face,
                       [&](Id const& loop) { kCoedgesOfLoop.forEach(exporter, loop, visit); });
}

/// Visits an edge once for each of its coedges.
void forEachSolidEdge(Exporter& exporter, Id const& body, auto visit) {
  forEachSolidShell(exporter, body, [&](Id const& shell) {
    kFacesOfShell.forEach(exporter, shell, [&](Id const& face) {
      forEachCoedge(exporter, face, [&](Id const& coedge) {
        Id edge;
        if (exporter.GetEdgeFromCoedge(coedge, edge).IsSuccess()) visit(edge);
      });
    });
  });
}

/// Adds valid identifiers to a set in batches, so that the cache misses of a large set overlap.
class Collector {
 public:
  explicit Collector(KVORHashList<Id>& set) : set_(set) {}

  void add(Id const& entity) {
    if (!entity.IsValid()) return;
    // The prefetch comes well before the insertion, so that the memory has time to arrive. With
    // 130 valid entities, two batches of 64 are added on the way and the last 2 wait for flush.
    set_.Prefetch(entity);
    // Copies the identifier, because the walks pass a local one that is gone before the batch is
    // added.
    batch_[waiting_++] = entity;
    if (waiting_ == kBatchSize) flush();
  }

  /// Completes the set, and returns its size.
  int flush() {
    // Has to run once more after the last add, since nothing else empties a partial batch and the
    // set would lack up to 63 entities.
    for (int i = 0; i < waiting_; ++i) set_.Add(batch_[i]);
    waiting_ = 0;
    return set_.Count();
  }

 private:
  static constexpr int kBatchSize = 64;

  KVORHashList<Id>& set_;
  Id batch_[kBatchSize];
  int waiting_ = 0;
};

// A failed query, an invalid partner and a coedge that is its own partner all count as having
// none.
bool lacksPartner(Exporter& exporter, Id const& coedge) {
  Id partner;
  return !exporter.GetCoedgePartner(coedge, partner).IsSuccess() || !partner.IsValid() ||
         partner == coedge;
}

void releaseEdgeAndVertices(Exporter& exporter, Id const& edge) {
  exporter.ReleaseGeometryOfTopology(edge, Exporter::kEdgeKind);
  Id start, end;
  exporter.GetEdgeStartVertex(edge, start);
  exporter.GetEdgeEndVertex(edge, end);
  exporter.ReleaseGeometryOfTopology(start, Exporter::kVertexKind);
  exporter.ReleaseGeometryOfTopology(end, Exporter::kVertexKind);
}

/// The vertex at which a coedge of a loop starts. Gives up at any result other than 0.
KVOIResult fetchCorner(Exporter& exporter, Id const& loop, int index, Id& vertex) {
  Id coedge, edge;
  bool forward = true;
  KVOIResult result = kCoedgesOfLoop.fetch(exporter, loop, index, coedge);
  if (result != 0 || !coedge.IsValid()) return result;
  result = exporter.GetEdgeFromCoedge(coedge, edge);
  if (result != 0 || !edge.IsValid()) return result;
  result = exporter.GetCoedgeEdgeOrientation(coedge, forward);
  if (result != 0) return result;
  // A reversed coedge runs from the end of its edge to the start. For an edge from A to B, a
  // forward coedge starts at A and a reversed one at B.
  return forward ? exporter.GetEdgeStartVertex(edge, vertex)
                 : exporter.GetEdgeEndVertex(edge, vertex);
}

bool hasNaN(double const (&corner)[3]) {
  return std::ranges::any_of(corner, [](double x) { return std::isnan(x); });
}

/// Extends the box by that of a shell of a volume, if both queries for it return 0. A NaN counts as
/// a failure, since it would hide the boxes of the later shells.
KVOIResult extendByShell(Exporter& exporter, Id const& volume, int index, KVORBox3D& box) {
  Id shell;
  double low[3] = {}, high[3] = {};
  KVOIResult result = kShellsOfVolume.fetch(exporter, volume, index, shell);
  result &= exporter.GetBoundingBox(shell, low, high);
  if (result != 0) return result;
  if (hasNaN(low) || hasNaN(high)) return kNotSupplied;
  box.ExtendTo(KVORPoint3D(low[0], low[1], low[2]));
  box.ExtendTo(KVORPoint3D(high[0], high[1], high[2]));
  return kSuccess;
}

}  // namespace

int Utils::GetNumberOfVolumesFromBody(Exporter* exporter, Id const& body) {
  int lumpCount = 0;
  if (!exporter || exporter->GetNumberOfLumpsFromBody(body, lumpCount) != 0) return 0;
  int total = 0;
  for (int i = 0; i < lumpCount; ++i) {
    Id lump;
    int count = 0;
    // A lump that cannot be fetched or counted adds nothing, so the total covers the readable
    // lumps: 2 volumes, a failure and 3 volumes give 5.
    if (exporter->GetLumpFromBodyAt(body, i, lump) != 0 || !lump.IsValid()) continue;
    if (exporter->GetNumberOfVolumesFromLump(lump, count) == 0 && count > 0) total += count;
  }
  return total;
}

int Utils::GetNumberOfShellsFrom3DLump(Exporter* exporter, Id const& lump) {
  if (!exporter) return 0;
  int total = 0;
  kVolumesOfLump.forEach(*exporter, lump, [&](Id const& volume) {
    total += kShellsOfVolume.checkedCountOf(*exporter, volume);
  });
  return total;
}

int Utils::GetNumberOfFacesIn3DLumpsFromBody(Exporter* exporter, Id const& body) {
  if (!exporter) return 0;
  int total = 0;
  forEachSolidShell(*exporter, body, [&](Id const& shell) {
    total += kFacesOfShell.checkedCountOf(*exporter, shell);
  });
  return total;
}

int Utils::GetNumberOfEdgesIn3DLumpsFromBody(Exporter* exporter, Id const& body) {
  if (!exporter) return 0;
  KVORHashList<Id> edges;
  Collector collector(edges);
  // A cube has 24 coedges and so causes 24 visits, but the set keeps its 12 edges once each.
  forEachSolidEdge(*exporter, body, [&](Id const& edge) { collector.add(edge); });
  return collector.flush();
}

int Utils::GetNumberOfFacesIn2DShellsFromBody(Exporter* exporter, Id const& body) {
  if (!exporter) return 0;
  int total = 0;
  kShellsOfBody.forEach(*exporter, body, [&](Id const& shell) {
    total += kFacesOfShell.checkedCountOf(*exporter, shell);
  });
  return total;
}

int Utils::GetNumberOfEdgesIn1DWiresFromBody(Exporter* exporter, Id const& body) {
  if (!exporter) return 0;
  int total = 0;
  kWiresOfBody.forEachUnchecked(*exporter, body, [&](Id const& wire) {
    // No set is used here, so an edge that occurs in two wires counts twice.
    kEdgesOfWire.forEach(*exporter, wire, [&](Id const&) { ++total; });
  });
  return total;
}

int Utils::GetNumberOfVerticesIn0DAcornsFromBody(Exporter* exporter, Id const& body) {
  if (!exporter) return 0;
  int total = 0;
  kAcornsOfBody.forEach(*exporter, body, [&](Id const& acorn) {
    kVerticesOfAcorn.forEach(*exporter, acorn, [&](Id const&) { ++total; });
  });
  return total;
}

KVOIResult Utils::IsShellOpen(Exporter* exporter, Id const& shell, bool& open) {
  if (!exporter) return kNotSupplied;
  // One coedge without a partner makes the shell open: a cube without its lid has four of them at
  // the rim. With a null exporter, the flag keeps its old value.
  open = kFacesOfShell.any(*exporter, shell, [&](Id const& face) {
    return kLoopsOfFace.any(*exporter, face, [&](Id const& loop) {
      return kCoedgesOfLoop.any(*exporter, loop,
                                [&](Id const& coedge) { return lacksPartner(*exporter, coedge); });
    });
  });
  return kSuccess;
}

KVOIResult Utils::ReleaseGeometryOfFace(Exporter* exporter, Id const& face, int level) {
  if (!exporter) return kNotSupplied;
  forEachCoedge(*exporter, face, [&](Id const& coedge) {
    if (level >= kLevelOfCoedges)
      exporter->ReleaseGeometryOfTopology(coedge, Exporter::kCoedgeKind);
    Id edge;
    if (exporter->GetEdgeFromCoedge(coedge, edge).IsSuccess())
      releaseEdgeAndVertices(*exporter, edge);
  });
  if (level >= kLevelOfFaces) exporter->ReleaseGeometryOfTopology(face, Exporter::kFaceKind);
  return kSuccess;
}

KVOIResult Utils::ReleaseGeometryOfShell(Exporter* exporter, Id const& shell, int level) {
  if (!exporter) return kNotSupplied;
  // An edge between two faces is reached from both, so its geometry is released once for each
  // coedge.
  kFacesOfShell.forEach(*exporter, shell,
                        [&](Id const& face) { ReleaseGeometryOfFace(exporter, face, level); });
  return kSuccess;
}

KVOIResult Utils::ReleaseGeometryOf2DShells(Exporter* exporter, Id const& body, int level) {
  if (!exporter) return kNotSupplied;
  kShellsOfBody.forEachUnchecked(
      *exporter, body, [&](Id const& shell) { ReleaseGeometryOfShell(exporter, shell, level); });
  return kSuccess;
}

KVOIResult Utils::GetVerticesFromLoop(Exporter* exporter, Id const& loop,
                                      KVORDynamicArray<Id>& vertices) {
  if (!exporter) return kNotSupplied;
  int count = 0;
  KVOIResult result = exporter->GetNumberOfCoedgesFromLoop(loop, count);
  if (result != 0) return result;
  for (int i = 0; i < count; ++i) {
    Id vertex;
    KVOIResult const corner = fetchCorner(*exporter, loop, i, vertex);
    // Appends to what the array already holds and skips corners without a vertex, so it may gain
    // fewer entries than the loop has coedges.
    if (corner == 0 && vertex.IsValid()) vertices.add(vertex);
    // Keeps the first result other than 0 but goes on: if only the second of four corners fails,
    // three vertices are added and that failure is returned.
    if (result == 0) result = corner;
  }
  return result;
}

KVOIResult Utils::GetBoundingBoxFromVolume(Exporter* exporter, Id const& volume, double* low,
                                           double* high) {
  if (!exporter || !volume.IsValid()) return kNotSupplied;
  int count = 0;
  KVOIResult result = exporter->GetNumberOfShellsFromVolume(volume, count);
  if (result != 0) return result;

  KVORBox3D box;
  for (int i = 0; i < count; ++i) result &= extendByShell(*exporter, volume, i, box);
  for (int axis = 0; axis < 3; ++axis) {
    low[axis] = box.low()[axis];
    high[axis] = box.high()[axis];
  }
  // One shell with a box is enough: if the second of three fails, the box spans the first and the
  // third and the result is success. Only when no shell gave a box does the combined result
  // decide, and a successful one is then replaced by kNotSupplied.
  if (count <= 0 || !box.IsEmpty()) return kSuccess;
  return result.IsSuccess() ? kNotSupplied : result;
}

KVOIResult Utils::GetVerticesAndEdgesFrom3DLumps(Exporter* exporter, Id const& body,
                                                 KVORHashList<Id>& edges,
                                                 KVORHashList<Id>& vertices, int& edgeCount,
                                                 int& vertexCount) {
  KVOIResult result;
  Collector edgeCollector(edges), vertexCollector(vertices);
  if (exporter) {
    forEachSolidEdge(*exporter, body, [&](Id const& edge) {
      Id start, end;
      exporter->GetEdgeStartVertex(edge, start);
      result &= exporter->GetEdgeEndVertex(edge, end);
      edgeCollector.add(edge);
      vertexCollector.add(start);
      vertexCollector.add(end);
    });
  }
  // The counts are the sizes of the whole sets, including entries the caller had put in before.
  // With a null exporter they are just those.
  edgeCount = edgeCollector.flush();
  vertexCount = vertexCollector.flush();
  return result;
}

KVOIResult Utils::GetFacesFrom3DLumpsInBody(Exporter* exporter, Id const& body,
                                            KVORDynamicArray<Id>& faces) {
  if (!exporter) return kSuccess;
  forEachSolidShell(*exporter, body, [&](Id const& shell) {
    for (int i = 0, count = kFacesOfShell.checkedCountOf(*exporter, shell); i < count; ++i) {
      Id face;
      kFacesOfShell.fetch(*exporter, shell, i, face);
      // Added whatever the fetch returned, so the array grows by the number that
      // GetNumberOfFacesIn3DLumpsFromBody reports, and a reader has to test each face for
      // validity.
      faces.add(face);
    }
  });
  return kSuccess;
}
