#include <norbel/framework/KVOIDocumentInfo.h>

namespace {

KVOIResult selectTheOnlyModel(int index) {
  return index == 0 ? norbel::kSuccess : norbel::kNotSupplied;
}

}  // namespace

KVOIDocument::KVOIDocument(KVORDocumentHandle const& document) {
  SetData(new KVOIDocumentImpl(document));
}

void KVOIDocumentInfoImpl::SetDocument(KVOIDocumentImpl* document) {
  source_ = document ? document->GetDocument() : KVORDocumentHandle();
}

KVOIResult KVOIDocumentInfoImpl::Get(KVORString const&, KVORValue&) { return norbel::kNotSupplied; }

int KVOIDocumentInfoImpl::GetModelsCount() const { return 1; }

KVOIResult KVOIDocumentInfoImpl::SelectModel(int index) { return selectTheOnlyModel(index); }

int KVOIDocumentInfo::GetModelsCount() const {
  auto const* const data = dynamic_cast<KVOIDocumentInfoImpl const*>(GetData());
  return data ? data->GetModelsCount() : 1;
}

KVOIResult KVOIDocumentInfo::SelectModel(int index) {
  auto* const data = dynamic_cast<KVOIDocumentInfoImpl*>(GetData());
  return data ? data->SelectModel(index) : selectTheOnlyModel(index);
}
