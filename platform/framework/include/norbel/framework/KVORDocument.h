#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORString.h>
#include <norbel/base/KVORUnit.h>
#include <norbel/base/KVORValue.h>
#include <norbel/framework/KVORRepresentation.h>
#include <norbel/framework/export.h>

#include <utility>

/// Facts about a document, by label.
class KVOR_FRAMEWORK_API KVORInformation {
 public:
  virtual ~KVORInformation();
  virtual KVOIResult GetInformation(KVORString const& label, KVORValue& value) = 0;
};

/// A model in one format. A converter derives its own, and hands out the representations that the
/// format supports. A query that fails leaves its output alone.
class KVOR_FRAMEWORK_API KVORDocument : public KVORReferenceCount {
 public:
  /// `xType` names the format, as "XStep" does.
  explicit KVORDocument(KVORString xType, KVORUnit unit = KVORUnit::kUnknown)
      : xType_(std::move(xType)), unit_(unit) {}

  char const* GetXType() const { return xType_.c_str(); }

  /// Fails while the unit is unknown.
  virtual KVOIResult GetUnit(KVORUnit& unit) const;

  /// Says what the document's numbers mean; it scales nothing.
  void SetUnit(KVORUnit unit) { unit_ = unit; }

  /// A representation of that type, which must not outlive the document. Both fail by default.
  virtual KVOIResult GetExporter(KVORRepType const& type, KVORExportRepresentationHandle& exporter);
  virtual KVOIResult GetImporter(KVORRepType const& type, KVORImportRepresentationHandle& importer);

  /// Lends exactly a `KVORInformation*`, not a pointer to a derived class; fails by default.
  virtual KVOIResult GetInformationObject(void*& information, KVORString const& name);

 private:
  KVORString xType_;
  KVORUnit unit_;
};

using KVORDocumentHandle = KVORHandle<KVORDocument>;

/// Operations on documents that may be null.
class KVOR_FRAMEWORK_API KVORDocumentUtils {
 public:
  /// The name of the format; empty for a null document.
  static char const* GetXType(KVORDocument* document);

  /// Gives `to` the unit of `from`. Fails when a document or that unit is missing.
  static KVOIResult SetUnit(KVORDocument* from, KVORDocument* to);
};
