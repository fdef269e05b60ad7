#pragma once

#include <norbel/base/KVORHandle.h>
#include <norbel/base/KVORPoint.h>
#include <norbel/bspline/gk_bilinmap.h>
#include <norbel/bspline/gk_span.h>
#include <norbel/export.h>
#include <norbel/surfaces/gk_basesurf.h>

class Gk_ManiRegion;
class Gk_SplineProcessor;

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

  /// Gives the attached region a B-spline surface and parameter curves on it. Null when the face
  /// covers no area of the parameter plane, or its surface has no net.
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
///     sampleOn(exact);
///     return adopt(approximate(*exact, tolerance));
///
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

  /// Installs `exact`, fills the parameter polygons of all arcs on it, and sets `span_`.
  void sampleOn(Gk_BaseSurface3Handle const& exact);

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

  /// Installs a surface on `net`, brings the polygons onto it, rebuilds the parameter curves, and
  /// hands the region over to the result, which may edit the net in place. Null, with nothing done,
  /// for a net that is empty or not finite. The region may have held the last reference to this
  /// processor: call it last.
  Gk_SplineProcessorHandle adopt(KVORBSplineNetDef3D const& net,
                                 Polygons polygons = Polygons::kRemapped);

  /// For `traverseParPoint`: applies `toNet`, a function of the definition's (u, v), to a point in
  /// the region's parameters. A null point is left alone.
  template <class ToNet>
  void remap(KVORWeightPoint2D* point, ToNet const& toNet) const {
    if (point) point->SetWeightedCoords(map_.apply(toNet(map_.invert(point->GetWeightedCoords()))));
  }

  Gk_BiLinMap map_;
  bool sense_;

  /// The face's rectangle in the parameters of the definition, as `sampleOn` last found it.
  Gk_Span span_;
};
