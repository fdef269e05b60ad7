#pragma once

#include <norbel/base/KVORDynamicArray.h>
#include <norbel/base/KVORHandle.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/export.h>
#include <norbel/manifold/gk_contour.h>
#include <norbel/surfaces/gk_approxinfo.h>
#include <norbel/surfaces/gk_surface.h>

class Gk_Region;
using Gk_RegionHandle = KVORHandle<Gk_Region>;

/// A face: a surface, and the contours that bound a part of it. A converter derives the class that
/// holds them, and overrides at least `getContourList`, `getSurface` and `getTrimCrvPref`.
class NORBEL_API Gk_Region : public KVORReferenceCount {
 public:
  /// A converter's code for the kind of trimming curve that it prefers. The library only keeps it.
  enum preferedCurve : int {};
  static constexpr preferedCurve kDefaultPreference{2};

  /// The region's own contours, not copies of them.
  virtual KVORDynamicArray<Gk_ContourHandle> getContourList() const = 0;

  /// The face's rectangle in the surface's parameters. By default the union of the arcs' spans,
  /// which is empty when none has a parameter curve.
  virtual Gk_Span getSpan() const;

  /// The face's surface, and a second one that a converter may keep. By default both report, and
  /// are null.
  virtual Gk_Surface3Handle getSurface() const;
  virtual Gk_Surface3Handle getSurface2() const;

  /// By default nothing is kept: asking reports, and gives `kDefaultPreference`.
  virtual preferedCurve getTrimCrvPref() const;
  virtual void setTrimCrvPref(preferedCurve preference);

  /// Names what the region was made from. By default nothing is kept, and it is 0.
  virtual unsigned long getProgenitorId() const;
  virtual void setProgenitorId(unsigned long id);

  /// A `Gk_TempRegion` on the surface's `bspline`, facing the same way; null without a surface or
  /// a net. If `result` is given and the surface makes a record, that is stored and gives the span;
  /// otherwise the span is `span`. The contours are shared as they are, on the old surface: only a
  /// `Gk_SplineConvertor` rebuilds parameter curves.
  [[nodiscard]] virtual Gk_RegionHandle bspline(Gk_Span const& span, Gk_ApproxInfo const* request,
                                                Gk_SurfApproxInfoHandle* result) const;

  /// A new list of all arcs, contour by contour.
  KVORDynamicArray<Gk_JordonHandle> getJordons() const;

  /// The largest `deviation(count)` of the contours; 0 without contours.
  double deviation(int count) const;

  /// Writes the surface and the contours.
  void dump(KVORStreamFormatter& out) const;
};

/// What `Gk_Region::bspline` makes: a new B-spline surface with another region's contours.
class NORBEL_API Gk_TempRegion final : public Gk_Region {
 public:
  /// The list shares its storage with the one that the other region handed out.
  KVORDynamicArray<Gk_ContourHandle> getContourList() const override;
  Gk_Span getSpan() const override;
  Gk_Surface3Handle getSurface() const override;

 private:
  friend class Gk_Region;
  Gk_TempRegion(Gk_Surface3Handle surface, KVORDynamicArray<Gk_ContourHandle> contours,
                Gk_Span const& span);

  Gk_Surface3Handle surface_;
  KVORDynamicArray<Gk_ContourHandle> contours_;
  Gk_Span span_;
};
