#include <norbel/base/process_wide.h>
#include <norbel/framework/KVORConverter.h>

#include <utility>

using norbel::kNotSupplied;
using norbel::kSuccess;

namespace {

constinit norbel::ProcessWide<KVORDocumentFactoryHandle> factory;

[[gnu::destructor]] void releaseFactory() { factory.release(); }

}  // namespace

KVOIResult KVORDocumentFactory::RegisterDocumentType(KVORString const& type, Maker maker) {
  return maker && makers_.try_emplace(type, std::move(maker)).second ? kSuccess : kNotSupplied;
}

KVOIResult KVORDocumentFactory::UnregisterDocumentType(KVORString const& type) {
  return makers_.erase(type) > 0 ? kSuccess : kNotSupplied;
}

KVOIResult KVORDocumentFactory::CreateDocument(KVORString const& type, KVORConverter*,
                                               KVORDocument*& document, int) {
  auto const found = makers_.find(type);
  std::unique_ptr<KVORDocument> made = found == makers_.end() ? nullptr : found->second();
  if (!made) return kNotSupplied;
  document = made.release();
  return kSuccess;
}

KVORDocumentFactoryHandle KVORConverter::GetDocumentFactory() {
  KVORDocumentFactoryHandle& held = factory.get();
  if (!held) held = new KVORDocumentFactory;
  return held;
}

KVOIResult KVORConverter::ProcessUserOptions() { return kSuccess; }

KVOIResult KVORConverter::Convert(KVORDocument& source, KVORDocument& target) {
  KVORExportRepresentationHandle exporter;
  KVORImportRepresentationHandle importer;
  if (!source.GetExporter(KvorBRep, exporter).IsSuccess() || !exporter) return kNotSupplied;
  if (!target.GetImporter(KvorBRep, importer).IsSuccess() || !importer) return kNotSupplied;

  KVORUnit unit = KVORUnit::kUnknown;
  if (!target.GetUnit(unit).IsSuccess()) importer->SetUnit(exporter);

  KVOIResult const result = importer->DoImport(exporter);
  return result.IsSuccess() ? kSuccess : result;
}
