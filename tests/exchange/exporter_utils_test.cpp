/*
 * Checks the queries that walk a body through an exporter, and the order in which a hash set of
 * identifiers is iterated. The fixture builds shapes in an in-memory document, and its exporter
 * serves them while a test plants results by entity, so that one part can fail in an otherwise
 * sound body. Planted results are read at the time of the query and stay in force until the test
 * overwrites them or ends, so the order of the steps within a test matters. The set is compared
 * with a small model of its slots, which predicts the iteration order key by key.
 */
#include <norbel/exchange/KVORBRepExporterUtils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "memory_exporter.h"
#include "shapes.h"
#include "support/random.h"

namespace {

using namespace example;
using norbel::kNotSupplied;
using Id = KVORIdentifier;
using Utils = KVORBRepExporterUtils;
using Corner = std::array<double, 3>;

// Differs from kNotSupplied, so that a test can tell a failure passed on from the exporter from a
// refusal by the query itself.
constexpr KVOIResult kOwnFailure = 0x1000077;

/// An exporter with odd habits: it answers for chosen entities with chosen results, spoils the
/// indices that it is passed, knows the boxes of some shells, and logs the kinds that it releases.
struct OddExporter : MemoryExporter {
  using MemoryExporter::MemoryExporter;

  KVOIResult GetLumpFromBodyAt(Id const& body, int index, Id& lump) override {
    return overrule(MemoryExporter::GetLumpFromBodyAt(body, index, lump), lump);
  }
  KVOIResult GetFaceFromShellAt(Id const& shell, int index, Id& face) override {
    return overrule(MemoryExporter::GetFaceFromShellAt(shell, index, face), face);
  }
  // The index comes by reference, so a walk that passed its own loop counter would find 1000 in it
  // afterwards and miss the remaining coedges. The base still gets the value as it was given.
  KVOIResult GetCoedgeFromLoopAt(Id const& loop, int& index, Id& coedge) override {
    int given = std::exchange(index, 1000);
    return overrule(MemoryExporter::GetCoedgeFromLoopAt(loop, given, coedge), coedge);
  }

  // An entity without an entry gets `noBox`, and its corners stay unwritten, so a caller that
  // reads them regardless sees its own old values.
  KVOIResult GetBoundingBox(Id const& entity, double* low, double* high) override {
    auto const found = boxes.find(entity.GetKey());
    if (found == boxes.end()) return noBox;
    std::ranges::copy(found->second.first, low);
    std::ranges::copy(found->second.second, high);
    return 0;
  }

  // The kind is an index into the table: 0 for a vertex, 1 for an edge, 2 for a coedge, 4 for a
  // face. The answer is a failure on purpose: the walk is expected to carry on and still return 0.
  KVOIResult ReleaseGeometryOfTopology(Id const& entity, int kind) override {
    char const* const types[] = {Vertex::kType, Edge::kType, Coedge::kType, "", Face::kType};
    EXPECT_STREQ(entity.GetTypeName(), types[kind]);
    released += std::to_string(kind);
    return kNotSupplied;
  }

  // Looks up the entity that was fetched, not its parent, so the base call has to come first. A
  // planted failure also clears the identifier, while a planted success such as 2 leaves it in
  // place.
  KVOIResult overrule(KVOIResult usual, Id& fetched) {
    auto const found = results.find(fetched.GetKey());
    if (found == results.end()) return usual;
    if (!found->second.IsSuccess()) fetched = {};
    return found->second;
  }

  // The keys are the addresses of entities in the document, which is what an identifier's GetKey()
  // returns here.
  std::map<void*, KVOIResult> results;
  std::map<void*, std::pair<Corner, Corner>> boxes;
  KVOIResult noBox = kOwnFailure;
  std::string released;
};

class ExporterUtils : public testing::Test {
 protected:
  // Wraps the shell in a lump and a body of its own, for the queries that start from a body.
  Id solidOf(Shell* shell) { return id(document.add(Body{.lumps = {document.addLump(shell)}})); }
  Id id(auto* entity) { return exporter.identify(entity); }

