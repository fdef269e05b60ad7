#pragma once

#include <norbel/base/KVORMorph.h>
#include <norbel/exchange/KVORBRepExporter.h>
#include <norbel/exchange/results.h>
#include <norbel/export.h>
#include <norbel/framework/KVORDocument.h>
#include <norbel/framework/KVORRepresentation.h>

/// Builds the bodies of a target document.
class NORBEL_API KVORBRepImporter : public KVORImportRepresentation {
 public:
  /// The target document is not owned.
  explicit KVORBRepImporter(KVORDocument& document) : KVORImportRepresentation(document) {}
  explicit KVORBRepImporter(KVORDocument* document) : KVORImportRepresentation(document) {}

  /// "BRep".
  KVORRepType const& GetType() const override;
};

/// What every step of an import is handed. It owns neither document.
struct NORBEL_API Gk_ImportContext {
  /// The context that scales from the source's unit to the target's; not at all unless both have
  /// one.
  static Gk_ImportContext between(KVORDocument& target, KVORDocument& source);

  KVORDocument* targetDocument = nullptr;
  KVORDocument* sourceDocument = nullptr;
  KVORMorph3D morph;  ///< From source lengths to target lengths.
};

/// The usual base of a converter's importer. The converter overrides `DoImport` to build a context
/// and to call `ImportBRep`, then `ImportSolid` for each body; and it overrides the steps that its
/// format needs. A `body` is whatever the converter makes of it: it is passed on unread.
class NORBEL_API KVORDefaultBRepImporter : public KVORBRepImporter {
 public:
  using KVORBRepImporter::KVORBRepImporter;

  /// `ImportBRep` without a context. It imports no body.
  KVOIResult DoImport(KVORExportRepresentation* exporter) override;

  /// Gives the target document the unit of the exporter's.
  KVOIResult SetUnit(KVORExportRepresentation* exporter) override;

  /// Announces the start and the end of the stage "Body", and returns `kStageDone`. Refuses an
  /// exporter that is null or not of type "BRep" and, without a context, a missing document.
  KVOIResult ImportBRep(KVORExportRepresentation* exporter, Gk_ImportContext* context);

  /// Add a body to the target document, or a copy of it to a layer. Both give null by default.
  virtual void* AddBody(void* body);
  virtual void* AddCopiedBodyToLayer(void* body, void* layer);

  /// Imports a body's topology as such, as trimmed surfaces, as wires or not at all, as the options
  /// of the target format say. Then it runs `ImportTrim` and `ImportWire` in any case. Only the
  /// last result is returned, since a step that a converter leaves out fails too.
  virtual KVOIResult ImportSolid(KVORBRepExporter* exporter, void* body, Gk_ImportContext* context);

  /// The steps that build entities; `kNotSupplied` by default.
  virtual KVOIResult ImportTopology(KVORBRepExporter* exporter, void* body,
                                    Gk_ImportContext* context);
  virtual KVOIResult ImportTrim(KVORBRepExporter* exporter, void* body, Gk_ImportContext* context,
                                bool stitch);
  virtual KVOIResult ImportWire(KVORBRepExporter* exporter, void* body, Gk_ImportContext* context);

  /// Run `ImportTrim` on a `KVORTopologyAsTrim`, and `ImportWire` on a `KVORTopologyAsWire`. The
  /// view lasts only as long as the call.
  virtual KVOIResult ImportTopologyAsTrim(KVORBRepExporter* exporter, void* body,
                                          Gk_ImportContext* context, bool stitch);
  virtual KVOIResult ImportTopologyAsWire(KVORBRepExporter* exporter, void* body,
                                          Gk_ImportContext* context);

  /// `kNotSupplied` by default.
  virtual KVOIResult ImportProperly(KVORImportRepresentation* importer);

  /// The ends of a coedge in its own direction, which is its edge's unless the exporter says
  /// otherwise. Both always return 0: pass a fresh identifier, and test whether it became valid.
  KVOIResult GetCoedgeStartVertex(KVORBRepExporter* exporter, KVORIdentifier const& coedge,
                                  KVORIdentifier& vertex);
  KVOIResult GetCoedgeEndVertex(KVORBRepExporter* exporter, KVORIdentifier const& coedge,
                                KVORIdentifier& vertex);

  /// A shell has no edges of its own: 0 and null.
  int GetNumberOfEdgesFromShell(KVORBRepExporter* exporter, void* shell) const;
  void* GetEdgeFromShellAt(KVORBRepExporter* exporter, void* shell, int index) const;
};
