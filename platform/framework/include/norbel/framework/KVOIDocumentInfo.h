#pragma once

#include <norbel/base/KVOIObject.h>
#include <norbel/base/KVOIResult.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORString.h>
#include <norbel/framework/KVORConverter.h>
#include <norbel/framework/KVORDocument.h>
#include <norbel/framework/export.h>

#include <utility>

/// The data of a `KVOIDocument`.
class KVOR_FRAMEWORK_API KVOIDocumentImpl : public KVORReferenceCount {
 public:
  explicit KVOIDocumentImpl(KVORDocumentHandle document) : document_(std::move(document)) {}

  KVORDocumentHandle const& GetDocument() const { return document_; }

 private:
  KVORDocumentHandle document_;
};

/// A document as interface objects take it; by default none.
class KVOR_FRAMEWORK_API KVOIDocument : public KVOIObject {
 public:
  KVOIDocument() = default;

  /// Holds a reference on the document.
  explicit KVOIDocument(KVORDocumentHandle const& document);
};

/// The data of a `KVOIDocumentInfo`: a document, and what it takes to learn facts about it.
class KVOR_FRAMEWORK_API KVOIDocumentInfoImpl : public KVORReferenceCount {
 public:
  /// Takes a reference on the document to describe, or on none for null. For use before the first
  /// question: it does not discard what is known already.
  virtual void SetDocument(KVOIDocumentImpl* document);

  /// The fact under a label; a derived class knows some. Here every label is unknown, and
  /// `kNotSupplied` leaves the value alone.
  virtual KVOIResult Get(KVORString const& label, KVORValue& value);

  /// A document holds one model, whose index is 0; selecting another fails.
  virtual int GetModelsCount() const;
  virtual KVOIResult SelectModel(int index);

 protected:
  KVORConverter converter_;
  KVORDocumentHandle source_;
  KVORDocumentHandle properties_;           ///< What the source was converted to, once it is.
  KVORInformation* information_ = nullptr;  ///< Lent by `properties_`.
};

/// The base of the objects that answer questions about a document.
class KVOR_FRAMEWORK_API KVOIDocumentInfo : public KVOIObject {
 public:
  explicit KVOIDocumentInfo(char const* typeName) : typeName_(typeName) {}

  /// The name of the derived class.
  char const* GetTypeName() const { return typeName_.c_str(); }

  /// The implementation's answers; without one, those for a document of one model.
  virtual int GetModelsCount() const;
  virtual KVOIResult SelectModel(int index);

 private:
  KVORString typeName_;
};