  /// Volumes, solid faces, solid edges, sheet faces, wire edges and acorn vertices.
  static std::array<int, 6> counts(KVORBRepExporter* from, Id const& body) {
    return {Utils::GetNumberOfVolumesFromBody(from, body),
            Utils::GetNumberOfFacesIn3DLumpsFromBody(from, body),
            Utils::GetNumberOfEdgesIn3DLumpsFromBody(from, body),
            Utils::GetNumberOfFacesIn2DShellsFromBody(from, body),
            Utils::GetNumberOfEdgesIn1DWiresFromBody(from, body),
            Utils::GetNumberOfVerticesIn0DAcornsFromBody(from, body)};
  }

  bool isOpen(Shell* shell) {
    // Starts as true, so that a query that forgets to write its answer is caught wherever a closed
    // shell is expected.
    bool open = true;
    EXPECT_EQ(Utils::IsShellOpen(&exporter, id(shell), open), 0);
    return open;
  }

  MemoryDocument document;
  OddExporter exporter{document};
};

TEST_F(ExporterUtils, CountEachPartOfAMixedBody) {
  Volume* const hollow = document.add(Volume{{addCube(document), addCylinder(document)}});
  Lump* const twin = document.add(Lump{{hollow, document.add(Volume{{addCube(document)}})}});
  Lump* const ring = document.addLump(addClosedGrid(document, 3, 4));
  Wire* const wire = addWire(document, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  Acorn* const acorn = document.add(Acorn{{document.add(Vertex{})}});
  Id const body = id(document.add(Body{{twin, ring}, {addSheet(document)}, {wire, wire}, {acorn}}));

  // Solid faces: 6 for each cube, 3 for the cylinder and 12 for the 3 by 4 grid make 27. Solid
  // edges: 12 + 2 + 12 + 24 = 50. The wire of two edges is listed twice in the body and is counted
  // twice, hence 4.
  EXPECT_EQ(counts(&exporter, body), (std::array{3, 27, 50, 2, 4, 1}));
  EXPECT_EQ(Utils::GetNumberOfShellsFrom3DLump(&exporter, id(twin)), 3);

  exporter.results[twin] = 2;  // A success, but not the 0 that the volume count insists on.
  EXPECT_EQ(counts(&exporter, body), (std::array{1, 27, 50, 2, 4, 1}));
  // A failure drops the lump from the face and edge counts too: 27 − 15 = 12 and 50 − 26 = 24 are
  // what the grid alone has.
  exporter.results[twin] = kOwnFailure;
  EXPECT_EQ(counts(&exporter, body), (std::array{1, 12, 24, 2, 4, 1}));

  // The counts are plain numbers without a result code, so an exporter that supplies nothing, a
  // null exporter and an empty body all look alike to the caller.
  KVORDefaultBRepExporter silent(document);
  EXPECT_EQ(counts(&silent, body), (std::array<int, 6>{}));
  EXPECT_EQ(counts(nullptr, body), (std::array<int, 6>{}));
}

TEST_F(ExporterUtils, AShellIsOpenWhereACoedgeLacksAPartner) {
  Shell* const cube = addCube(document);
  EXPECT_FALSE(isOpen(cube));
  EXPECT_FALSE(isOpen(addCylinder(document)));
  // An empty shell has no coedge that could lack a partner, so it counts as closed.
  EXPECT_FALSE(isOpen(document.add(Shell{})));
  EXPECT_TRUE(isOpen(addSheet(document)));

  Coedge* const coedge = cube->faces[3]->loops[0]->coedges[2];
  // A coedge that is its own partner joins no second face, and is treated like one without a
  // partner.
  coedge->partner = coedge;
  EXPECT_TRUE(isOpen(cube));
  coedge->partner = nullptr;
  EXPECT_TRUE(isOpen(cube));
  // The partner is still null, but a coedge that cannot be fetched is passed over instead of being
  // taken for an opening.
  exporter.results[coedge] = kOwnFailure;
  EXPECT_FALSE(isOpen(cube));
}

TEST_F(ExporterUtils, TheLevelSaysWhatIsReleased) {
  Shell* const triangles = addPolygons(document, {{}, {}, {}, {}}, {{0, 1, 2}, {2, 1, 3}});
  Id const body = id(document.add(Body{.shells = {triangles}}));
  // Each of a triangle's three coedges gives 1, 0, 0: its edge, then two vertices. Level 1 puts
  // the coedge, 2, in front of these, and level 2 adds the face, 4, after the last of them.
  std::string const perFace[] = {"100100100", "210021002100", "2100210021004"};
  for (int level = 0; level < 3; ++level) {
    exporter.released.clear();
    EXPECT_EQ(Utils::ReleaseGeometryOf2DShells(&exporter, body, level), 0);
    // The triangles share an edge, which is released from both sides: nothing is remembered from
    // one face to the next.
    EXPECT_EQ(exporter.released, perFace[level] + perFace[level]);
  }
}

TEST_F(ExporterUtils, ALoopGivesItsCornersAndItsFirstFailure) {
  // The first triangle creates the shared edge from 2 to 1, so the second, which runs from 1 to 2,
  // uses it backwards. Taking the start of the edge for the start of the coedge would give the
  // wrong corner there.
  Shell* const triangles = addPolygons(document, {{}, {}, {}, {}}, {{2, 1, 3}, {0, 1, 2}});
  Loop* const loop = triangles->faces[1]->loops[0];
  ASSERT_FALSE(loop->coedges[1]->forward);
  auto const corners = [&](KVOIResult expected) {
    // The null identifier already in the array shows that corners are appended and that earlier
    // entries are kept.
    KVORDynamicArray<Id> vertices{Id()};
    EXPECT_EQ(Utils::GetVerticesFromLoop(&exporter, id(loop), vertices), expected);
    return std::vector(vertices.begin(), vertices.end());
  };
  auto const vertex = [&](int i) { return id(&document.all<Vertex>()[i]); };

  EXPECT_EQ(corners(0), (std::vector{Id(), vertex(0), vertex(1), vertex(2)}));
  exporter.results[loop->coedges[0]] = kOwnFailure;
  EXPECT_EQ(corners(kOwnFailure), (std::vector{Id(), vertex(1), vertex(2)}));
  // Coedges 0 and 2 now fail with different results. The earlier one decides the answer, and the
  // walk still goes on to collect vertex 1.
  exporter.results[loop->coedges[2]] = kNotSupplied;
  EXPECT_EQ(corners(kOwnFailure), (std::vector{Id(), vertex(1)}));
}

TEST_F(ExporterUtils, TheBoxOfAVolumeIsThatOfTheShellsThatHaveOne) {
  Volume* const volume =
      document.add(Volume{{addCube(document), addCube(document), addCube(document)}});
  auto const box = [&](Id const& entity, KVOIResult expected) {
    // The nines tell corners that were left alone from corners that were set to zero.
    Corner low{9, 9, 9}, high{9, 9, 9};
    EXPECT_EQ(Utils::GetBoundingBoxFromVolume(&exporter, entity, low.data(), high.data()),
              expected);
    return std::pair(low, high);
  };
  std::pair<Corner, Corner> const zero{}, untouched{{9, 9, 9}, {9, 9, 9}};

  // A null identifier and one of another type are turned away before the corners are touched. A
  // volume has them zeroed, even when no box is found.
  EXPECT_EQ(box(Id(), kNotSupplied), untouched);
  EXPECT_EQ(box(id(volume->shells[0]), kNotSupplied), untouched);
  EXPECT_EQ(box(id(document.add(Volume{})), 0), zero);
  EXPECT_EQ(box(id(volume), kOwnFailure), zero);
  exporter.noBox = 2;  // A success, but not the 0 that vouches for a box.
  EXPECT_EQ(box(id(volume), kNotSupplied), zero);
  // One NaN discards the whole box. If the rest of it were used, the high corner expected at the
  // end would be (8, 8, 8).
  exporter.boxes[volume->shells[0]] = {{0, NAN, 0}, {8, 8, 8}};
  EXPECT_EQ(box(id(volume), kNotSupplied), zero);

  exporter.boxes[volume->shells[1]] = {{1, 2, -6}, {3, 4, -5}};
  exporter.boxes[volume->shells[2]] = {{2, 1, -7}, {5, 3, -6}};
  // Taken per coordinate: the lower of (1, 2, −6) and (2, 1, −7) is (1, 1, −7), and the higher of
  // (3, 4, −5) and (5, 3, −6) is (5, 4, −5).
  EXPECT_EQ(box(id(volume), 0), (std::pair<Corner, Corner>{{1, 1, -7}, {5, 4, -5}}));
}

TEST_F(ExporterUtils, CollectEachEdgeAndVertexOnce) {
  struct Case {
    Shell* shell;
    KVOIResult result;
    int edges, vertices;
  };
  // A cube has 24 coedges but 12 edges, so counting without the set would double the number. The 5
  // by 7 grid has 35 vertices and twice as many edges. The cylinder's edges are collected although
  // no vertex is found, and the result tells of the lack.
  for (Case const& c :
       {Case{addCube(document), 0, 12, 8}, Case{addClosedGrid(document, 5, 7), 0, 70, 35},
        Case{addCylinder(document), kNotSupplied, 2, 0}}) {
    KVORHashList<Id> edges, vertices;
    int edgeCount = -1, vertexCount = -1;
    EXPECT_EQ(Utils::GetVerticesAndEdgesFrom3DLumps(&exporter, solidOf(c.shell), edges, vertices,
                                                    edgeCount, vertexCount),
              c.result);
    EXPECT_EQ(edgeCount, c.edges);
    EXPECT_EQ(vertexCount, c.vertices);
    for (Id const& edge : edges) EXPECT_TRUE(exporter.find<Edge>(edge));
    for (Id const& vertex : vertices) EXPECT_TRUE(exporter.find<Vertex>(vertex));

    // The count is the size of the set, not what this call has added: without an exporter nothing
    // is found, yet the earlier number is written again.
    edgeCount = -1;
    EXPECT_EQ(
        Utils::GetVerticesAndEdgesFrom3DLumps(nullptr, {}, edges, vertices, edgeCount, vertexCount),
        0);
    EXPECT_EQ(edgeCount, c.edges);
  }
}

TEST_F(ExporterUtils, AnEdgeThatIsNotNamedDoesNotCount) {
  struct Edgeless : MemoryExporter {
    using MemoryExporter::MemoryExporter;
    // Claims success without writing the identifier, so a walk that trusted the result alone would
    // count 24 coedges' worth of edges.
    KVOIResult GetEdgeFromCoedge(Id const&, Id&) override { return 0; }
  } edgeless(document);
  Body* const body = document.add(Body{.lumps = {document.addLump(addCube(document))}});
  EXPECT_EQ(counts(&edgeless, edgeless.identify(body)), (std::array{1, 6, 0, 0, 0, 0}));
}

TEST_F(ExporterUtils, RefuseANullExporter) {
  Id const shell = id(addCube(document));
  bool open = false;
  KVORDynamicArray<Id> found;
  // The shell's identifier stands in for a face, a body and a loop, and the box query gets null
  // corners: the missing exporter has to be noticed before any of these is used.
  for (KVOIResult const result :
       {Utils::IsShellOpen(nullptr, shell, open), Utils::ReleaseGeometryOfFace(nullptr, shell, 2),
        Utils::ReleaseGeometryOfShell(nullptr, shell, 2),
        Utils::ReleaseGeometryOf2DShells(nullptr, shell, 2),
        Utils::GetVerticesFromLoop(nullptr, shell, found),
        Utils::GetBoundingBoxFromVolume(nullptr, shell, nullptr, nullptr)}) {
    EXPECT_EQ(result, kNotSupplied);
  }
  // Unlike the queries above, this one answers 0, so the caller sees just an empty list.
  EXPECT_EQ(Utils::GetFacesFrom3DLumpsInBody(nullptr, shell, found), 0);
  EXPECT_TRUE(found.empty());
}

TEST_F(ExporterUtils, AFaceThatCannotBeFetchedKeepsItsPlace) {
  Shell* const cylinder = addCylinder(document);
  exporter.results[cylinder->faces[1]] = kOwnFailure;
  KVORDynamicArray<Id> faces;
  // The result stays 0, so the null entry is the one sign of the failure, and callers have to
  // check the entries.
  EXPECT_EQ(Utils::GetFacesFrom3DLumpsInBody(&exporter, solidOf(cylinder), faces), 0);
  EXPECT_EQ(std::vector(faces.begin(), faces.end()),
            (std::vector{id(cylinder->faces[0]), Id(), id(cylinder->faces[2])}));
}

/// Thomas Wang's 32-bit integer hash, with wrap-around and sign-propagating right shifts.
std::uint32_t wangHash(std::uint32_t k) {
  // Copying the sign bit changes the hash. For key 0 the next step gives 0xffffffff, which this
  // shift leaves as it is, so the exclusive or gives 0; filling with zeros would give 0xffc00000.
  auto const shiftedRight = [](std::uint32_t k, int bits) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(k) >> bits);
  };
  k += ~(k << 15);
  k ^= shiftedRight(k, 10);
  // Equal to k + (k << 3) modulo 2³².
  k *= 9;
  k ^= shiftedRight(k, 6);
  k += ~(k << 11);
  return k ^ shiftedRight(k, 16);
}

