#pragma once

#include <norbel/exchange/KVORBRepExporter.h>
#include <norbel/export.h>

/// A view of another exporter, on the same document. It passes on only the question for the
/// attribute exporter, so that an import step does not meet a body twice by accident: a step that
/// wants the topology asks the delegate.
class NORBEL_API KVORBRepExporterDelegator : public KVORBRepExporter {
 public:
  /// The delegate is not owned, and must outlive the view.
  explicit KVORBRepExporterDelegator(KVORBRepExporter* delegate);

  KVORBRepExporter* GetDelegate() const { return delegate_; }

  KVOIResult GetAttributeExporter(KVORAttributeExporter*& exporter) override;

 private:
  KVORBRepExporter* delegate_;
};

/// Tells `ImportTrim` to take the faces of the delegate's body as trimmed surfaces.
class NORBEL_API KVORTopologyAsTrim : public KVORBRepExporterDelegator {
 public:
  using KVORBRepExporterDelegator::KVORBRepExporterDelegator;

  /// Trimmed surfaces have no wire edges: null and 0.
  virtual void* GetWireEdgeFromBodyAt(void* body, int index) const;
  virtual int GetNumberOfWireEdgeFromBody(void* body) const;
};

/// Tells `ImportWire` to take the edges of the delegate's body as wires.
class NORBEL_API KVORTopologyAsWire : public KVORBRepExporterDelegator {
 public:
  using KVORBRepExporterDelegator::KVORBRepExporterDelegator;
  ~KVORTopologyAsWire() override;
};
