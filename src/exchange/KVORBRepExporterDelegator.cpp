/*
 * Forwards attribute queries to a wrapped exporter, answering kNotSupplied when there is none, and
 * gives the trim view of a topology a body without wire edges.
 */
#include <norbel/exchange/KVORBRepExporterDelegator.h>

KVORBRepExporterDelegator::KVORBRepExporterDelegator(KVORBRepExporter* delegate)
    : KVORBRepExporter(delegate ? delegate->GetDocument() : nullptr), delegate_(delegate) {}

KVOIResult KVORBRepExporterDelegator::GetAttributeExporter(KVORAttributeExporter*& exporter) {
  return delegate_ ? delegate_->GetAttributeExporter(exporter) : norbel::kNotSupplied;
}

void* KVORTopologyAsTrim::GetWireEdgeFromBodyAt(void*, int) const { return nullptr; }

int KVORTopologyAsTrim::GetNumberOfWireEdgeFromBody(void*) const { return 0; }

KVORTopologyAsWire::~KVORTopologyAsWire() = default;
