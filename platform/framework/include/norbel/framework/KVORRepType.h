#pragma once

#include <norbel/base/KVORString.h>
#include <norbel/framework/export.h>

#include <utility>

/// The aspect of a document that a representation deals with. Types compare by their text.
class KVOR_FRAMEWORK_API KVORRepType {
 public:
  explicit KVORRepType(KVORString text) : text_(std::move(text)) {}

  KVORString const& GetText() const { return text_; }

  bool operator==(KVORRepType const&) const = default;

 private:
  KVORString text_;
};

/// The product's types; the text of `KvorBRep` is "BRep", and so on. They are made when this
/// library loads, before any static of those that link it.
extern KVOR_FRAMEWORK_API KVORRepType const KvorBRep;
extern KVOR_FRAMEWORK_API KVORRepType const KvorAssembly;
extern KVOR_FRAMEWORK_API KVORRepType const KvorVisualization;
extern KVOR_FRAMEWORK_API KVORRepType const KvorMesh;
extern KVOR_FRAMEWORK_API KVORRepType const KvorPMI;
extern KVOR_FRAMEWORK_API KVORRepType const KvorManufacturing;
extern KVOR_FRAMEWORK_API KVORRepType const KvorDocumentFeature;
extern KVOR_FRAMEWORK_API KVORRepType const KvorHeader;
extern KVOR_FRAMEWORK_API KVORRepType const KvorGeometry;
