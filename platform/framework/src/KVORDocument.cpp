#include <norbel/framework/KVORDocument.h>

using norbel::kNotSupplied;
using norbel::kSuccess;

KVORInformation::~KVORInformation() = default;

KVOIResult KVORDocument::GetUnit(KVORUnit& unit) const {
  if (unit_ == KVORUnit::kUnknown) return kNotSupplied;
  unit = unit_;
  return kSuccess;
}

KVOIResult KVORDocument::GetExporter(KVORRepType const&, KVORExportRepresentationHandle&) {
  return kNotSupplied;
}

KVOIResult KVORDocument::GetImporter(KVORRepType const&, KVORImportRepresentationHandle&) {
  return kNotSupplied;
}

KVOIResult KVORDocument::GetInformationObject(void*&, KVORString const&) { return kNotSupplied; }

char const* KVORDocumentUtils::GetXType(KVORDocument* document) {
  return document ? document->GetXType() : "";
}

KVOIResult KVORDocumentUtils::SetUnit(KVORDocument* from, KVORDocument* to) {
  KVORUnit unit = KVORUnit::kUnknown;
  if (!from || !to || !from->GetUnit(unit).IsSuccess()) return kNotSupplied;
  to->SetUnit(unit);
  return kSuccess;
}
