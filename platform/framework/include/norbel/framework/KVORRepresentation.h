#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORString.h>
#include <norbel/framework/KVORIdentifier.h>
#include <norbel/framework/KVORRepType.h>
#include <norbel/framework/export.h>

class KVORAttributeExporter;
class KVORDocument;
class KVORDocumentFactory;
class KVORIdentifiers;
class KVORImporterSummary;
class KVOROption;
class KVOROptions;
class KVORRepLinker;
class KVORTranslationContext;
class KVORValue;

/// One aspect of a document, opened for reading or for writing. Unless a converter overrides them,
/// actions do nothing and return 0, and queries give null or fail and leave their outputs alone.
///
/// Whoever hands out a representation that lives on the stack raises its count first, so that a
/// converter's handle cannot delete it.
class KVOR_FRAMEWORK_API KVORRepresentation : public KVORReferenceCount {
 public:
  /// The document is not owned, and may be null.
  explicit KVORRepresentation(KVORDocument* document) : document_(document) {}
  explicit KVORRepresentation(KVORDocument& document) : document_(&document) {}

  virtual KVORRepType const& GetType() const = 0;

  /// True for every export representation.
  virtual bool IsExporter() const;

  /// The document given at construction.
  virtual KVORDocument* GetDocument() const;

  virtual KVORTranslationContext* GetTranslationContext();
  virtual KVORDocumentFactory* GetDocumentFactory();

  /// Options of the representation itself, for converters that keep some.
  virtual KVOIResult InitializeOptions();
  virtual KVOIResult GetOptions(KVOROptions*& options);
  virtual KVOIResult SetOption(KVORString const& name, KVORValue const& value);
  virtual KVOIResult GetOption(KVORString name, KVOROption*& option);
  virtual KVOIResult GetUserOption(KVORString const& name, KVOROption*& option);
  virtual KVOIResult ProcessUserOptions();

 private:
  KVORDocument* document_;
};

/// Answers questions about a source document.
class KVOR_FRAMEWORK_API KVORExportRepresentation : public KVORRepresentation {
 public:
  using KVORRepresentation::KVORRepresentation;

  bool IsExporter() const final;

  virtual KVOIResult GetRequiredOptions(KVOROptions& options);

  /// Lends the object that knows the names of this representation's entities.
  virtual KVOIResult GetAttributeExporter(KVORAttributeExporter*& exporter) = 0;

  virtual KVOIResult DoPreProcess();
  virtual KVOIResult DoPostProcess();
};

/// Builds a target document from the answers of an export representation.
class KVOR_FRAMEWORK_API KVORImportRepresentation : public KVORRepresentation {
 public:
  using KVORRepresentation::KVORRepresentation;

  virtual KVOIResult DeclareLinks(KVORExportRepresentation* exporter, KVORRepLinker* linker);
  virtual KVOIResult GetEntitiesCreatedFrom(KVORIdentifier& source, KVORIdentifiers& created);
  virtual KVOIResult ProcessOptions(KVORExportRepresentation* exporter);
  virtual KVOIResult GetSummary(KVORImporterSummary*& summary);
  virtual KVOIResult SetRequiredOptions(KVOROptions const& options);
  virtual KVOIResult SetExporterOptions(KVORExportRepresentation* exporter);

  /// Does the import; fails by default.
  virtual KVOIResult DoImport(KVORExportRepresentation* exporter);

  /// Chooses the unit of a target document that has none.
  virtual KVOIResult SetUnit(KVORExportRepresentation* exporter);

  virtual KVOIResult DoPostProcess();
};

using KVORRepresentationHandle = KVORHandle<KVORRepresentation>;
using KVORExportRepresentationHandle = KVORHandle<KVORExportRepresentation>;
using KVORImportRepresentationHandle = KVORHandle<KVORImportRepresentation>;

/// Tells what the source format calls an entity. Both queries fail by default.
class KVOR_FRAMEWORK_API KVORAttributeExporter {
 public:
  virtual ~KVORAttributeExporter();

  /// The name that the model's author gave it.
  virtual KVOIResult GetEntityName(KVORIdentifier const& entity, KVORString& name);

  /// What identifies it in the source file.
  virtual KVOIResult GetEntityId(KVORIdentifier const& entity, KVORString& id);
};
