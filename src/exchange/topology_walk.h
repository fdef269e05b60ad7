#pragma once

#include <norbel/exchange/KVORBRepExporter.h>

namespace norbel {

/// One step down the topology: the queries that count the children of an entity and fetch one.
/// `Index` is `int` or `int&`, as the fetch takes it.
template <class Index>
struct Children {
  KVOIResult (KVORBRepExporter::*count)(KVORIdentifier const&, int&);
  KVOIResult (KVORBRepExporter::*at)(KVORIdentifier const&, Index, KVORIdentifier&);

  /// The count that the exporter writes, whatever its result; 0 if it writes none.
  int countOf(KVORBRepExporter& exporter, KVORIdentifier const& parent) const {
    int written = 0;
    (exporter.*count)(parent, written);
    return written;
  }

  /// The count if its query succeeds, and otherwise 0.
  int checkedCountOf(KVORBRepExporter& exporter, KVORIdentifier const& parent) const {
    int written = 0;
    return (exporter.*count)(parent, written).IsSuccess() ? written : 0;
  }

  /// The exporter gets a copy of the index, so it cannot derail the caller's loop.
  KVOIResult fetch(KVORBRepExporter& exporter, KVORIdentifier const& parent, int index,
                   KVORIdentifier& child) const {
    return (exporter.*at)(parent, index, child);
  }

  /// Calls `visit(child)` for every index, with whatever the fetch has left in a fresh identifier.
  void forEachUnchecked(KVORBRepExporter& exporter, KVORIdentifier const& parent,
                        auto visit) const {
    for (int i = 0, n = countOf(exporter, parent); i < n; ++i) {
      KVORIdentifier child;
      fetch(exporter, parent, i, child);
      visit(child);
    }
  }

  /// Whether `test(child)` holds for a child whose fetch succeeds. Stops at the first.
  bool any(KVORBRepExporter& exporter, KVORIdentifier const& parent, auto test) const {
    for (int i = 0, n = countOf(exporter, parent); i < n; ++i) {
      KVORIdentifier child;
      if (fetch(exporter, parent, i, child).IsSuccess() && test(child)) return true;
    }
    return false;
  }

  /// Calls `visit(child)` for every child whose fetch succeeds.
  void forEach(KVORBRepExporter& exporter, KVORIdentifier const& parent, auto visit) const {
    any(exporter, parent, [&](KVORIdentifier const& child) {
      visit(child);
      return false;
    });
  }
};

constexpr Children<int> kLumpsOfBody{&KVORBRepExporter::GetNumberOfLumpsFromBody,
                                     &KVORBRepExporter::GetLumpFromBodyAt};
constexpr Children<int> kShellsOfBody{&KVORBRepExporter::GetNumberOfShellsFromBody,
                                      &KVORBRepExporter::GetShellFromBodyAt};
constexpr Children<int> kWiresOfBody{&KVORBRepExporter::GetNumberOfWiresFromBody,
                                     &KVORBRepExporter::GetWireFromBodyAt};
constexpr Children<int> kAcornsOfBody{&KVORBRepExporter::GetNumberOfAcornsFromBody,
                                      &KVORBRepExporter::GetAcornFromBodyAt};
constexpr Children<int> kVolumesOfLump{&KVORBRepExporter::GetNumberOfVolumesFromLump,
                                       &KVORBRepExporter::GetVolumeFromLumpAt};
constexpr Children<int> kShellsOfVolume{&KVORBRepExporter::GetNumberOfShellsFromVolume,
                                        &KVORBRepExporter::GetShellFromVolumeAt};
constexpr Children<int> kFacesOfShell{&KVORBRepExporter::GetNumberOfFacesFromShell,
                                      &KVORBRepExporter::GetFaceFromShellAt};
constexpr Children<int&> kLoopsOfFace{&KVORBRepExporter::GetNumberOfLoopsFromFace,
                                      &KVORBRepExporter::GetLoopFromFaceAt};
constexpr Children<int&> kCoedgesOfLoop{&KVORBRepExporter::GetNumberOfCoedgesFromLoop,
                                        &KVORBRepExporter::GetCoedgeFromLoopAt};
constexpr Children<int&> kEdgesOfWire{&KVORBRepExporter::GetNumberOfEdgesFromWire,
                                      &KVORBRepExporter::GetEdgeFromWireAt};
constexpr Children<int&> kVerticesOfAcorn{&KVORBRepExporter::GetNumberOfVerticesFromAcorn,
                                          &KVORBRepExporter::GetVertexFromAcornAt};

}  // namespace norbel
