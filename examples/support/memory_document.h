#pragma once

#include <norbel/base/KVORPoint.h>
#include <norbel/curves/KVORCurve.h>
#include <norbel/exchange/KVORBRepExporter.h>
#include <norbel/framework/KVORDocument.h>
#include <norbel/surfaces/gk_surface.h>

#include <deque>
#include <tuple>
#include <utility>
#include <vector>

// A source format as small as can be: boundary representations held in memory. The document owns
// every entity, and entities point at each other. `kType` is the type text of an entity's
// identifier. Curves and surfaces are the kernel's, in the document's unit, and may be left out.
namespace example {

struct Coedge;
struct Face;
struct Loop;

struct Vertex {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeVertex;
  KVORPoint3D position;
};

/// A closed edge needs no vertices.
struct Edge {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeEdge;
  Vertex* start = nullptr;
  Vertex* end = nullptr;
  KVORCurve3DHandle curve = {};
  Gk_Domain domain = {};  ///< The parameters of the curve from the start to the end.
  std::vector<Coedge*> coedges = {};
};

struct Coedge {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeCoedge;
  Edge* edge;
  bool forward;
  Loop* loop = nullptr;
  Coedge* partner = nullptr;  ///< Null on the border of a sheet.
};

struct Loop {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeLoop;
  Face* face;
  std::vector<Coedge*> coedges = {};
};

struct Face {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeFace;
  Gk_Surface3Handle surface = {};
  bool forward = true;            ///< Whether the face has the normal of its surface.
  std::vector<Loop*> loops = {};  ///< The outer one first.
};

struct Shell {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeShell;
  std::vector<Face*> faces;
};

struct Volume {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeVolume;
  std::vector<Shell*> shells;
};

struct Lump {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeLump;
  std::vector<Volume*> volumes;
};

struct Wire {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeWire;
  std::vector<Edge*> edges;
};

struct Acorn {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeAcorn;
  std::vector<Vertex*> vertices;
};

struct Body {
  static constexpr auto& kType = KVORBRepExporter::KVORBRepTypeBody;
  std::vector<Lump*> lumps = {};
  std::vector<Shell*> shells = {};
  std::vector<Wire*> wires = {};
  std::vector<Acorn*> acorns = {};
};

/// The coedges of a loop, each given as {edge, forward}.
using Boundary = std::vector<Coedge>;

/// A document of the format "Memory". Its bodies are all those that were added, in that order.
class MemoryDocument : public KVORDocument {
 public:
  explicit MemoryDocument(KVORUnit unit = KVORUnit::kUnknown) : KVORDocument("Memory", unit) {}
  MemoryDocument(MemoryDocument const&) = delete;
  MemoryDocument& operator=(MemoryDocument const&) = delete;

  /// Stores an entity, which keeps its address for as long as the document lives.
  template <class Entity>
  Entity* add(Entity entity) {
    return &all<Entity>().emplace_back(std::move(entity));
  }

  /// Adds a face with its loops and coedges, and makes partners of the coedges that share an edge.
  Face* addFace(std::vector<Boundary> const& boundaries, Gk_Surface3Handle const& surface = {},
                bool forward = true);

  /// Adds the lump of one volume that a closed shell bounds.
  Lump* addLump(Shell* shell) { return add(Lump{{add(Volume{{shell}})}}); }

  /// The entities of one kind, from the oldest on.
  template <class Entity>
  std::deque<Entity>& all() {
    return std::get<std::deque<Entity>>(entities_);
  }

  /// A new `MemoryExporter`, for the type "BRep".
  KVOIResult GetExporter(KVORRepType const& type,
                         KVORExportRepresentationHandle& exporter) override;

 private:
  template <class... Entities>
  using Stores = std::tuple<std::deque<Entities>...>;

  Stores<Vertex, Edge, Coedge, Loop, Face, Shell, Volume, Lump, Wire, Acorn, Body> entities_;
};

}  // namespace example
