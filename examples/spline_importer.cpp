/*
 * Converts the faces of a boundary representation to trimmed B-spline surfaces and appends them to
 * a `SplineDocument`. `DoImport` sets up the context between the two documents and starts the work
 * on each body. `ImportTopology` then walks from shells to faces and gives each face to a
 * `FaceConverter`, which reads the surface first, then the arcs on it, then the loops made of
 * them. A face that fails leaves an entry with a null region and marks the result as failed, and
 * the walk goes on.
 */
#include "spline_importer.h"

#include <norbel/exchange/KVORBRepImporter.h>
#include <norbel/manifold/gk_splineconvertor.h>

#include "geometry_reader.h"
#include "reader.h"
#include "trimmed_face.h"

namespace example {
namespace {

using norbel::kNotSupplied;
using norbel::kSuccess;
using Id = KVORIdentifier;

/// Reads the faces of one source and converts them. Each step gives null when it fails.
class FaceConverter {
 public:
  FaceConverter(KVORBRepExporter& topology, KVORGeometryExporter& geometry,
                KVORMorph3D const& morph)
      : topology_(topology), geometry_(geometry), morph_(morph) {}

  // Both handles are null if the surface cannot be read. If the trimming or the conversion fails,
  // the exact surface is still handed back beside a null region.
  SplineFace convert(Id const& face) {
    Gk_Surface3Handle const surface = surfaceOf(face);
    Gk_RegionHandle const trimmed = surface ? trim(surface, face) : Gk_RegionHandle();
    if (!trimmed) return {surface, nullptr};

    // The conversion works on a copy. Its arcs have no parameter curves yet: it builds them.
    Gk_ManiRegionHandle const region = new Gk_ManiRegion(trimmed, /*pcurvesValid=*/false);
    if (!Gk_SplineConvertor(region).fetchSplineProcessor(Gk_Def::FuzzPos))
      return {surface, nullptr};
    return {surface, region};
  }

 private:
  Gk_Surface3Handle surfaceOf(Id const& face) {
    Id surface;
    bool forward = true;
    KVOIResult result = topology_.GetFaceSurface(face, surface);
    result &= topology_.GetFaceSurfaceOrientation(face, forward);
    if (!result.IsSuccess()) return {};
    return readSurface(geometry_, surface, forward, morph_);
  }

  Gk_RegionHandle trim(Gk_Surface3Handle const& surface, Id const& face) {
    // A reader for this face alone, so that a query that fails here does not spoil the result of
    // the next face.
    Reader read(topology_);
    KVORDynamicArray<Gk_ContourHandle> contours;
    for (Id const& loop : read.loops(face)) {
      KVORDynamicArray<Gk_JordonHandle> arcs;
      for (Id const& coedge : read.coedges(loop)) {
        Gk_JordonHandle const arc = arcOf(coedge, surface);
        // One missing arc would leave a gap in the loop, so the whole face is given up.
        if (!arc) return {};
        kvorArrayAdd(arcs, arc);
      }
      bool outer = true;
      read.check(topology_.IsLoopOuter(loop, outer));
      kvorArrayAdd(contours, new ArcLoop(arcs, outer ? ArcLoop::kOuter : ArcLoop::kHole));
    }
    // Queries that failed on the way are looked at only here. Without this check, a loop that was
    // not listed could turn a face with a hole into one without.
    return read.result().IsSuccess() ? new TrimmedFace(surface, contours) : nullptr;
  }

  Gk_JordonHandle arcOf(Id const& coedge, Gk_Surface3Handle const& surface) {
    Id edge, curveId;
    double range[2] = {};
    bool alongEdge = true, edgeAlongCurve = true;
    KVOIResult result = topology_.GetEdgeFromCoedge(coedge, edge);
    result &= topology_.GetCoedgeEdgeOrientation(coedge, alongEdge);
    result &= topology_.GetEdgeCurve(edge, curveId);
    result &= topology_.GetEdgeCurveOrientation(edge, edgeAlongCurve);
    result &= topology_.GetEdgeDomain(edge, range);
    if (!result.IsSuccess()) return {};

    // Each arc gets a curve of its own, since `negate` reverses it for all its holders.
    KVORCurve3DHandle const curve = readCurve(geometry_, curveId, morph_);
    if (!curve) return {};
    Gk_JordonHandle arc =
        new Gk_Jordon(curve, {range[0], range[1]}, surface, nullptr, coedge.GetKey());
    // The arc must run as its coedge does. Two reversals cancel out: with both flags false the
    // coedge runs along the curve and nothing is done, while false and true differ, so the arc is
    // reversed.
    if (alongEdge != edgeAlongCurve) arc->negate();
    return arc;
  }

  KVORBRepExporter& topology_;
  KVORGeometryExporter& geometry_;
  KVORMorph3D morph_;
};

/// The shells of a body: those that bound its solids, and its sheets.
Reader::Ids shellsOf(Id const& body, Reader& read) {
  // Sheets come before the shells of solids, which also sets the order of the faces in the target.
  Reader::Ids shells = read.sheets(body);
  for (Id const& lump : read.lumps(body)) {
    for (Id const& volume : read.volumes(lump)) {
      for (Id const& shell : read.shells(volume)) shells.push_back(shell);
    }
  }
  return shells;
}

class SplineImporter final : public KVORDefaultBRepImporter {
 public:
  explicit SplineImporter(SplineDocument& target)
      : KVORDefaultBRepImporter(target), target_(target) {}

  KVOIResult DoImport(KVORExportRepresentation* exporter) override {
    auto* const source = dynamic_cast<KVORBRepExporter*>(exporter);
    if (!source || !source->GetDocument()) return kNotSupplied;
    Gk_ImportContext context = Gk_ImportContext::between(target_, *source->GetDocument());
    // This assigns and does not merge, so it has to stand before the loop: an assignment after it
    // would wipe out the failures that `ImportTopology` adds to `result_`.
    result_ = ImportBRep(source, &context);

    // `ImportSolid` chooses the steps by the options, but does not pass on the result of each.
    Reader read(*source);
    // The body travels as an untyped pointer, which `ImportTopology` casts back to `Id*`. The two
    // places must agree on the type.
    for (Id body : read.bodies()) ImportSolid(source, &body, &context);
    return result_ &= read.result();
  }

  KVOIResult ImportTopology(KVORBRepExporter* source, void* body,
                            Gk_ImportContext* context) override {
    return result_ &= importFaces(*source, *static_cast<Id*>(body), context->morph);
  }

 private:
  KVOIResult importFaces(KVORBRepExporter& source, Id const& body, KVORMorph3D const& morph) {
    KVORGeometryExporter* geometry = nullptr;
    // Without a geometry exporter the body adds no entries to the target at all.
    if (!source.GetGeometryExporter(geometry).IsSuccess() || !geometry) return kNotSupplied;

    FaceConverter converter(source, *geometry, morph);
    Reader read(source);
    for (Id const& shell : shellsOf(body, read)) {
      for (Id const& face : read.faces(shell)) {
        // The reference holds only until the next `emplace_back`, which may move the entries.
        SplineFace const& converted = target_.faces.emplace_back(converter.convert(face));
        read.check(converted.region ? kSuccess : kNotSupplied);
      }
    }
    return read.result();
  }

  SplineDocument& target_;
  KVOIResult result_;
};

}  // namespace

KVOIResult SplineDocument::GetImporter(KVORRepType const& type,
                                       KVORImportRepresentationHandle& importer) {
  if (type != KvorBRep) return kNotSupplied;
  importer = new SplineImporter(*this);
  return kSuccess;
}

}  // namespace example
