#pragma once

#include <norbel/base/KVOIObject.h>
#include <norbel/exchange/results.h>
#include <norbel/export.h>
#include <norbel/framework/KVOIDocumentInfo.h>

/// The data of a `KVOIDocumentBRepInfo`. The counting is done by the converter that has registered
/// the document type "PROPERTIES"; without one every lookup fails.
class NORBEL_API KVOIDocumentBRepInfoImpl : public KVOIDocumentInfoImpl {
 public:
  /// The statistic under a label; `kInvalidObject` without a source document. The source is
  /// converted once, as soon as a "PROPERTIES" document can be made. If that conversion fails, so
  /// does every lookup.
  KVOIResult Get(KVORString const& label, KVORValue& value) override;

 private:
  KVOIResult convertSource();

  KVOIResult conversionFailure_;
};

/// How many B-Rep entities a document holds. Copies share one implementation, and so one
/// conversion.
///
/// A getter returns `kInvalidObject` and leaves `count` alone when this object is not valid.
/// Otherwise it gives `count` a new value, which is empty when nothing was looked up, and returns
/// the implementation's result, or `kNoImplementation`.
class NORBEL_API KVOIDocumentBRepInfo : public KVOIDocumentInfo {
 public:
  /// Holds a reference on the document. Nothing is counted before the first question.
  explicit KVOIDocumentBRepInfo(KVOIDocument const& document);

  /// All bodies, and those of each kind. A body is mixed unless all its parts are of one kind.
  virtual KVOIResult GetBodyCount(KVOIValue& count) const;
  virtual KVOIResult GetMixedBodyCount(KVOIValue& count) const;
  virtual KVOIResult GetSolidBodyCount(KVOIValue& count) const;
  virtual KVOIResult GetSheetBodyCount(KVOIValue& count) const;
  virtual KVOIResult GetWireBodyCount(KVOIValue& count) const;
  virtual KVOIResult GetAcornBodyCount(KVOIValue& count) const;

  /// The entities of the mixed bodies.
  virtual KVOIResult GetMixedBodiesLumpCount(KVOIValue& count) const;
  virtual KVOIResult GetMixedBodiesShellCount(KVOIValue& count) const;
  virtual KVOIResult GetMixedBodiesFaceCount(KVOIValue& count) const;
  virtual KVOIResult GetMixedBodiesLoopCount(KVOIValue& count) const;
  virtual KVOIResult GetMixedBodiesCoedgeCount(KVOIValue& count) const;
  virtual KVOIResult GetMixedBodiesEdgeCount(KVOIValue& count) const;
  virtual KVOIResult GetMixedBodiesVertexCount(KVOIValue& count) const;

  /// The entities of the solid bodies.
  virtual KVOIResult GetSolidBodiesLumpCount(KVOIValue& count) const;
  virtual KVOIResult GetSolidBodiesShellCount(KVOIValue& count) const;
  virtual KVOIResult GetSolidBodiesFaceCount(KVOIValue& count) const;
  virtual KVOIResult GetSolidBodiesLoopCount(KVOIValue& count) const;
  virtual KVOIResult GetSolidBodiesCoedgeCount(KVOIValue& count) const;
  virtual KVOIResult GetSolidBodiesEdgeCount(KVOIValue& count) const;
  virtual KVOIResult GetSolidBodiesVertexCount(KVOIValue& count) const;

  /// The entities of the sheet bodies.
  virtual KVOIResult GetSheetBodiesShellCount(KVOIValue& count) const;
  virtual KVOIResult GetSheetBodiesFaceCount(KVOIValue& count) const;
  virtual KVOIResult GetSheetBodiesLoopCount(KVOIValue& count) const;
  virtual KVOIResult GetSheetBodiesCoedgeCount(KVOIValue& count) const;
  virtual KVOIResult GetSheetBodiesEdgeCount(KVOIValue& count) const;
  virtual KVOIResult GetSheetBodiesVertexCount(KVOIValue& count) const;

  /// The entities of the wire and acorn bodies.
  virtual KVOIResult GetWireBodiesEdgeCount(KVOIValue& count) const;
  virtual KVOIResult GetWireBodiesVertexCount(KVOIValue& count) const;
  virtual KVOIResult GetAcornBodiesVertexCount(KVOIValue& count) const;

  /// What belongs to no body.
  virtual KVOIResult GetFreeSurfacesCount(KVOIValue& count) const;
  virtual KVOIResult GetFreeCurvesCount(KVOIValue& count) const;
  virtual KVOIResult GetFreePointsCount(KVOIValue& count) const;
  virtual KVOIResult GetLocalCoordinateSystemCount(KVOIValue& count) const;

 private:
  KVOIResult lookUp(wchar_t const* label, KVOIValue& count) const;
};
