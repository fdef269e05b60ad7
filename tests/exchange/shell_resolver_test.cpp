/*
 * Builds small models in memory, hands their faces to a KVORShellResolver and compares the groups
 * of connected faces it returns with those of a plain search on the model. The fixture turns model
 * faces into identifiers and back, so expectations can be written with Face pointers. The order of
 * shells, and of faces within them, counts as well.
 */
#include <norbel/exchange/KVORShellResolver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "memory_exporter.h"
#include "shapes.h"
#include "support/random.h"

namespace {

using namespace example;
using Faces = std::vector<Face*>;
using Shells = std::vector<Faces>;

/// Breadth-first search by linear scans, on the model itself.
Shells slowShells(Faces loose) {
  // Each round starts a shell with the first face left in `loose`, so shells follow the input
  // order. A second copy of a face goes only when a neighbour leads back to it: {a, a, b} with a
  // and b adjacent gives {a, b}, while {a, a} alone gives {a} and {a}.
  Shells shells;
  while (!loose.empty()) {
    Faces& shell = shells.emplace_back(1, loose.front());
    loose.erase(loose.begin());
    // The shell grows while it is walked, so the size is read anew each time; iterators might not
    // survive push_back.
    for (std::size_t i = 0; i < shell.size(); ++i) {
      for (Loop* loop : shell[i]->loops) {
        for (Coedge* coedge : loop->coedges) {
          Face* const neighbour = coedge->partner ? coedge->partner->loop->face : nullptr;
          auto const found = std::ranges::find(loose, neighbour);
          if (found == loose.end()) continue;
          loose.erase(found);
          if (std::ranges::count(shell, neighbour) == 0) shell.push_back(neighbour);
        }
      }
    }
  }
  return shells;
}

class ShellResolver : public testing::Test {
 protected:
  Faces facesOf(KVORDynamicArray<KVORIdentifier> const& identifiers) {
    Faces faces;
    for (KVORIdentifier const& face : identifiers) faces.push_back(exporter.find<Face>(face));
    return faces;
  }

  Shells resolve(Faces const& faces, KVORBRepExporter* topology) {
    KVORDynamicArray<KVORIdentifier> list;
    for (Face* face : faces) list.add(exporter.identify(face));
    KVORShellResolver const resolver(topology, list);
    // The constructor is expected to empty the caller's list, and an index just outside either end
    // to give an empty shell.
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(resolver.GetShell(-1).empty());
    EXPECT_TRUE(resolver.GetShell(resolver.GetNumberOfShells()).empty());
    Shells shells;
    for (int i = 0; i < resolver.GetNumberOfShells(); ++i)
      shells.push_back(facesOf(resolver.GetShell(i)));
    return shells;
  }

  MemoryDocument document;
  MemoryExporter exporter{document};
};

TEST_F(ShellResolver, FindsTheSolidsAmongShuffledFaces) {
  std::set<std::set<Face*>> expected, found;
  Faces faces;
  for (Shell* shell : {addClosedGrid(document, 3, 5), addClosedGrid(document, 44, 37),
                       addCube(document), addCylinder(document), addSheet(document)}) {
    expected.emplace(shell->faces.begin(), shell->faces.end());
    faces.insert(faces.end(), shell->faces.begin(), shell->faces.end());
  }
  Random().shuffle(faces);

  Shells const shells = resolve(faces, &exporter);
  for (Faces const& shell : shells) found.emplace(shell.begin(), shell.end());
  EXPECT_EQ(found, expected);
  // The sets above ignore order; here it must match too.
  EXPECT_EQ(shells, slowShells(faces));
}

TEST_F(ShellResolver, KeepsTheOrderWhenFacesAreMissingOrRepeated) {
  Faces const all = addClosedGrid(document, 6, 5)->faces;
  Random random;
  // Runs from the empty list to 119 draws out of 30 faces, so the longer lists must contain
  // repeats.
  for (int count = 0; count < 120; ++count) {
    Faces faces;
    for (int i = 0; i < count; ++i) faces.push_back(all[random.integer(0, 29)]);
    ASSERT_EQ(resolve(faces, &exporter), slowShells(faces)) << count;
  }
  EXPECT_EQ(resolve({all[0], all[0]}, &exporter), (Shells{{all[0]}, {all[0]}}));
  EXPECT_EQ(resolve({all[0], all[0], all[1]}, &exporter), (Shells{{all[0], all[1]}}));
}

TEST_F(ShellResolver, MakesAShellOfEachFaceWithoutTopology) {
  Faces const sheet = addSheet(document)->faces;
  KVORDefaultBRepExporter silent(document);
  EXPECT_EQ(resolve(sheet, &silent), (Shells{{sheet[0]}, {sheet[1]}}));
  EXPECT_EQ(resolve(sheet, nullptr), (Shells{{sheet[0]}, {sheet[1]}}));
}

TEST_F(ShellResolver, TellsApartFacesThatShareOnlyTheirKey) {
  Faces const sheet = addSheet(document)->faces;
  MemoryExporter other(document);
  // With a single exporter these two faces would form one shell.
  KVORDynamicArray<KVORIdentifier> faces{exporter.identify(sheet[0]), other.identify(sheet[1])};
  EXPECT_EQ(KVORShellResolver(&exporter, faces).GetNumberOfShells(), 2);
}

TEST_F(ShellResolver, AFaceIsItsOwnNeighbourAcrossASeam) {
  Edge* const seam = document.add(Edge{});
  Edge* const bottom = document.add(Edge{});
  Edge* const top = document.add(Edge{});
  // Both uses of the seam lead back to the side, the bottom edge leads to the cap and the top edge
  // has no second use, hence side, cap, side in boundary order.
  Face* const side =
      document.addFace({{{seam, false}, {bottom, true}, {seam, true}, {top, false}}});
  Face* const cap = document.addFace({Boundary{{bottom, false}}});
  KVORDynamicArray<KVORIdentifier> none;
  EXPECT_EQ(facesOf(KVORShellResolver(&exporter, none).GetConnectedFaces(exporter.identify(side))),
            (Faces{side, cap, side}));
}

}  // namespace
