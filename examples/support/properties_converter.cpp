/*
 * Counts the bodies, faces, edges and other parts of a boundary representation and offers the
 * numbers by label, as a document type registered with the kernel's converter. The importer of a
 * `PropertiesDocument` runs a `Census` over the source, which sorts each body into one of five
 * tallies and then turns these into labelled counts. The counts belong to the document, where
 * `GetInformation` looks them up after the import. The type stays registered for as long as the
 * `PropertiesConverter` lives.
 */
#include "properties_converter.h"

#include <norbel/base/KVORHashMap.h>
#include <norbel/exchange/KVORBRepImporter.h>
#include <norbel/framework/KVORConverter.h>

#include <map>
#include <memory>

#include "reader.h"

namespace example {
namespace {

using norbel::kNotSupplied;
using norbel::kSuccess;

using Id = KVORIdentifier;
using Counts = std::map<KVORString, int>;

constexpr char const* kDocumentType = "PROPERTIES";

/// The entities of all bodies of one kind. Edges and vertices are shared, and so kept in sets.
struct Tally {
  int bodies = 0, lumps = 0, shells = 0, faces = 0, loops = 0, coedges = 0;
  // A solid box shows the difference: its 6 loops have 24 coedges, but each edge is met twice and
  // each vertex many times, so the sets end with 12 edges and 8 vertices.
  KVORHashList<Id> edges, vertices;
};

// Good for one run, since the tallies only grow. `DoImport` makes a new one each time.
class Census {
 public:
  explicit Census(KVORBRepExporter& exporter) : exporter_(exporter), read_(exporter) {}

  KVOIResult run(Counts& counts) {
    for (Id const& body : read_.bodies()) countBody(body);
    // Labelling sends further queries through `read_`, so the result must be read after it. The
    // counts are filled in even when some query failed.
    counts = labelled();
    return read_.result();
  }

 private:
  void countBody(Id const& body) {
    Reader::Ids const lumps = read_.lumps(body), sheets = read_.sheets(body),
                      wires = read_.wires(body), acorns = read_.acorns(body);
    std::size_t const parts = lumps.size() + sheets.size() + wires.size() + acorns.size();
    // A body of two lumps has 2 parts, all of them lumps, and is solid. One lump and one wire also
    // make 2 parts, but neither list has both, so the body is mixed. The test for `parts > 0`
    // sends an empty body to the mixed ones; without it, 0 lumps of 0 parts would pass as solid.
    auto const isAll = [&](Reader::Ids const& some) { return parts > 0 && some.size() == parts; };
    Tally& tally = isAll(lumps)    ? solid_
                   : isAll(sheets) ? sheet_
                   : isAll(wires)  ? wire_
                   : isAll(acorns) ? acorn_
                                   : mixed_;

    // From here on all parts go to the one tally chosen, so the wires of a mixed body add to the
    // mixed edges and not to the wire bodies.
    ++tally.bodies;
    for (Id const& lump : lumps) countLump(lump, tally);
    for (Id const& shell : sheets) countShell(shell, tally);
    for (Id const& wire : wires) {
      for (Id const& edge : read_.edges(wire)) countEdge(edge, tally);
    }
    for (Id const& acorn : acorns) {
      for (Id const& vertex : read_.vertices(acorn)) tally.vertices.Add(vertex);
    }
  }

  void countLump(Id const& lump, Tally& tally) {
    ++tally.lumps;
    for (Id const& volume : read_.volumes(lump)) {
      for (Id const& shell : read_.shells(volume)) countShell(shell, tally);
    }
  }

  void countShell(Id const& shell, Tally& tally) {
    ++tally.shells;
    for (Id const& face : read_.faces(shell)) {
      ++tally.faces;
      for (Id const& loop : read_.loops(face)) countLoop(loop, tally);
    }
  }

  void countLoop(Id const& loop, Tally& tally) {
    ++tally.loops;
    Reader::Ids const coedges = read_.coedges(loop);
    // A loop can shrink to a point, such as the apex of a cone. It has no edge to lead to its
    // vertex, so the loop itself is asked.
    if (coedges.empty()) countVertex(&KVORBRepExporter::GetVertexFromDegenerateLoop, loop, tally);
    for (Id const& coedge : coedges) {
      ++tally.coedges;
      Id edge;
      if (read_.check(exporter_.GetEdgeFromCoedge(coedge, edge))) countEdge(edge, tally);
    }
  }

  void countEdge(Id const& edge, Tally& tally) {
    // `Add` refuses an edge that is already in the set, so the second coedge of an edge stops here
    // and its vertices are not asked for again.
    if (!edge.IsValid() || !tally.edges.Add(edge)) return;
    countVertex(&KVORBRepExporter::GetEdgeStartVertex, edge, tally);
    countVertex(&KVORBRepExporter::GetEdgeEndVertex, edge, tally);
  }

