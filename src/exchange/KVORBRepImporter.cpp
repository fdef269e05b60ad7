/*
 * Supplies the default steps of a boundary import and chooses the route for a solid. ImportBRep
 * checks the exporter, makes a context with the unit map when none is given, and announces the
 * body stage. ImportSolid decides by target and source format whether the topology goes in as it
 * is, as trimmed faces or as wires, and then runs the trim and wire imports. The steps that would
 * create bodies do nothing here and answer kNotSupplied or null.
 */
#include <norbel/base/KVORStartConversionStageEvent.h>
#include <norbel/exchange/KVORBRepExporterDelegator.h>
#include <norbel/exchange/KVORBRepImporter.h>
#include <norbel/exchange/gk_importmachine.h>

#include <algorithm>
#include <optional>
#include <string_view>

using norbel::kNotSupplied;

using Importer = KVORDefaultBRepImporter;

namespace {

std::optional<Gk_Unit> kernelUnit(KVORDocument& document) {
  KVORUnit unit = KVORUnit::kUnknown;
  Gk_Unit result;
  if (!document.GetUnit(unit).IsSuccess()) return std::nullopt;
  if (!GetGkUnitFromKVORUnit(unit, result).IsSuccess()) return std::nullopt;
  return result;
}

/// The share of the stage "Body" in a conversion to that format.
double bodyStageWeight(std::string_view target) {
  constexpr std::string_view kFullWeightTargets[] = {"XVda",      "XStep",     "XIges",
                                                     "XQuorixV4", "XQuorixV5", "JT"};
  constexpr double kUsualWeight = 0.6;
  // Compares whole names: "JT" gets 1.0, while a longer name that merely begins with it gets 0.6.
  return std::ranges::count(kFullWeightTargets, target) > 0 ? 1.0 : kUsualWeight;
}

void announceBodyStage(KVORDocument* target) {
  double const weight = bodyStageWeight(KVORDocumentUtils::GetXType(target));
  // The same object is fired twice, first as the start of the stage and, after SetFinished, as its
  // end. Listeners thus see a complete stage, although no work lies between the two.
  KVORStartConversionStageEvent stage("Body", 0, weight, false);
  KVOREventBus::Fire(stage);
  stage.SetFinished();
  KVOREventBus::Fire(stage);
}

/// A view on the stack. It holds a reference on itself, so that no converter's handle deletes it.
template <class View>
View* pinned(View& view) {
  // This reference is not given back, so handles that raise and drop their own cannot bring the
  // count to zero. The pointer is good only while the view is in scope.
  view.RaiseReference();
  return &view;
}

enum class End { kStart, kEnd };

KVOIResult coedgeVertex(KVORBRepExporter* exporter, KVORIdentifier const& coedge, End end,
                        KVORIdentifier& vertex) {
  // Reports success and leaves the vertex untouched, so a caller has to look at the vertex itself.
  if (!exporter || !coedge.IsValid()) return norbel::kSuccess;
  bool forward = true;
  KVORIdentifier edge;
  exporter->GetCoedgeEdgeOrientation(coedge, forward);
  exporter->GetEdgeFromCoedge(coedge, edge);
  // Orientation and wanted end are compared: forward with kStart, or reversed with kEnd, gives the
  // start of the edge, and the two mixed cases give its end.
  if (forward == (end == End::kStart)) {
    exporter->GetEdgeStartVertex(edge, vertex);
  } else {
    exporter->GetEdgeEndVertex(edge, vertex);
  }
  return norbel::kSuccess;
}

}  // namespace

KVORRepType const& KVORBRepImporter::GetType() const { return KvorBRep; }

Gk_ImportContext Gk_ImportContext::between(KVORDocument& target, KVORDocument& source) {
  std::optional<Gk_Unit> const from = kernelUnit(source);
  std::optional<Gk_Unit> const to = from ? kernelUnit(target) : std::nullopt;
  // Uses the reciprocal of the factor: if mapTo gives 1000, the map is built from 0.001. When
  // either document has no usable unit, the default map is taken instead.
  return {&target, &source, to ? KVORMorph3D(1.0 / to->mapTo(*from)) : KVORMorph3D()};
}

