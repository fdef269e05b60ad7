#pragma once

#include <norbel/export.h>
#include <norbel/manifold/gk_region.h>

class KVORBRepExporter;

/// The region of an exporter's face. It reads nothing from either, so it has no contours and no
/// surfaces until a converter derives from it; it keeps a preference and a progenitor.
class NORBEL_API KVORRegion : public Gk_Region {
 public:
  /// The progenitor is the face's address, and the span the single point (0, 0). If either pointer
  /// is null the progenitor is 0, and the span empty.
  KVORRegion(KVORBRepExporter* exporter, void* face);

  /// The list shares its storage with the region's.
  KVORDynamicArray<Gk_ContourHandle> getContourList() const override;
  Gk_Span getSpan() const override;

  /// Both are null, and neither reports.
  Gk_Surface3Handle getSurface() const override;
  Gk_Surface3Handle getSurface2() const override;

  /// At first `kDefaultPreference`.
  preferedCurve getTrimCrvPref() const override;
  void setTrimCrvPref(preferedCurve preference) override;

  unsigned long getProgenitorId() const override;
  void setProgenitorId(unsigned long id) override;

 private:
  KVORDynamicArray<Gk_ContourHandle> contours_;
  Gk_Span span_;
  unsigned long progenitorId_ = 0;
  preferedCurve preference_ = kDefaultPreference;
};