/// The slots of a fresh set after adding the keys in turn: 17 of them, doubling before an add that
/// would pass three quarters, the hash of the key's low word, linear probing.
std::vector<std::uint64_t> slotOrder(std::vector<std::uint64_t> const& keys) {
  std::vector<std::optional<std::uint64_t>> slots(17);
  // Stops at the first free slot or at the key itself, so a repeat lands where it already is. The
  // loop ends because growth keeps at least a quarter of the slots free.
  auto const place = [&](std::uint64_t key) {
    std::size_t slot = wangHash(static_cast<std::uint32_t>(key)) % slots.size();
    while (slots[slot] && *slots[slot] != key) slot = (slot + 1) % slots.size();
    slots[slot] = key;
  };
  int count = 0;
  for (std::uint64_t const key : keys) {
    // With 17 slots the limit is 12.75, so an add that finds 12 keys in place doubles them to 34,
    // even if its key is a repeat. The next limits are 25.5 and 51.
    if (static_cast<float>(count + 1) > 0.75F * static_cast<float>(slots.size())) {
      auto const old =
          std::exchange(slots, std::vector<std::optional<std::uint64_t>>(2 * slots.size()));
      // The kept keys move in the order of their old slots, not in the order of adding. This
      // decides which of two colliding keys gets the earlier slot.
      for (auto const& kept : old) {
        if (kept) place(*kept);
      }
    }
    // Has to be asked before the key is placed, since afterwards it would be found every time.
    bool const isNew = std::ranges::find(slots, key) == slots.end();
    place(key);
    count += isNew ? 1 : 0;
  }
  std::vector<std::uint64_t> order;
  for (auto const& slot : slots) {
    if (slot) order.push_back(*slot);
  }
  return order;
}

