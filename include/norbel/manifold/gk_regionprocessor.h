#pragma once

#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

class Gk_Jordon;
class Gk_ManiRegion;
class Gk_SplineProcessor;

namespace norbel {
struct Check;
}

/// The result of a conversion; null when none was made.
using Gk_SplineProcessorHandle = KVORHandle<Gk_SplineProcessor>;

/// What turns a working region into one on a B-spline surface.
///
/// A processor is attached once a region has installed it. It stays so when it is replaced, and the
/// region must then outlive its use; the one that is still installed is detached with the region.
class NORBEL_API Gk_RegionProcessor : public KVORReferenceCount {
 public:
  /// Carries a point of a parameter polygon into the parameters of the net; by default it stays.
  virtual void traverseParPoint(KVORWeightPoint2D* point);

  /// Gives the attached region a B-spline surface and parameter curves on it, each within
  /// `tolerance` of its edge, and never less than `Gk_Def::FuzzPos`. Null, with the region as it
  /// was and a report of the rule that the face breaks, when that cannot be done: for a tolerance
  /// that is not finite, a face that covers no area of the parameter plane, a surface without a
  /// finite net, or an arc whose curve misses its edge still after its samples are refined.
  virtual Gk_SplineProcessorHandle convertToBSpline(double tolerance) = 0;

  /// Null unless attached.
  Gk_ManiRegion* region() const { return region_; }

 protected:
  Gk_ManiRegion* region_ = nullptr;

 private:
  friend class Gk_ManiRegion;
};

using Gk_RegionProcessorHandle = KVORHandle<Gk_RegionProcessor>;

/// The processor of one kind of surface definition, with the stages that all conversions share:
///
///     if (!sampleOn(exact, tolerance)) return {};
///     return adopt(approximate(*exact, tolerance), tolerance);
///
/// Every stage that gives up calls `refuse`, which puts the region back as the conversion found
/// it.
/// A kind brings its exact surface, perhaps a net of its own making, and `traverseParPoint` if that
/// net has other parameters than the surface. Without a region each stage leaves out its work
/// there.
class NORBEL_API Gk_TypedRegionProcessor : public Gk_RegionProcessor {
 public:
  /// Sends the parameters of the definition to those of the region.
  Gk_BiLinMap const& getMap() const { return map_; }

  /// The forward flag of the region's surface, relative to the definition.
  bool getSense() const { return sense_; }

 protected:
  Gk_TypedRegionProcessor(Gk_BiLinMap const& map, bool sense) : map_(map), sense_(sense) {}

  /// Makes `surface`, which is not registered yet, the region's under the map and the sense.
  void install(Gk_BaseSurface3Handle const& surface) const;

  /// Keeps what the conversion may change in the region, unless that is kept already, or forgets
  /// it once the region is to stay as it is now.
  void keepRegion() const;
  void forgetRegion() const;

  /// Keeps the region, installs `exact`, fills the parameter polygons of all arcs on it, samples
  /// them more densely where the curves through them miss their edges by more than `tolerance`,
  /// and sets `span_`. False, after `refuse`, when a curve cannot be fitted.
  [[nodiscard]] bool sampleOn(Gk_BaseSurface3Handle const& exact, double tolerance);

  /// The region's present span in the parameters of the definition; a point without a region.
  Gk_Span regionSpan() const;

  /// Whether a net can be built over a domain, or over both of `span_`: finite, with distinct ends.
  static bool hasLength(Gk_Domain const& domain);
  bool spanHasArea() const { return hasLength(span_.uDomain) && hasLength(span_.vDomain); }

  /// The surface's own net over `span_`, and its record if asked; empty unless `spanHasArea()`.
  [[nodiscard]] KVORBSplineNetDef3D approximate(Gk_BaseSurface3 const& exact, double tolerance,
                                                Gk_SurfApproxInfoHandle* record = nullptr) const;

  /// How the polygons get from the exact surface onto the net.
  enum class Polygons { kRemapped, kResampled };

  /// Installs a surface on `net`, brings the polygons onto it, rebuilds the parameter curves, fits
  /// them to their edges within `tolerance`, and hands the region over to the result, which may
  /// edit the net in place. Refuses a net that is empty or not finite, and a curve that cannot be
  /// fitted. The region may have held the last reference to this processor: call it last.
  Gk_SplineProcessorHandle adopt(KVORBSplineNetDef3D const& net, double tolerance,
                                 Polygons polygons = Polygons::kRemapped);

  /// Fits the region's parameter curves to their edges within `tolerance`, never less than
  /// `Gk_Def::FuzzPos`, and on `net` if given; false, after `refuse`, when one of them cannot be
  /// fitted. True without a region.
  [[nodiscard]] bool fitsEdges(double tolerance, KVORBSplineNetDef3D const* net = nullptr);

  /// Ends a conversion that gives up: puts the region back as it was when it was kept, reports that
  /// the face breaks `rule`, at `arc` and by `distance` where they are given, and returns the null
  /// handle. Every processor refuses through here.
  Gk_SplineProcessorHandle refuse(norbel::Check const& rule);
  Gk_SplineProcessorHandle refuse(norbel::Check const& rule, Gk_Jordon const* arc, double distance);

  /// For `traverseParPoint`: applies `toNet`, a function of the definition's (u, v), to a point in
  /// the region's parameters. A null point is left alone.
  template <class ToNet>
  void remap(KVORWeightPoint2D* point, ToNet const& toNet) const {
    if (point) point->SetWeightedCoords(map_.apply(toNet(map_.invert(point->GetWeightedCoords()))));
  }

  Gk_BiLinMap map_;
  bool sense_;

 private:
  void putBack();

 protected:
  /// The face's rectangle in the parameters of the definition, as `sampleOn` last found it.
  Gk_Span span_;
};
