/*
 * Presents the entities of a `MemoryDocument` through the kernel's exporter interface, so that a
 * reader can walk them without knowing their structs. `identify` packs an entity's address, type
 * text and exporter into an identifier, and `find` checks the last two before it gives the address
 * back. The queries go from identifier to identifier by way of these two. Curves and surfaces take
 * another path: their identifiers belong to the geometry exporter held here. The document must
 * outlive the exporter, which only refers to it.
 */
#pragma once

#include <norbel/exchange/KVORBRepExporter.h>
#include <norbel/exchange/KVORGkGeometryExporter.h>

#include <cstring>
#include <vector>

#include "memory_document.h"

namespace example {

/// Answers for a `MemoryDocument`. The key of an entity is its address. A query fails for an
/// identifier of another exporter or of the wrong type, and for what the entity does not have.
class MemoryExporter : public KVORDefaultBRepExporter {
 public:
  using Id = KVORIdentifier;

  explicit MemoryExporter(MemoryDocument& document)
      : KVORDefaultBRepExporter(document),
        document_(document),
        geometry_(new KVORGkGeometryExporter(&document)) {}

  // The static type of the pointer picks the type text. A null pointer would give an identifier
  // with a null key, which is why the queries go through `name`, where null is turned away first.
  template <class Entity>
  Id identify(Entity* entity) {
    return {entity, Entity::kType, this};
  }

  /// The entity behind an identifier, or null.
  template <class Entity>
  Entity* find(Id const& id) const {
    // This comes before the cast because the key of another exporter, such as the number that
    // stands for a curve, need not be the address of an entity.
    if (id.GetRepresentation() != this) return nullptr;
    char const* const type = id.GetTypeName();
    // Comparing the pointers is a shortcut for identifiers made by `identify`. `strcmp` covers the
    // same text stored at another address.
    bool const isOfType = type == Entity::kType || std::strcmp(type, Entity::kType) == 0;
    // A cast from `void*` checks nothing by itself, so it is right only after the type text has
    // matched.
    return isOfType ? static_cast<Entity*>(id.GetKey()) : nullptr;
  }

  /// The kernel's own, which finds a curve or a surface by its persistent identifier.
  KVOIResult GetGeometryExporter(KVORGeometryExporter*& exporter) override;

  // Count and access come in pairs, here and below: indices run from 0 to the count less one, and
  // others fail.
  KVOIResult GetNumberOfBodies(int& count) override;
  KVOIResult GetBodyAt(int index, Id& body) override;

  KVOIResult GetNumberOfLumpsFromBody(Id const& body, int& count) override;
  KVOIResult GetLumpFromBodyAt(Id const& body, int index, Id& lump) override;
  // These are the shells that hang directly on the body. Those that bound a solid are reached
  // through its lumps and volumes.
  KVOIResult GetNumberOfShellsFromBody(Id const& body, int& count) override;
  KVOIResult GetShellFromBodyAt(Id const& body, int index, Id& shell) override;
  KVOIResult GetNumberOfWiresFromBody(Id const& body, int& count) override;
  KVOIResult GetWireFromBodyAt(Id const& body, int index, Id& wire) override;
  KVOIResult GetNumberOfAcornsFromBody(Id const& body, int& count) override;
  KVOIResult GetAcornFromBodyAt(Id const& body, int index, Id& acorn) override;

  KVOIResult GetNumberOfVolumesFromLump(Id const& lump, int& count) override;
  KVOIResult GetVolumeFromLumpAt(Id const& lump, int index, Id& volume) override;
  KVOIResult GetNumberOfShellsFromVolume(Id const& volume, int& count) override;
  KVOIResult GetShellFromVolumeAt(Id const& volume, int index, Id& shell) override;
  KVOIResult GetNumberOfFacesFromShell(Id const& shell, int& count) override;
  KVOIResult GetFaceFromShellAt(Id const& shell, int index, Id& face) override;
  KVOIResult GetNumberOfEdgesFromWire(Id const& wire, int& count) override;
  KVOIResult GetEdgeFromWireAt(Id const& wire, int& index, Id& edge) override;
  KVOIResult GetNumberOfVerticesFromAcorn(Id const& acorn, int& count) override;
  KVOIResult GetVertexFromAcornAt(Id const& acorn, int& index, Id& vertex) override;

  KVOIResult GetFaceSurface(Id const& face, Id& surface) override;
  KVOIResult GetFaceSurfaceOrientation(Id const& face, bool& forward) override;
  KVOIResult GetNumberOfLoopsFromFace(Id const& face, int& count) override;
  KVOIResult GetLoopFromFaceAt(Id const& face, int& index, Id& loop) override;
  KVOIResult GetNumberOfCoedgesFromLoop(Id const& loop, int& count) override;
  KVOIResult GetCoedgeFromLoopAt(Id const& loop, int& index, Id& coedge) override;
  KVOIResult IsLoopOuter(Id const& loop, bool& outer) override;
  KVOIResult GetFaceFromLoop(Id const& loop, Id& face) override;

  KVOIResult GetCoedgeEdgeOrientation(Id const& coedge, bool& forward) override;
  KVOIResult GetEdgeFromCoedge(Id const& coedge, Id& edge) override;
  KVOIResult GetLoopFromCoedge(Id const& coedge, Id& loop) override;
  KVOIResult GetCoedgePartner(Id const& coedge, Id& partner) override;

  KVOIResult GetNumberOfCoedgesFromEdge(Id const& edge, int& count) override;
  // Lists the coedges of the edge in the order in which they were joined, the same order in which
  // the partners follow each other.
  KVOIResult GetCoedgeFromEdgeAt(Id const& edge, int& index, Id& coedge) override;
  KVOIResult GetEdgeStartVertex(Id const& edge, Id& vertex) override;
  KVOIResult GetEdgeEndVertex(Id const& edge, Id& vertex) override;
  KVOIResult GetEdgeCurve(Id const& edge, Id& curve) override;
  KVOIResult GetEdgeCurveOrientation(Id const& edge, bool& forward) override;
  KVOIResult GetEdgeDomain(Id const& edge, double* domain) override;

  /// The key of a point is the address of its `KVORPoint3D`.
  KVOIResult GetVertexPoint(Id const& vertex, Id& point) override;

 private:
  // These templates are defined in the source file, so they can be used only there.
  template <class Entity>
  KVOIResult name(Entity* entity, Id& id);
  template <class Parent, class Child>
  KVOIResult countOf(Id const& parent, std::vector<Child*> Parent::*list, int& count);
  template <class Parent, class Child>
  KVOIResult fetch(Id const& parent, std::vector<Child*> Parent::*list, int index, Id& child);
  template <class From, class To>
  KVOIResult follow(Id const& from, To* From::*link, Id& to);
  template <class Geometry>
  KVOIResult nameGeometry(KVORHandle<Geometry> const& geometry, char const* type, Id& id);

  MemoryDocument& document_;
  // The handle keeps the geometry exporter alive. `GetGeometryExporter` gives out a bare pointer,
  // which is good only while a handle such as this one exists.
  KVORGkGeometryExporterHandle geometry_;
};

}  // namespace example
