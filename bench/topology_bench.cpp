/*
 * Measures how two topology jobs scale: sorting shuffled faces into shells, and collecting the
 * edges and vertices of a body. Each row hands its job to largeAgainstSmall(), which builds two
 * solids, checks the job on both and returns the two sides to time. A job must leave its solid
 * unchanged, since later runs use it again.
 */
#include <norbel/exchange/KVORBRepExporterUtils.h>
#include <norbel/exchange/KVORShellResolver.h>

#include <memory>

#include "harness.h"
#include "memory_exporter.h"
#include "shapes.h"
#include "support/random.h"

namespace bench {
namespace {

using namespace example;

/// A solid whose one shell is a closed grid, and its faces in random order.
struct GridSolid {
  GridSolid(int rows, int columns) {
    Shell* const shell = addClosedGrid(document, rows, columns);
    body = exporter.identify(document.add(Body{.lumps = {document.addLump(shell)}}));
    for (Face* face : shell->faces) shuffledFaces.add(exporter.identify(face));
    Random().shuffle(shuffledFaces);
  }

  // Stands before the exporter, which is constructed from it.
  MemoryDocument document;
  MemoryExporter exporter{document};
  KVORIdentifier body;
  KVORDynamicArray<KVORIdentifier> shuffledFaces;
};

/// Compares a job on 100,000 faces with the same on 1,000. The job says whether its answer is
/// right.
Workload largeAgainstSmall(bool (*job)(GridSolid&)) {
  constexpr int kSmallRuns = 100;
  // Shared pointers, because the closures below outlive this function. 100 runs on 40 × 25 faces
  // make 100,000, as many as one run on 400 × 250.
  auto const large = std::make_shared<GridSolid>(400, 250);
  auto const small = std::make_shared<GridSolid>(40, 25);
  auto const runLarge = [=] { keep(job(*large)); };
  auto const runSmall = [=] {
    for (int i = 0; i < kSmallRuns; ++i) keep(job(*small));
  };
  return {job(*large) && job(*small),
          {1.0 * large->shuffledFaces.size(), runLarge},
          {1.0 * kSmallRuns * small->shuffledFaces.size(), runSmall}};
}

Row const shellRow("exchange/resolve-shells-100k-vs-1k", 4.0, Heap::kAny, [] {
  return largeAgainstSmall([](GridSolid& solid) {
    // A copy for each run, so that the resolver cannot disturb the shuffled list.
    KVORDynamicArray<KVORIdentifier> faces = solid.shuffledFaces.Copy();
    KVORShellResolver const resolver(&solid.exporter, faces);
    return resolver.GetNumberOfShells() == 1 &&
           resolver.GetShell(0).size() == solid.shuffledFaces.size();
  });
});

Row const edgeRow("exchange/collect-edges-100k-vs-1k", 4.0, Heap::kAny, [] {
  return largeAgainstSmall([](GridSolid& solid) {
    KVORHashList<KVORIdentifier> edges, vertices;
    int edgeCount = 0, vertexCount = 0;
    KVORBRepExporterUtils::GetVerticesAndEdgesFrom3DLumps(&solid.exporter, solid.body, edges,
                                                          vertices, edgeCount, vertexCount);
    // In this closed grid a face accounts for one vertex and two edges: 1,000 faces give 1,000
    // vertices and 2,000 edges.
    return vertexCount == solid.shuffledFaces.size() && edgeCount == 2 * vertexCount;
  });
});

}  // namespace
}  // namespace bench
