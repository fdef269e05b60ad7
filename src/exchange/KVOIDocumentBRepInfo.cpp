/*
 * Answers counting queries about a document by converting it into a properties document and
 * looking up text labels there. The first query pays for the conversion; later ones reuse the
 * stored result. Each public getter only supplies its label to a shared lookup, which wraps the
 * value for the caller.
 */
#include <norbel/exchange/KVOIDocumentBRepInfo.h>

using Info = KVOIDocumentBRepInfo;

KVOIResult KVOIDocumentBRepInfoImpl::Get(KVORString const& label, KVORValue& value) {
  if (!source_.IsValid()) return norbel::kInvalidObject;
  // Once a properties document is stored, a failed conversion is not repeated, but its failure is
  // merged into each later answer. The lookup still runs, so a value may arrive together with a
  // failing result.
  KVOIResult result = properties_.IsValid() ? conversionFailure_ : convertSource();
  result &= information_ ? information_->GetInformation(label, value) : norbel::kNotSupplied;
  return result;
}

KVOIResult KVOIDocumentBRepInfoImpl::convertSource() {
  KVORDocument* made = nullptr;
  KVOIResult result =
      converter_.GetDocumentFactory()->CreateDocument("PROPERTIES", &converter_, made, 0);
  // The handle takes hold of the raw pointer before the steps that may abort, so the document is
  // released if one does.
  KVORDocumentHandle const properties = made;
  converter_.ProcessUserOptions();
  // With no document made, nothing is stored, and the next query attempts the conversion again.
  if (!properties) return result;

  void* information = nullptr;
  result &= converter_.Convert(*source_, *properties);
  // This runs even if Convert failed, since results are only accumulated, so partial information
  // can still be looked up.
  result &= properties->GetInformationObject(information, KVORString());

  // Kept only now, so that an abort leaves no half-filled document behind.
  properties_ = properties;
  // The cast from void* is unchecked and relies on the document having stored exactly a
  // KVORInformation pointer. This bare pointer comes from the document just kept in properties_,
  // so the two have to be replaced together.
  information_ = static_cast<KVORInformation*>(information);
  if (!result.IsSuccess()) conversionFailure_ = result;
  return result;
}

Info::KVOIDocumentBRepInfo(KVOIDocument const& document)
    : KVOIDocumentInfo("KVOIDocumentBRepInfo") {
  KVORHandle<KVOIDocumentBRepInfoImpl> const data = new KVOIDocumentBRepInfoImpl;
  // The cast yields null for a document with no data or with data of another class, and that null
  // is passed on.
  data->SetDocument(dynamic_cast<KVOIDocumentImpl*>(document.GetData()));
  SetData(data);
}

KVOIResult Info::lookUp(wchar_t const* label, KVOIValue& count) const {
  if (!IsValid()) return norbel::kInvalidObject;
  KVORValue value;
  auto* const data = dynamic_cast<KVOIDocumentBRepInfoImpl*>(GetData());
  KVOIResult const result = data ? data->Get(label, value) : norbel::kNoImplementation;
  // The caller's value is replaced even when the lookup failed, so the result has to be checked
  // before the count is used. Only an invalid info object leaves `count` untouched.
  count.SetData(new KVOIValueImpl(value));
  return result;
}

// The labels are lookup keys, not display text: rewording one asks for a different entry.
KVOIResult Info::GetBodyCount(KVOIValue& count) const { return lookUp(L"Total Bodies", count); }
KVOIResult Info::GetMixedBodyCount(KVOIValue& count) const {
  return lookUp(L"Mixed Bodies", count);
}
KVOIResult Info::GetSolidBodyCount(KVOIValue& count) const {
  return lookUp(L"Solid Bodies", count);
}
KVOIResult Info::GetSheetBodyCount(KVOIValue& count) const {
  return lookUp(L"Sheet Bodies", count);
}
KVOIResult Info::GetWireBodyCount(KVOIValue& count) const { return lookUp(L"Wire Bodies", count); }
KVOIResult Info::GetAcornBodyCount(KVOIValue& count) const {
  return lookUp(L"Acorn Bodies", count);
}