  /// A missing vertex is no failure: a closed edge needs none.
  void countVertex(KVOIResult (KVORBRepExporter::*query)(Id const&, Id&), Id const& owner,
                   Tally& tally) {
    Id vertex;
    // The outcome does not go through `read_.check`, which keeps a missing vertex out of the final
    // result. Where a closed edge has one vertex as both start and end, the set counts it once.
    if ((exporter_.*query)(owner, vertex).IsSuccess() && vertex.IsValid())
      tally.vertices.Add(vertex);
  }

  Counts labelled() {
    // The labels are the keys that `GetInformation` compares letter by letter, so a change of
    // wording or case breaks the lookup. The total is a plain sum because each body is in exactly
    // one tally.
    Counts counts{
        {"Total Bodies",
         mixed_.bodies + solid_.bodies + sheet_.bodies + wire_.bodies + acorn_.bodies},
        {"Mixed Bodies Lumps", mixed_.lumps},
        {"Solid Bodies Lumps", solid_.lumps},
        {"Wire Bodies", wire_.bodies},
        {"Wire Bodies Edges", wire_.edges.Count()},
        {"Wire Bodies Vertices", wire_.vertices.Count()},
        {"Acorn Bodies", acorn_.bodies},
        {"Acorn Bodies Vertices", acorn_.vertices.Count()},
        {"No. of Free Surfaces", read_.count(&KVORBRepExporter::GetNumberOfFreeSurfaces)},
        {"No. of Free Curves", read_.count(&KVORBRepExporter::GetNumberOfFreeCurves)},
        {"No. of Free Points", read_.count(&KVORBRepExporter::GetNumberOfFreePoints)},
        {"Local Coordinate Systems", 0},  // A B-Rep exporter tells of none.
    };
    labelBodiesWithFaces("Mixed Bodies", mixed_, counts);
    labelBodiesWithFaces("Solid Bodies", solid_, counts);
    labelBodiesWithFaces("Sheet Bodies", sheet_, counts);
    return counts;
  }

  static void labelBodiesWithFaces(KVORString const& kind, Tally const& tally, Counts& counts) {
    // Zeros are written too. After an import without sheets, "Sheet Bodies Faces" is found and
    // gives 0.
    counts[kind] = tally.bodies;
    counts[kind + " Shells"] = tally.shells;
    counts[kind + " Faces"] = tally.faces;
    counts[kind + " Loops"] = tally.loops;
    counts[kind + " Coedges"] = tally.coedges;
    counts[kind + " Edges"] = tally.edges.Count();
    counts[kind + " Vertices"] = tally.vertices.Count();
  }

  KVORBRepExporter& exporter_;
  Reader read_;
  Tally mixed_, solid_, sheet_, wire_, acorn_;
};

class PropertiesImporter final : public KVORBRepImporter {
 public:
  PropertiesImporter(KVORDocument& document, Counts& counts)
      : KVORBRepImporter(document), counts_(counts) {}

  KVOIResult DoImport(KVORExportRepresentation* exporter) override {
    auto* const bodies = dynamic_cast<KVORBRepExporter*>(exporter);
    // An exporter of another kind leaves the counts as they were.
    return bodies ? Census(*bodies).run(counts_) : kNotSupplied;
  }

 private:
  Counts& counts_;
};

class PropertiesDocument final : public KVORDocument, public KVORInformation {
 public:
  PropertiesDocument() : KVORDocument(kDocumentType) {}

  KVOIResult GetImporter(KVORRepType const& type,
                         KVORImportRepresentationHandle& importer) override {
    if (type != KvorBRep) return kNotSupplied;
    importer = new PropertiesImporter(*this, counts_);
    return kSuccess;
  }

  KVOIResult GetInformationObject(void*& information, KVORString const&) override {
    // The cast has to come before the change to `void*`. `KVORInformation` is the second base and
    // may lie at another address than the document, and a receiver that casts back from `void*`
    // cannot correct for that.
    information = static_cast<KVORInformation*>(this);
    return kSuccess;
  }

  KVOIResult GetInformation(KVORString const& label, KVORValue& value) override {
    // `find` does not insert an unknown label, as `[]` would. Before an import the map is empty
    // and all labels fail.
    auto const found = counts_.find(label);
    if (found == counts_.end()) return kNotSupplied;
    value = found->second;
    return kSuccess;
  }

 private:
  Counts counts_;
};

}  // namespace

// The factory gets a function that makes a new document at each call, so two conversions do not
// share their counts.
PropertiesConverter::PropertiesConverter()
    : registration_(KVORConverter::GetDocumentFactory()->RegisterDocumentType(
          kDocumentType, [] { return std::make_unique<PropertiesDocument>(); })) {}

PropertiesConverter::~PropertiesConverter() {
  // After a failed registration, a type of this name in the factory would not be this object's
  // own, so it is left alone.
  if (registration_.IsSuccess())
    KVORConverter::GetDocumentFactory()->UnregisterDocumentType(kDocumentType);
}

}  // namespace example
