#pragma once

#include <norbel/exchange/KVORBRepExporter.h>

#include <vector>

namespace example {

/// Turns an exporter's pairs of queries into lists to loop over, and remembers the first failure.
/// A list whose count is not supplied is empty, and that is no failure.
class Reader {
 public:
  using Id = KVORIdentifier;
  using Ids = std::vector<Id>;
  using Exporter = KVORBRepExporter;

  explicit Reader(Exporter& exporter) : exporter_(exporter) {}

  KVOIResult result() const { return result_; }

  /// The answer to a counting query, as in `count(&Exporter::GetNumberOfFreeCurves)`.
  int count(auto query, auto const&... parent) {
    int answer = 0;
    KVOIResult const result = (exporter_.*query)(parent..., answer);
    return result != norbel::kNotSupplied && check(result) ? answer : 0;
  }

  Ids bodies() { return list(&Exporter::GetNumberOfBodies, &Exporter::GetBodyAt); }
  Ids lumps(Id const& body) {
    return list(&Exporter::GetNumberOfLumpsFromBody, &Exporter::GetLumpFromBodyAt, body);
  }
  Ids sheets(Id const& body) {
    return list(&Exporter::GetNumberOfShellsFromBody, &Exporter::GetShellFromBodyAt, body);
  }
  Ids wires(Id const& body) {
    return list(&Exporter::GetNumberOfWiresFromBody, &Exporter::GetWireFromBodyAt, body);
  }
  Ids acorns(Id const& body) {
    return list(&Exporter::GetNumberOfAcornsFromBody, &Exporter::GetAcornFromBodyAt, body);
  }
  Ids volumes(Id const& lump) {
    return list(&Exporter::GetNumberOfVolumesFromLump, &Exporter::GetVolumeFromLumpAt, lump);
  }
  Ids shells(Id const& volume) {
    return list(&Exporter::GetNumberOfShellsFromVolume, &Exporter::GetShellFromVolumeAt, volume);
  }
  Ids faces(Id const& shell) {
    return list(&Exporter::GetNumberOfFacesFromShell, &Exporter::GetFaceFromShellAt, shell);
  }
  Ids loops(Id const& face) {
    return list(&Exporter::GetNumberOfLoopsFromFace, &Exporter::GetLoopFromFaceAt, face);
  }
  Ids coedges(Id const& loop) {
    return list(&Exporter::GetNumberOfCoedgesFromLoop, &Exporter::GetCoedgeFromLoopAt, loop);
  }
  Ids edges(Id const& wire) {
    return list(&Exporter::GetNumberOfEdgesFromWire, &Exporter::GetEdgeFromWireAt, wire);
  }
  Ids vertices(Id const& acorn) {
    return list(&Exporter::GetNumberOfVerticesFromAcorn, &Exporter::GetVertexFromAcornAt, acorn);
  }

  /// Takes note of the result of a query that must succeed, and says whether it did.
  bool check(KVOIResult result) {
    if (!result.IsSuccess()) result_ &= result;
    return result.IsSuccess();
  }

 private:
  Ids list(auto countQuery, auto fetchQuery, auto const&... parent) {
    Ids children;
    for (int i = 0, n = count(countQuery, parent...); i < n; ++i) {
      int index = i;  // Some queries take it by reference.
      Id child;
      if (check((exporter_.*fetchQuery)(parent..., index, child))) children.push_back(child);
    }
    return children;
  }

  Exporter& exporter_;
  KVOIResult result_;
};

}  // namespace example
