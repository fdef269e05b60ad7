#include <norbel/framework/KVORRepresentation.h>

using norbel::kNotSupplied;
using norbel::kSuccess;

bool KVORRepresentation::IsExporter() const { return false; }
KVORDocument* KVORRepresentation::GetDocument() const { return document_; }
KVORTranslationContext* KVORRepresentation::GetTranslationContext() { return nullptr; }
KVORDocumentFactory* KVORRepresentation::GetDocumentFactory() { return nullptr; }
KVOIResult KVORRepresentation::InitializeOptions() { return kSuccess; }
KVOIResult KVORRepresentation::GetOptions(KVOROptions*&) { return kNotSupplied; }
KVOIResult KVORRepresentation::SetOption(KVORString const&, KVORValue const&) { return kSuccess; }
KVOIResult KVORRepresentation::GetOption(KVORString, KVOROption*&) { return kNotSupplied; }
KVOIResult KVORRepresentation::GetUserOption(KVORString const&, KVOROption*&) {
  return kNotSupplied;
}
KVOIResult KVORRepresentation::ProcessUserOptions() { return kSuccess; }

bool KVORExportRepresentation::IsExporter() const { return true; }
KVOIResult KVORExportRepresentation::GetRequiredOptions(KVOROptions&) { return kNotSupplied; }
KVOIResult KVORExportRepresentation::DoPreProcess() { return kSuccess; }
KVOIResult KVORExportRepresentation::DoPostProcess() { return kSuccess; }

KVOIResult KVORImportRepresentation::DeclareLinks(KVORExportRepresentation*, KVORRepLinker*) {
  return kSuccess;
}
KVOIResult KVORImportRepresentation::GetEntitiesCreatedFrom(KVORIdentifier&, KVORIdentifiers&) {
  return kNotSupplied;
}
KVOIResult KVORImportRepresentation::ProcessOptions(KVORExportRepresentation*) { return kSuccess; }
KVOIResult KVORImportRepresentation::GetSummary(KVORImporterSummary*&) { return kNotSupplied; }
KVOIResult KVORImportRepresentation::SetRequiredOptions(KVOROptions const&) { return kSuccess; }
KVOIResult KVORImportRepresentation::SetExporterOptions(KVORExportRepresentation*) {
  return kSuccess;
}
KVOIResult KVORImportRepresentation::DoImport(KVORExportRepresentation*) { return kNotSupplied; }
KVOIResult KVORImportRepresentation::SetUnit(KVORExportRepresentation*) { return kSuccess; }
KVOIResult KVORImportRepresentation::DoPostProcess() { return kSuccess; }

KVORAttributeExporter::~KVORAttributeExporter() = default;
KVOIResult KVORAttributeExporter::GetEntityName(KVORIdentifier const&, KVORString&) {
  return kNotSupplied;
}
KVOIResult KVORAttributeExporter::GetEntityId(KVORIdentifier const&, KVORString&) {
  return kNotSupplied;
}
