#pragma once

#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORString.h>
#include <norbel/framework/KVORDocument.h>
#include <norbel/framework/export.h>

#include <functional>
#include <map>
#include <memory>

class KVORConverter;

/// Makes documents of the types that converters have registered.
class KVOR_FRAMEWORK_API KVORDocumentFactory : public KVORReferenceCount {
 public:
  using Maker = std::function<std::unique_ptr<KVORDocument>()>;

  /// Fails for an empty maker, and for a name that is taken.
  KVOIResult RegisterDocumentType(KVORString const& type, Maker maker);

  /// Fails for an unknown name. A converter unregisters its types before it is unloaded.
  KVOIResult UnregisterDocumentType(KVORString const& type);

  /// A new document, for the caller to put into a handle. Fails for an unknown type, and then
  /// leaves `document` alone. The converter and the flags are ignored.
  virtual KVOIResult CreateDocument(KVORString const& type, KVORConverter* converter,
                                    KVORDocument*& document, int flags = 0);

 private:
  std::map<KVORString, Maker> makers_;
};

using KVORDocumentFactoryHandle = KVORHandle<KVORDocumentFactory>;

/// Translates one document into another.
class KVOR_FRAMEWORK_API KVORConverter {
 public:
  /// The one factory of the process. It is made on first use, and outlives its callers' statics.
  static KVORDocumentFactoryHandle GetDocumentFactory();

  /// Does nothing: options are read where they apply.
  KVOIResult ProcessUserOptions();

  /// Runs the target's "BRep" importer on the source's "BRep" exporter, and fails without either.
  /// The importer first chooses the unit of a target that has none. Every success is returned as 0.
  KVOIResult Convert(KVORDocument& source, KVORDocument& target);
};