KVOIResult Importer::DoImport(KVORExportRepresentation* exporter) {
  return ImportBRep(exporter, nullptr);
}

KVOIResult Importer::SetUnit(KVORExportRepresentation* exporter) {
  if (!exporter) return kNotSupplied;
  return KVORDocumentUtils::SetUnit(exporter->GetDocument(), GetDocument());
}

KVOIResult Importer::ImportBRep(KVORExportRepresentation* exporter, Gk_ImportContext* context) {
  if (!exporter) return kNotSupplied;
  if (!context) {
    KVORDocument* const target = GetDocument();
    KVORDocument* const source = exporter->GetDocument();
    if (!target || !source) return kNotSupplied;
    // The inner call receives a context, so the recursion ends after one step, and this local one
    // stays alive until that call returns.
    Gk_ImportContext own = Gk_ImportContext::between(*target, *source);
    return ImportBRep(exporter, &own);
  }
  // Tested before the announcement, so that a representation of another type fires no stage
  // events.
  if (exporter->GetType() != KvorBRep) return kNotSupplied;
  announceBodyStage(context->targetDocument);
  return norbel::kStageDone;
}

KVOIResult Importer::ImportSolid(KVORBRepExporter* exporter, void* body,
                                 Gk_ImportContext* context) {
  using Options = Gk_ImportMachine;
  if (!exporter || !context) return kNotSupplied;
  char const* const target = KVORDocumentUtils::GetXType(context->targetDocument);
  char const* const source = KVORDocumentUtils::GetXType(context->sourceDocument);

  // At most one of the three topology routes runs, the first that applies. The trim and wire
  // imports below follow in every case.
  if (Options::filterForTplgy(target, source)) {
    ImportTopology(exporter, body, context);
  } else if (Options::adapterForTplgyToTrim(target, source)) {
    ImportTopologyAsTrim(exporter, body, context,
                         Options::flagForTplgyToTrimStitch(target, source));
  } else if (Options::adapterForTplgyToWire(target, source)) {
    ImportTopologyAsWire(exporter, body, context);
  }
  ImportTrim(exporter, body, context, Options::flagForTrimStitch(target, source));
  // The result is that of the wire import; the results of the earlier steps are not passed on.
  return ImportWire(exporter, body, context);
}

KVOIResult Importer::ImportTopologyAsTrim(KVORBRepExporter* exporter, void* body,
                                          Gk_ImportContext* context, bool stitch) {
  if (!exporter) return kNotSupplied;
  KVORTopologyAsTrim view(exporter);
  return ImportTrim(pinned(view), body, context, stitch);
}

KVOIResult Importer::ImportTopologyAsWire(KVORBRepExporter* exporter, void* body,
                                          Gk_ImportContext* context) {
  if (!exporter) return kNotSupplied;
  KVORTopologyAsWire view(exporter);
  return ImportWire(pinned(view), body, context);
}

KVOIResult Importer::GetCoedgeStartVertex(KVORBRepExporter* exporter, KVORIdentifier const& coedge,
                                          KVORIdentifier& vertex) {
  return coedgeVertex(exporter, coedge, End::kStart, vertex);
}

KVOIResult Importer::GetCoedgeEndVertex(KVORBRepExporter* exporter, KVORIdentifier const& coedge,
                                        KVORIdentifier& vertex) {
  return coedgeVertex(exporter, coedge, End::kEnd, vertex);
}

void* Importer::AddBody(void*) { return nullptr; }
void* Importer::AddCopiedBodyToLayer(void*, void*) { return nullptr; }
KVOIResult Importer::ImportTopology(KVORBRepExporter*, void*, Gk_ImportContext*) {
  return kNotSupplied;
}
KVOIResult Importer::ImportTrim(KVORBRepExporter*, void*, Gk_ImportContext*, bool) {
  return kNotSupplied;
}
KVOIResult Importer::ImportWire(KVORBRepExporter*, void*, Gk_ImportContext*) {
  return kNotSupplied;
}
KVOIResult Importer::ImportProperly(KVORImportRepresentation*) { return kNotSupplied; }
int Importer::GetNumberOfEdgesFromShell(KVORBRepExporter*, void*) const { return 0; }
void* Importer::GetEdgeFromShellAt(KVORBRepExporter*, void*, int) const { return nullptr; }