KVOIResult Info::GetMixedBodiesLumpCount(KVOIValue& count) const {
  return lookUp(L"Mixed Bodies Lumps", count);
}
KVOIResult Info::GetMixedBodiesShellCount(KVOIValue& count) const {
  return lookUp(L"Mixed Bodies Shells", count);
}
KVOIResult Info::GetMixedBodiesFaceCount(KVOIValue& count) const {
  return lookUp(L"Mixed Bodies Faces", count);
}
KVOIResult Info::GetMixedBodiesLoopCount(KVOIValue& count) const {
  return lookUp(L"Mixed Bodies Loops", count);
}
KVOIResult Info::GetMixedBodiesCoedgeCount(KVOIValue& count) const {
  return lookUp(L"Mixed Bodies Coedges", count);
}
KVOIResult Info::GetMixedBodiesEdgeCount(KVOIValue& count) const {
  return lookUp(L"Mixed Bodies Edges", count);
}
KVOIResult Info::GetMixedBodiesVertexCount(KVOIValue& count) const {
  return lookUp(L"Mixed Bodies Vertices", count);
}

// For example, the face getter asks for "Solid Bodies Faces", the total over the document's solid
// bodies and not the count for one body.
KVOIResult Info::GetSolidBodiesLumpCount(KVOIValue& count) const {
  return lookUp(L"Solid Bodies Lumps", count);
}
KVOIResult Info::GetSolidBodiesShellCount(KVOIValue& count) const {
  return lookUp(L"Solid Bodies Shells", count);
}
KVOIResult Info::GetSolidBodiesFaceCount(KVOIValue& count) const {
  return lookUp(L"Solid Bodies Faces", count);
}
KVOIResult Info::GetSolidBodiesLoopCount(KVOIValue& count) const {
  return lookUp(L"Solid Bodies Loops", count);
}
KVOIResult Info::GetSolidBodiesCoedgeCount(KVOIValue& count) const {
  return lookUp(L"Solid Bodies Coedges", count);
}
KVOIResult Info::GetSolidBodiesEdgeCount(KVOIValue& count) const {
  return lookUp(L"Solid Bodies Edges", count);
}
KVOIResult Info::GetSolidBodiesVertexCount(KVOIValue& count) const {
  return lookUp(L"Solid Bodies Vertices", count);
}

KVOIResult Info::GetSheetBodiesShellCount(KVOIValue& count) const {
  return lookUp(L"Sheet Bodies Shells", count);
}
KVOIResult Info::GetSheetBodiesFaceCount(KVOIValue& count) const {
  return lookUp(L"Sheet Bodies Faces", count);
}
KVOIResult Info::GetSheetBodiesLoopCount(KVOIValue& count) const {
  return lookUp(L"Sheet Bodies Loops", count);
}
KVOIResult Info::GetSheetBodiesCoedgeCount(KVOIValue& count) const {
  return lookUp(L"Sheet Bodies Coedges", count);
}
KVOIResult Info::GetSheetBodiesEdgeCount(KVOIValue& count) const {
  return lookUp(L"Sheet Bodies Edges", count);
}
KVOIResult Info::GetSheetBodiesVertexCount(KVOIValue& count) const {
  return lookUp(L"Sheet Bodies Vertices", count);
}

KVOIResult Info::GetWireBodiesEdgeCount(KVOIValue& count) const {
  return lookUp(L"Wire Bodies Edges", count);
}
KVOIResult Info::GetWireBodiesVertexCount(KVOIValue& count) const {
  return lookUp(L"Wire Bodies Vertices", count);
}
KVOIResult Info::GetAcornBodiesVertexCount(KVOIValue& count) const {
  return lookUp(L"Acorn Bodies Vertices", count);
}

// The labels for free geometry start with "No. of", unlike the body labels, so they cannot be
// built by the same pattern.
KVOIResult Info::GetFreeSurfacesCount(KVOIValue& count) const {
  return lookUp(L"No. of Free Surfaces", count);
}
KVOIResult Info::GetFreeCurvesCount(KVOIValue& count) const {
  return lookUp(L"No. of Free Curves", count);
}
KVOIResult Info::GetFreePointsCount(KVOIValue& count) const {
  return lookUp(L"No. of Free Points", count);
}
KVOIResult Info::GetLocalCoordinateSystemCount(KVOIValue& count) const {
  return lookUp(L"Local Coordinate Systems", count);
}