// The numbers become addresses with no edge behind them. Both words of a key survive the casts
// just where pointers have 64 bits.
std::vector<std::uint64_t> iterationOrder(std::vector<std::uint64_t> const& keys) {
  KVORHashList<Id> set;
  for (std::uint64_t const key : keys) {
    set.Add(Id(reinterpret_cast<void*>(static_cast<std::uintptr_t>(key)), Edge::kType, nullptr));
  }
  std::vector<std::uint64_t> order;
  for (Id const& edge : set) order.push_back(reinterpret_cast<std::uintptr_t>(edge.GetKey()));
  return order;
}

TEST(IdentifierSet, HashesTheLowWordOfEachKey) {
  std::vector<std::uint64_t> high;
  // Ten keys stay below the first growth, so the order expected below is that of 17 slots. The low
  // word 0 hashes to 0 and comes first.
  for (std::uint64_t i = 0; i < 10; ++i) high.push_back((0x5555UL << 32) + 48 * i);
  std::vector<std::uint64_t> lowWords;
  for (std::uint64_t const key : iterationOrder(high)) lowWords.push_back(key & 0xffffffffU);
  EXPECT_EQ(lowWords, (std::vector<std::uint64_t>{0x0, 0x30, 0xc0, 0x120, 0x1b0, 0x60, 0xf0, 0x90,
                                                  0x180, 0x150}));

  // Keys 2³² apart share a hash, and stay two entries.
  EXPECT_EQ(iterationOrder({0x100000030UL, 0x200000030UL}).size(), 2U);

  Random random(17);
  for (int trial = 0; trial < 50; ++trial) {
    std::vector<std::uint64_t> keys;
    int const count = random.integer(1, 60);
    for (int i = 0; i < count; ++i) {
      auto const word = [&] { return static_cast<std::uint64_t>(random.real(0.0, 4294967296.0)); };
      // Addresses, with now and then a repeat or a twin in another 4 GiB.
      std::uint64_t key = (word() << 32 | word()) & ~std::uint64_t{7};
      if (!keys.empty() && random.real() < 0.1) key = keys[random.integer(0, i - 1)];
      // A twin has the same low word as the key before it, so both start at the same slot and one
      // has to probe further.
      if (!keys.empty() && random.real() < 0.1) key = keys.back() + (std::uint64_t{1} << 32);
      keys.push_back(key);
    }
    ASSERT_EQ(iterationOrder(keys), slotOrder(keys)) << "trial " << trial;
  }
}

}  // namespace
